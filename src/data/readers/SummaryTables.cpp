#include "data/readers/SummaryTables.h"

#include "data/engine/Sql.h"
#include "data/readers/NameLinks.h"
#include "data/tables/VolunteerRegister.h"
// The rows of the statement are what a category code means to the user: a code's line is
// titled as the row it feeds.
#include "data/values/StatementRowTable.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <functional>
#include <algorithm>

namespace brevandia {

namespace {

// The column of a quarter: period numbers 1 to 4, then 5 for every other period.
int quarterIndex(const QVariant& periodNumber)
{
    return std::clamp(periodNumber.toInt(), 1, kSummaryQuarters) - 1;
}

QString periodsSql()
{
    return QStringLiteral("SELECT p.RendID, p.Anno, p.TrimID, p.Periodo FROM TabellaRend p WHERE ") +
           PeriodRange::condition() + QStringLiteral(" ORDER BY p.Anno, p.TrimID");
}

QList<SummaryPeriod> readPeriods(const QSqlDatabase& db, const PeriodRange& range)
{
    QSqlQuery query = exec(db, periodsSql(), range.values());
    QList<SummaryPeriod> periods;
    while (query.next())
        periods << SummaryPeriod{query.value(0).toLongLong(), query.value(1).toString(),
                                 query.value(2).toInt(), query.value(3).toString()};
    return periods;
}

// The detail rows of the range's periods (filed under the period's identifier, as the
// statement's contribution counts them) grouped by period and by columns of
// TabellaRIAdettagli named in this file only. The indexes by period, then name or type, then
// hours text serve these groups in their order, so no sorting is needed.
QString serviceQuery(const QString& select, const QString& groupBy)
{
    return QStringLiteral("SELECT ") + select +
           QStringLiteral(" FROM TabellaRIAdettagli d WHERE d.TrimID IN (SELECT p.RendID FROM "
                          "TabellaRend p WHERE ") +
           PeriodRange::condition() + QStringLiteral(") GROUP BY ") + groupBy;
}

// The columns a table's lines are grouped by, as the queries name them.
QString groupedColumns(const QStringList& columns)
{
    QStringList qualified;
    for (const QString& column : columns)
        qualified << QStringLiteral("d.") + column;
    return qualified.join(QStringLiteral(", "));
}

// The RIAs served on, by period and `columns`.
QString serviceRiasSql(const QStringList& columns)
{
    const QString grouped = QStringLiteral("d.TrimID, ") + groupedColumns(columns);
    return serviceQuery(grouped + QStringLiteral(", COUNT(DISTINCT d.IDria)"), grouped);
}

// Rows of service and reimbursement by period, `columns` and hours text.
QString serviceHoursSql(const QStringList& columns)
{
    const QString grouped =
        QStringLiteral("d.TrimID, ") + groupedColumns(columns) + QStringLiteral(", d.TotaleOre");
    return serviceQuery(grouped + QStringLiteral(", COUNT(*), SUM(d.Rimborso)"), grouped);
}

QString serviceTotalSql()
{
    return serviceQuery(QStringLiteral("d.TrimID, COUNT(DISTINCT d.IDria), COUNT(*), "
                                       "SUM(d.Rimborso)"),
                        QStringLiteral("d.TrimID"));
}

const QString kCategoriesSql = QStringLiteral(
    "SELECT CodiceCategoria, DescrizioneCategoria FROM TabellaCategoriaSpesa ORDER BY ID");

// Items are filed by their period's year and number, as the statement reads them. Their
// descriptions title a code that neither a row of the statement nor a category has.
QString expensesSql()
{
    return QStringLiteral("SELECT s.CodiceCategoria, p.TrimID, SUM(s.ImportoSpesa), "
                          "s.DescrizioneCategoria FROM TabellaRend p JOIN TabellaSpese s "
                          "ON s.Anno = p.Anno AND s.TrimID = p.TrimID WHERE ") +
           PeriodRange::condition() +
           QStringLiteral(" GROUP BY s.CodiceCategoria, p.TrimID, s.DescrizioneCategoria");
}

// A code's line is titled by the statement's row it feeds; failing that by the first category
// (by ID) of that code; failing that by its items' descriptions, each once.
QString expenseTitle(const QString& code, const QHash<QString, QString>& categoryOf,
                     const QStringList& itemTexts)
{
    if (const std::optional<StatementRow> row = statementRowOf(code))
        return row->description;
    if (const auto category = categoryOf.constFind(code); category != categoryOf.constEnd())
        return *category;
    QMap<QString, QString> texts; // by their form, each named once as it sorts first
    for (const QString& text : itemTexts) {
        const QString shown = text.trimmed();
        QString& kept = texts[shown.toCaseFolded()];
        if (!shown.isEmpty() && (kept.isEmpty() || shown < kept))
            kept = shown;
    }
    texts.remove(QString());
    return QStringList(texts.cbegin(), texts.cend()).join(QStringLiteral(" / "));
}

// A volunteer's rows are grouped by the register's person when linked, by name otherwise.
const QStringList kVolunteerColumns{QStringLiteral("CognomeNome"), QStringLiteral("IDvolontario")};
const QStringList kTypeColumns{QStringLiteral("Combo2")};

// Lines keyed by the grouping text; `keyOf` decides which stored texts are one line. The rows
// come grouped by period, then by the stored text: each stored text is looked up once a run
// of rows, and turned into its key once in all.
class LineBook
{
public:
    // `keyOf` tells which stored texts are one line, `shownOf` how a stored text names it, and
    // `orderOf` how the lines are sorted by name.
    LineBook(std::function<QString(const QString&)> keyOf,
             std::function<QString(const QString&)> shownOf, QString (*orderOf)(const QString&))
        : keyOf_(std::move(keyOf)), shownOf_(std::move(shownOf)), orderOf_(orderOf)
    {
    }

