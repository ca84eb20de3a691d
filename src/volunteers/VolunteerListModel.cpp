/*
 * Feeds the volunteers' table to its view, reading people from the register in pages of 100 as
 * rows are asked for. setSource() gives the number of rows and the function that reads a page;
 * data() and volunteerAt() both reach a person through personAt(), which keeps the pages already
 * read. Those pages stay until the next setSource(), so a change in the register shows only after
 * the source is set again.
 */
#include "volunteers/VolunteerListModel.h"

#include "data/values/DateText.h"
#include "platform/Failure.h"

#include <algorithm>

namespace brevandia {

namespace {

QString shownDate(const QDate& date)
{
    return date.isValid() ? DateText::show(date) : QString();
}

QString cell(const Volunteer& v, int column)
{
    const VolunteerFacts& f = v.facts;
    switch (column) {
    case VolunteerListModel::Person:
        return QString::number(v.person);
    case VolunteerListModel::Surname:
        return f.surname;
    case VolunteerListModel::Name:
        return f.name;
    case VolunteerListModel::FiscalCode:
        return f.fiscalCode;
    case VolunteerListModel::Birth:
        // With both parts known they are joined by a space. With one missing, the other stands
        // alone with no stray space, and with neither the cell is empty.
        return f.birthDate.isValid() && !f.birthPlace.isEmpty()
                   ? f.birthPlace + QChar(' ') + DateText::show(f.birthDate)
                   : f.birthPlace + shownDate(f.birthDate);
    case VolunteerListModel::Residence:
        return f.residence;
    case VolunteerListModel::Began:
        return shownDate(f.serviceBegan);
    case VolunteerListModel::Ended:
        return shownDate(f.serviceEnded);
    case VolunteerListModel::Occasional:
        return f.occasional ? QStringLiteral("sì") : QStringLiteral("no");
    case VolunteerListModel::Latest:
        return QString::number(v.latestEntry);
    }
    return QString();
}

} // namespace

QString VolunteerListModel::heading(int column)
{
    // The order has to follow the Column enum, since the column number is the index. value() gives
    // an empty text for a number outside the list.
    static const QStringList headings{QStringLiteral("N."),         QStringLiteral("Cognome"),
                                      QStringLiteral("Nome"),       QStringLiteral("Codice fiscale"),
                                      QStringLiteral("Nascita"),    QStringLiteral("Residenza"),
                                      QStringLiteral("Inizio"),     QStringLiteral("Fine"),
                                      QStringLiteral("Occasionale"), QStringLiteral("Voce")};
    return headings.value(column);
}

void VolunteerListModel::setSource(int rows, Pages pages)
{
    beginResetModel();
    rows_ = std::max(rows, 0);
    pages_ = std::move(pages);
    // The old pages belong to the previous order of people and would put wrong names on the new
    // rows. Clearing inside the reset makes the view drop its indexes and ask again.
    read_.clear();
    endResetModel();
}

// For row 250 the page is 2, read from person 200 on, and the place in it is 50. The pointer leads
// into the cached page, so it must not be kept past a setSource(); volunteerAt() hands out a copy
// for that reason.
const Volunteer* VolunteerListModel::personAt(int row) const
{
    if (row < 0 || row >= rows_ || !pages_)
        return nullptr;
    const int page = row / kPageRows;
    auto found = read_.find(page);
    if (found == read_.end())
        found = read_.insert(page, pages_(page * kPageRows, kPageRows));
    const int at = row % kPageRows;
    // A page can come back shorter than asked, when it is the last or when people have left the
    // register since the count. Rows beyond its end have no person.
    return at < found->size() ? &found->at(at) : nullptr;
}

Volunteer VolunteerListModel::volunteerAt(int row) const
{
    const Volunteer* person = personAt(row);
    if (!person)
        throw Failure(QStringLiteral("Il volontario della riga %1 non è più nel registro: chiudere "
                                     "la finestra e riaprirla.")
                          .arg(row + 1));
    // Unlike data(), this lets a failed read reach the caller, which acts on the person and cannot
    // go on with an empty one.
    return *person;
}

int VolunteerListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : rows_;
}

int VolunteerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VolunteerListModel::data(const QModelIndex& index, int role) const
{
    // Other roles, such as font or colour, are answered before personAt(), so they do not cause a
    // page to be read.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    // A register that fails to give its page leaves the cells empty: the view paints on.
    try {
        // The whole text of a cell its column cuts, read in the tooltip.
        if (const Volunteer* person = personAt(index.row()))
            return cell(*person, index.column());
    } catch (const Failure&) {
    }
    return QVariant();
}

QVariant VolunteerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return heading(section);
    return QVariant();
}

} // namespace brevandia
