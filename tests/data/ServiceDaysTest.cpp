/*
 * Feeds hand-built rows and day lists to the service-day functions and compares the results with
 * days worked out by hand. Single rows go through daysOfService; plain lists go through
 * distinctDays into limitsPassed, or straight into serviceYear and longestRun. The last test takes
 * the longer path: it writes detail rows to a database and reads them back through ServiceDays, by
 * name and by person. Each function ending in _data fills the table that Qt Test runs its namesake
 * over, one row at a time.
 */
#include "data/engine/Sql.h"
#include "data/readers/ServiceDays.h"
#include "support/TestFolder.h"

#include <QTest>

using namespace brevandia;

namespace {

// `count` days one after another from `first`, or every other day when `step` is 2.
QList<QDate> days(const QDate& first, int count, int step = 1)
{
    // A step of 2 leaves a gap after each day, so the list adds to a year's total without forming
    // a run: days(1 January, 3, 2) gives 1, 3 and 5 January.
    QList<QDate> result;
    for (int i = 0; i < count; ++i)
        result << first.addDays(qint64(i) * step);
    return result;
}

// Dates go in as dd/MM/yyyy text, as the register keeps them. The default riaDate is the same 5
// March most rows start on; the two rows without a start date pass their own.
RiaService row(const QString& dataIniz, const QString& oraIniz, const QString& dataFine,
               const QString& oraFine, const std::optional<QDate>& riaDate = QDate(2026, 3, 5))
{
    RiaService service;
    service.riaDate = riaDate;
    service.dataIniz = dataIniz;
    service.oraIniz = oraIniz;
    service.dataFine = dataFine;
    service.oraFine = oraFine;
    return service;
}

using Kind = LimitPassed::Kind;

} // namespace

// Lets addColumn and QFETCH carry these types inside a QVariant. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(RiaService)
Q_DECLARE_METATYPE(QList<LimitPassed>)

// The days of service an employed volunteer may ask leave for: which days a row touches, and
// the 30 consecutive days and 90 days a year at their edges.
class ServiceDaysTest : public QObject
{
    Q_OBJECT

private slots:
    void daysARowTouches_data()
    {
        QTest::addColumn<RiaService>("service");
        QTest::addColumn<QList<QDate>>("expected");
        const QDate d5(2026, 3, 5);
        QTest::newRow("one day") << row("05/03/2026", "08:00", "05/03/2026", "14:00")
                                 << QList<QDate>{d5};
        QTest::newRow("past midnight by the dates")
            << row("05/03/2026", "22:00", "06/03/2026", "02:00") << days(d5, 2);
        // With no end date, an end time of 02:00 earlier than the 22:00 start is the only sign
        // that the service ran into 6 March.
        QTest::newRow("past midnight by the times alone")
            << row("05/03/2026", "22:00", "", "02:00") << days(d5, 2);
        // The times win over the written end date here: 22:00 to 02:00 cannot fit in 5 March, so 6
        // March counts too.
        QTest::newRow("end time before start on the same date")
            << row("05/03/2026", "22:00", "05/03/2026", "02:00") << days(d5, 2);
        // An end at exactly 00:00 takes no time from 6 March, so that day is not counted although
        // the row names it.
        QTest::newRow("ends at midnight") << row("05/03/2026", "18:00", "06/03/2026", "00:00")
                                          << QList<QDate>{d5};
        QTest::newRow("ends at midnight, no end date") << row("05/03/2026", "18:00", "", "0:00")
                                                       << QList<QDate>{d5};
        QTest::newRow("three days") << row("05/03/2026", "08:00", "07/03/2026", "12:00")
                                    << days(d5, 3);
        QTest::newRow("no start date: the RIA's")
            << row("", "08:00", "", "10:00", QDate(2026, 4, 1)) << QList<QDate>{{2026, 4, 1}};
        // An end date before the start is ignored and the start day alone remains.
        QTest::newRow("end date before the start") << row("05/03/2026", "08:00", "04/03/2026", "10:00")
                                                   << QList<QDate>{d5};
        // Taken literally, 2026 to 2062 would give more than 13,000 days; only the start day is
        // expected.
        QTest::newRow("end date years later, a slip")
            << row("05/03/2026", "08:00", "05/03/2062", "10:00") << QList<QDate>{d5};
        QTest::newRow("no date at all") << row("", "08:00", "", "10:00", std::nullopt)
                                        << QList<QDate>{};
        // Unreadable times do not cost the volunteer the day: the start date is enough.
        QTest::newRow("times not times") << row("05/03/2026", "mattina", "", "sera")
                                         << QList<QDate>{d5};
    }
    void daysARowTouches()
    {
        QFETCH(RiaService, service);
        QFETCH(QList<QDate>, expected);
        QCOMPARE(daysOfService(service), expected);
    }

