#include "volunteers/VolunteerListModel.h"

#include "data/values/DateText.h"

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
    static const QStringList headings{QStringLiteral("N."),         QStringLiteral("Cognome"),
                                      QStringLiteral("Nome"),       QStringLiteral("Codice fiscale"),
                                      QStringLiteral("Nascita"),    QStringLiteral("Residenza"),
                                      QStringLiteral("Inizio"),     QStringLiteral("Fine"),
                                      QStringLiteral("Occasionale"), QStringLiteral("Voce")};
    return headings.value(column);
}

void VolunteerListModel::setVolunteers(QList<Volunteer> people)
{
    std::stable_partition(people.begin(), people.end(),
                          [](const Volunteer& v) { return !v.facts.occasional; });
    beginResetModel();
    people_ = std::move(people);
    endResetModel();
}

int VolunteerListModel::rowOf(qint64 person) const
{
    for (int row = 0; row < people_.size(); ++row)
        if (people_[row].person == person)
            return row;
    return -1;
}

int VolunteerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(people_.size());
}

int VolunteerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VolunteerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= people_.size())
        return QVariant();
    // The whole text of a cell its column cuts, read in the tooltip.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cell(people_[index.row()], index.column());
    return QVariant();
}

QVariant VolunteerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return heading(section);
    return QVariant();
}

} // namespace brevandia