    ServiceLine& line(const QString& stored) { return lines_[spelling(stored).line]; }

    // The line is named after the spelling with the most rows of service.
    void countUse(const QString& stored, qint64 services) { spelling(stored).uses += services; }

    QList<ServiceLine> take()
    {
        QList<qint64> most(lines_.size(), -1);
        for (const Spelling& spelling : std::as_const(spellings_)) {
            ServiceLine& line = lines_[spelling.line];
            qint64& best = most[spelling.line];
            if (spelling.uses > best || (spelling.uses == best && spelling.shown < line.name)) {
                best = spelling.uses;
                line.name = spelling.shown;
            }
        }
        for (ServiceLine& line : lines_)
            for (const ServiceFigures& quarter : line.quarters)
                line.total += quarter;
        std::sort(lines_.begin(), lines_.end(), [this](const ServiceLine& a, const ServiceLine& b) {
            return orderOf_(a.name) < orderOf_(b.name);
        });
        return std::move(lines_);
    }

private:
    struct Spelling
    {
        qsizetype line = 0;
        QString shown;
        qint64 uses = 0;
    };

    Spelling& spelling(const QString& stored)
    {
        if (last_ >= 0 && stored == lastStored_)
            return spellings_[last_];
        auto found = byStored_.constFind(stored);
        if (found == byStored_.constEnd()) {
            const QString key = keyOf_(stored);
            auto line = lineOfKey_.constFind(key);
            if (line == lineOfKey_.constEnd()) {
                line = lineOfKey_.insert(key, lines_.size());
                lines_.append(ServiceLine{shownOf_(stored), {}, {}});
            }
            found = byStored_.insert(stored, spellings_.size());
            spellings_.append(Spelling{*line, shownOf_(stored), 0});
        }
        last_ = *found;
        lastStored_ = stored;
        return spellings_[last_];
    }