    void limitsAtTheirEdges_data()
    {
        QTest::addColumn<QList<QDate>>("before");
        QTest::addColumn<QList<QDate>>("added");
        QTest::addColumn<QList<LimitPassed>>("expected");
        const QDate first(2026, 3, 1);
        // Both ends of a run count, hence length - 1: run(31) goes from 1 to 31 March. The third
        // value is the year, left at 0 for a run.
        const auto run = [&](int length) {
            return QList<LimitPassed>{
                {Kind::Consecutive, {first, first.addDays(length - 1)}, 0, length}};
        };
        // 28 days before and 1 added make 29; the next two rows step to 30, still allowed, and 31,
        // the first length reported.
        QTest::newRow("29 consecutive") << days(first, 28) << days(first.addDays(28), 1)
                                        << QList<LimitPassed>{};
        QTest::newRow("30 consecutive") << days(first, 29) << days(first.addDays(29), 1)
                                        << QList<LimitPassed>{};
        QTest::newRow("31 consecutive") << days(first, 30) << days(first.addDays(30), 1) << run(31);
        // 1 to 15 March and 17 to 31 March are two runs of 15; adding the 16th joins them into 31.
        QTest::newRow("a gap filled makes 31")
            << days(first, 15) + days(first.addDays(16), 15) << days(first.addDays(15), 1)
            << run(31);
        QTest::newRow("a row of two days makes 31") << days(first, 29) << days(first.addDays(29), 2)
                                                    << run(31);
        // The run of 40 days is already over the limit, but 4 March is one of them, so the
        // addition changes nothing and nothing is reported.
        QTest::newRow("a day already served adds nothing")
            << days(first, 40) << days(first.addDays(3), 1) << QList<LimitPassed>{};
        // Every other day from 1 January keeps runs out of the yearly cases. Even 90 such days end
        // on 28 June, so 1 December is always a new day: 88, 89 and 90 become 89, 90 and 91.
        const QDate january(2026, 1, 1);
        QTest::newRow("89 in a year") << days(january, 88, 2) << days(QDate(2026, 12, 1), 1)
                                      << QList<LimitPassed>{};
        QTest::newRow("90 in a year") << days(january, 89, 2) << days(QDate(2026, 12, 1), 1)
                                      << QList<LimitPassed>{};
        QTest::newRow("91 in a year")
            << days(january, 90, 2) << days(QDate(2026, 12, 1), 1)
            << QList<LimitPassed>{{Kind::Yearly, {}, 2026, 91}};
        // 90 days of 2025 do not count in 2026.
        QTest::newRow("last year's days") << days(QDate(2025, 1, 1), 90, 2)
                                          << days(QDate(2026, 1, 10), 1) << QList<LimitPassed>{};
        // From 17 December to 16 January: one absence of 31 days, over the limit in both years
        // it touches; each year counts only its own days towards the 90.
        QTest::newRow("31 days across New Year's Eve")
            << days(QDate(2025, 12, 17), 30) << days(QDate(2026, 1, 16), 1)
            << QList<LimitPassed>{
                   {Kind::Consecutive, {QDate(2025, 12, 17), QDate(2026, 1, 16)}, 0, 31}};
        // 60 scattered days and the 30 of June make 90. Adding 1 July brings the year to 91 and
        // the run to 31. The comparison is by position, so the run must be listed before the year.
        QTest::newRow("both limits at once")
            << days(january, 60, 2) + days(QDate(2026, 6, 1), 30) << days(QDate(2026, 7, 1), 1)
            << QList<LimitPassed>{{Kind::Consecutive, {QDate(2026, 6, 1), QDate(2026, 7, 1)}, 0, 31},
                                  {Kind::Yearly, {}, 2026, 91}};
    }
    void limitsAtTheirEdges()
    {
        QFETCH(QList<QDate>, before);
        QFETCH(QList<QDate>, added);
        QFETCH(QList<LimitPassed>, expected);
        QCOMPARE(limitsPassed(distinctDays(before), distinctDays(added)), expected);
    }

    // The run across New Year's Eve counts whole in each year; the days only the year's own.
    void aYearOfService()
    {
        // 20 December to 8 January is 12 days in 2025 and 8 in 2026; the 5 days of March bring
        // 2026 to 13.
        const QList<QDate> served = days(QDate(2025, 12, 20), 20) + days(QDate(2026, 3, 1), 5);
        const ServiceYear last = serviceYear(served, 2025);
        QCOMPARE(last.days, 12);
        QCOMPARE(last.longestRun->days(), 20);
        const ServiceYear now = serviceYear(served, 2026);
        QCOMPARE(now.days, 13);
        QCOMPARE(*now.longestRun, (ServiceRun{QDate(2025, 12, 20), QDate(2026, 1, 8)}));
        // A year without service has no run at all, so longestRun must be checked before it is
        // dereferenced.
        QVERIFY(!serviceYear(served, 2027).longestRun);
        QCOMPARE(serviceYear(served, 2027).days, 0);
        QCOMPARE(*longestRun(served), (ServiceRun{QDate(2025, 12, 20), QDate(2026, 1, 8)}));
    }

    // By name: every spelling of it, case and blanks aside, and no one else's rows.
    void theRegisterRowsOfAName()
    {
        test::TestFolder folder;
        QSqlDatabase db = folder.db();
        // No end date is written, so a row passes midnight by its times alone.
        const auto add = [&](const QString& name, const QString& isoDate, const QString& start,
                             const QString& end) {
            exec(db,
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, CognomeNome, "
                 "DataIniz, OraIniz, DataFine, OraFine) VALUES (1, 1, ?, '1', ?, ?, ?, ?, ?)",
                 {isoDate, name, QDate::fromString(isoDate, Qt::ISODate).toString("dd/MM/yyyy"),
                  start, QString(), end});
        };
        // The first three rows are one name in different case and spacing. They touch 5 March, 6
        // and 7 March, and 6 March again: three rows and three distinct days. The fourth name
        // differs by one letter and must stay out.
        add("Rossi Mario", "2026-03-05", "08:00", "10:00");
        add("ROSSI  MARIO", "2026-03-06", "22:00", "01:00");
        add("rossi mario ", "2026-03-06", "08:00", "10:00");
        add("Rossi Maria", "2026-03-20", "08:00", "10:00");
        QCOMPARE(ServiceDays::rowsOf(db, {std::nullopt, "Rossi   mario"}).size(), 3);
        QCOMPARE(ServiceDays::daysOf(db, {std::nullopt, "Rossi Mario"}), days(QDate(2026, 3, 5), 3));
        QCOMPARE(ServiceDays::daysOf(db, {std::nullopt, "Verdi Anna"}), QList<QDate>{});

        // By person: the rows linked to them whatever they spell, their name's rows that
        // nobody is linked to, and not their name's rows linked to someone else.
        add("Rossi M.", "2026-04-01", "08:00", "10:00");
        add("Rossi Mario", "2026-04-02", "08:00", "10:00");
        exec(db, "UPDATE TabellaRIAdettagli SET IDvolontario = 7 WHERE CognomeNome = 'Rossi M.'");
        exec(db, "UPDATE TabellaRIAdettagli SET IDvolontario = 8 WHERE DataAgg = '2026-04-02'");
        // The unlinked March rows count for person 7 and, below, for person 8 too, since both are
        // asked for under the same name. The linked April rows go to one person each.
        QCOMPARE(ServiceDays::daysOf(db, {qint64(7), "Rossi Mario"}),
                 days(QDate(2026, 3, 5), 3) + days(QDate(2026, 4, 1), 1));
        QCOMPARE(ServiceDays::daysOf(db, {qint64(8), "Rossi Mario"}),
                 days(QDate(2026, 3, 5), 3) + days(QDate(2026, 4, 2), 1));
    }
};

QTEST_GUILESS_MAIN(ServiceDaysTest)
#include "ServiceDaysTest.moc"