    std::function<QString(const QString&)> keyOf_;
    std::function<QString(const QString&)> shownOf_;
    QString (*orderOf_)(const QString&);
    QHash<QString, qsizetype> lineOfKey_;
    QHash<QString, qsizetype> byStored_;
    QList<Spelling> spellings_;
    QList<ServiceLine> lines_;
    qsizetype last_ = -1;
    QString lastStored_;
};

QString storedAsIs(const QString& text)
{
    return text;
}

// The column of each period of the range, by its identifier.
using QuarterOf = QHash<qint64, int>;

QuarterOf quartersOf(const QList<SummaryPeriod>& periods)
{
    QuarterOf quarterOf;
    for (const SummaryPeriod& period : periods)
        quarterOf.insert(period.id, quarterIndex(period.number));
    return quarterOf;
}

// The text a row's group is known by: its columns after the period, one text.
using StoredOf = QString (*)(const QSqlQuery& query, int first);

QString firstColumn(const QSqlQuery& query, int first)
{
    return query.value(first).toString();
}

// A row linked to a person of the register of volunteers is known by the person, marked so
// that no name can stand for it; an unlinked row by its name.
const QChar kPersonMark(0x1F);

QString personOrName(const QSqlQuery& query, int first)
{
    const QVariant person = query.value(first + 1);
    if (!person.isNull())
        return kPersonMark + person.toString();
    return query.value(first).toString();
}

QList<ServiceLine> readServiceLines(const QSqlDatabase& db, const PeriodRange& range,
                                    const QuarterOf& quarterOf, const QStringList& columns,
                                    StoredOf storedOf, LineBook& book)
{
    const int after = 1 + int(columns.size());
    QSqlQuery rias = exec(db, serviceRiasSql(columns), range.values());
    while (rias.next()) {
        const auto quarter = quarterOf.constFind(rias.value(0).toLongLong());
        if (quarter != quarterOf.constEnd())
            book.line(storedOf(rias, 1)).quarters[*quarter].rias += rias.value(after).toLongLong();
    }
    // Hours are stored as texts: each distinct text is read once, however many rows hold it.
    QSqlQuery hours = exec(db, serviceHoursSql(columns), range.values());
    QHash<QString, qint64> minutesOf;
    while (hours.next()) {
        const auto quarter = quarterOf.constFind(hours.value(0).toLongLong());
        if (quarter == quarterOf.constEnd())
            continue;
        const QString name = storedOf(hours, 1);
        const QString text = hours.value(after).toString();
        auto known = minutesOf.constFind(text);
        if (known == minutesOf.constEnd())
            known = minutesOf.insert(text, minutesOfHoursText(text));
        const qint64 services = hours.value(after + 1).toLongLong();
        ServiceFigures& figures = book.line(name).quarters[*quarter];
        figures.services += services;
        figures.minutes += *known * services;
        figures.reimbursement += Amount::fromCents(hours.value(after + 2).toLongLong());
        book.countUse(name, services);
    }
    return book.take();
}

// The volunteers' lines: one a person of the register for the rows linked to them and the
// unlinked rows of their name when no one else of the register has it; one a name (case and
// blanks aside) for the other rows. A person's line carries the register's name.
QList<ServiceLine> readVolunteerLines(const QSqlDatabase& db, const PeriodRange& range,
                                      const QuarterOf& quarterOf)
{
    const QList<Volunteer> people = VolunteerRegister::current(db);
    QHash<QString, QString> shownPerson;    // by key "#id"
    QHash<QString, QString> onlyPersonOf;   // a name's key, when one person has it
    QSet<QString> sharedNames;
    // The summary leaves the program (printouts, files): no personal data in its names.
    const QHash<qint64, QString> labels =
        NameLinks::personLabels(people, NameLinks::NameHint::RegisterNumber);
    for (const Volunteer& volunteer : people) {
        const QString key = QStringLiteral("#%1").arg(volunteer.person);
        shownPerson.insert(key, labels.value(volunteer.person));
        const QString name = volunteerKey(volunteer.displayName());
        if (onlyPersonOf.contains(name))
            sharedNames.insert(name);
        onlyPersonOf.insert(name, key);
    }
    for (const QString& name : std::as_const(sharedNames))
        onlyPersonOf.remove(name);
    const auto keyOf = [onlyPersonOf](const QString& stored) {
        if (stored.startsWith(kPersonMark))
            return QChar('#') + stored.mid(1);
        const QString name = volunteerKey(stored);
        return onlyPersonOf.value(name, name);
    };
    const auto shownOf = [keyOf, shownPerson](const QString& stored) {
        const QString key = keyOf(stored);
        if (const auto person = shownPerson.constFind(key); person != shownPerson.constEnd())
            return *person;
        // A person no longer in the register's current list keeps their rows' name.
        return stored.startsWith(kPersonMark) ? QStringLiteral("Volontario n. %1").arg(stored.mid(1))
                                              : stored.simplified();
    };
    LineBook book(keyOf, shownOf, &volunteerKey);
    return readServiceLines(db, range, quarterOf, kVolunteerColumns, &personOrName, book);
}

ServiceLine readServiceTotal(const QSqlDatabase& db, const PeriodRange& range,
                             const QuarterOf& quarterOf, const QList<ServiceLine>& lines)
{
    ServiceLine total;
    total.name = QStringLiteral("Totale");
    QSqlQuery query = exec(db, serviceTotalSql(), range.values());
    while (query.next()) {
        const auto quarter = quarterOf.constFind(query.value(0).toLongLong());
        if (quarter == quarterOf.constEnd())
            continue;
        ServiceFigures& figures = total.quarters[*quarter];
        figures.rias += query.value(1).toLongLong();
        figures.services += query.value(2).toLongLong();
        figures.reimbursement += Amount::fromCents(query.value(3).toLongLong());
    }
    for (const ServiceLine& line : lines)
        for (int q = 0; q < kSummaryQuarters; ++q)
            total.quarters[q].minutes += line.quarters[q].minutes;
    for (const ServiceFigures& quarter : total.quarters)
        total.total += quarter;
    return total;
}

QList<ExpenseLine> readExpenseLines(const QSqlDatabase& db, const PeriodRange& range)
{
    QHash<QString, QString> categoryOf;
    QSqlQuery categories = exec(db, kCategoriesSql);
    while (categories.next())
        if (!categoryOf.contains(categories.value(0).toString()))
            categoryOf.insert(categories.value(0).toString(), categories.value(1).toString());

    QSqlQuery items = exec(db, expensesSql(), range.values());
    QHash<QString, qsizetype> index;
    QList<ExpenseLine> lines;
    QList<QStringList> itemTexts;
    while (items.next()) {
        const QString code = items.value(0).toString();
        auto found = index.constFind(code);
        if (found == index.constEnd()) {
            found = index.insert(code, lines.size());
            lines.append(ExpenseLine{code, QString(), {}, {}});
            itemTexts.append(QStringList());
        }
        lines[*found].quarters[quarterIndex(items.value(1))] +=
            Amount::fromCents(items.value(2).toLongLong());
        itemTexts[*found] << items.value(3).toString();
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ExpenseLine& line = lines[i];
        line.description = expenseTitle(line.code, categoryOf, itemTexts[i]);
        for (const Amount quarter : line.quarters)
            line.total += quarter;
    }
    std::sort(lines.begin(), lines.end(),
              [](const ExpenseLine& a, const ExpenseLine& b) { return a.code < b.code; });
    return lines;
}

} // namespace

QString PeriodRange::condition()
{
    return QStringLiteral("(p.Anno > ? OR (p.Anno = ? AND p.TrimID >= ?)) AND "
                          "(p.Anno < ? OR (p.Anno = ? AND p.TrimID <= ?))");
}

QVariantList PeriodRange::values() const
{
    return {fromYear, fromYear, fromNumber, toYear, toYear, toNumber};
}

QList<SummaryStatement> summaryStatements(const PeriodRange& range)
{
    const QVariantList values = range.values();
    return {{periodsSql(), values},
            {serviceRiasSql(kVolunteerColumns), values},
            {serviceHoursSql(kVolunteerColumns), values},
            {serviceTotalSql(), values},
            {serviceRiasSql(kTypeColumns), values},
            {serviceHoursSql(kTypeColumns), values},
            {kCategoriesSql, {}},
            {expensesSql(), values}};
}

QString PeriodRange::text() const
{
    if (fromYear == toYear && fromNumber <= 1 && toNumber >= kSummaryQuarters)
        return QStringLiteral("anno %1").arg(fromYear);
    const auto name = [](int number, const QString& year) {
        return (number >= kSummaryQuarters ? QStringLiteral("%1 Altro periodo")
                                           : QStringLiteral("%1 Trimestre"))
                   .arg(number) +
               QChar(' ') + year;
    };
    return QStringLiteral("dal %1 al %2").arg(name(fromNumber, fromYear), name(toNumber, toYear));
}

ServiceFigures& ServiceFigures::operator+=(const ServiceFigures& other)
{
    rias += other.rias;
    services += other.services;
    minutes += other.minutes;
    reimbursement += other.reimbursement;
    return *this;
}

qint64 minutesOfHoursText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,5})[.:](\\d{2})(?:[.:]\\d{2})?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return 0;
    const qint64 minutes = match.captured(2).toLongLong();
    if (minutes >= 60)
        return 0;
    return match.captured(1).toLongLong() * 60 + minutes;
}

QString hoursText(qint64 minutes)
{
    // Whole cents of an hour, rounded half up, written the Italian way.
    const qint64 hundredths = (minutes * 100 * 2 + 60) / 120;
    return Amount::fromCents(hundredths).text();
}

QString hoursMinutesText(qint64 minutes)
{
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = minutes < 0 ? -minutes : minutes;
    return sign + QStringLiteral("%1:%2")
                      .arg(magnitude / 60, 2, 10, QChar('0'))
                      .arg(magnitude % 60, 2, 10, QChar('0'));
}

QString volunteerKey(const QString& name)
{
    return name.simplified().toCaseFolded();
}

RegisterSummary readSummary(const QSqlDatabase& db, const PeriodRange& range)
{
    // One read transaction: the tables and their totals come from the same state of the
    // register, whatever another computer writes meanwhile. Only read, so it is undone.
    const ReadSnapshot snapshot(db);
    RegisterSummary summary;
    summary.range = range;
    summary.periods = readPeriods(db, range);
    const QuarterOf quarterOf = quartersOf(summary.periods);
    summary.volunteers = readVolunteerLines(db, range, quarterOf);
    summary.volunteerTotal = readServiceTotal(db, range, quarterOf, summary.volunteers);
    LineBook types(&storedAsIs, [](const QString& stored) { return stored.simplified(); },
                   &storedAsIs);
    summary.types = readServiceLines(db, range, quarterOf, kTypeColumns, &firstColumn, types);
    summary.typeTotal = summary.volunteerTotal;
    summary.categories = readExpenseLines(db, range);
    summary.categoryTotal.description = QStringLiteral("Totale");
    for (const ExpenseLine& line : summary.categories)
        for (int q = 0; q < kSummaryQuarters; ++q)
            summary.categoryTotal.quarters[q] += line.quarters[q];
    for (const Amount quarter : summary.categoryTotal.quarters)
        summary.categoryTotal.total += quarter;
    return summary;
}

} // namespace brevandia
