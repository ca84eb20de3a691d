// Times the yearly summary on a 20-year register of 200,000+ volunteers' rows beside its bare
// SQL: the same statements run and read through, without the program's own work on the rows.
// The two are run in turn, so that a busy moment of the machine weighs on both alike; the
// medians are printed with their ratio, for one year and for the whole 20 years. Also times the
// name list of the details window and a search of the quarterly window on the same register.
#include "Timing.h"
#include "data/readers/RiaSearch.h"
#include "data/engine/Sql.h"
#include "data/readers/SummaryTables.h"
#include "data/readers/VolunteerNames.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace brevandia;

using namespace brevandia::bench;

namespace {

constexpr int kFirstYear = 2006;
// With kFirstYear this spans 2006 to 2025. The ranges in main write those years out again, so they
// have to change along with these constants.
constexpr int kYears = 20;
// Divided by kVolunteersPerRia this gives 35,000 RIAs. Keep it a multiple of that number, or the
// integer division in fillRegister yields fewer detail rows than stated here.
constexpr int kDetailRows = 210000;
constexpr int kVolunteersPerRia = 6;
constexpr int kPeople = 150;
constexpr int kItemsPerPeriod = 30;
// Odd, so that the sorted times have a single middle one.
constexpr int kRepeats = 15;

QTextStream out(stdout);

const QStringList kTypes{"ALLERTA IDROGEOLOGICA", "ALLERTA NIVOLOGICA", "RICERCA PERSONA",
                         "PRESIDIO SOR",          "ALTRO",              "MANUTENZIONE AUTOMEZZO",
                         "PRESIDIO POLO",         "ESERCITAZIONE"};

// Quarters of every year and an "Altro periodo" every other year, their RIAs and volunteers
// spread evenly, hours among the texts the reimbursement rule writes.
void fillRegister(const QSqlDatabase& db)
{
    // Ten years of five periods and ten of four make 90 periods, in order of time.
    QList<std::pair<int, int>> periods;
    for (int y = 0; y < kYears; ++y)
        for (int n = 1; n <= (y % 2 == 0 ? 5 : 4); ++n)
            periods << std::pair{kFirstYear + y, n};
    const int rias = kDetailRows / kVolunteersPerRia;
    Transaction transaction(db);
    // Runs on across periods, while r restarts in each one; types, minutes and names follow ria,
    // so they don't repeat the same pattern in every period.
    int ria = 0;
    for (qsizetype p = 0; p < periods.size(); ++p) {
        const auto [year, number] = periods[p];
        const QString label = number == 5 ? QStringLiteral("5 Altro periodo")
                                          : QStringLiteral("%1 Trimestre").arg(number);
        // The key returned goes into the TrimID of the detail rows, whereas TabellaRIA and
        // TabellaSpese hold the number 1 to 5 in their TrimID.
        const qint64 period = insertReturningKey(db,
            "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
            "VALUES (?, ?, ?, ?, ?, 3)", QStringLiteral("RendID"),
            {QString::number(year), number, label, QStringLiteral("%1-03-31").arg(year), label});
        // The remainder goes to the first periods, so that no RIA is lost: 35,000 over 90 is 388
        // with 80 left, hence 389 RIAs in the first 80 periods and 388 in the last 10.
        const int periodRias = rias / int(periods.size()) + (p < rias % periods.size() ? 1 : 0);
        for (int r = 0; r < periodRias; ++r, ++ria) {
            // Quarters start in months 1, 4, 7 and 10, and period 5 shares October with the
            // fourth. At most 89 days are added, so a date never leaves its quarter: 1 October
            // gives 29 December at the latest.
            const QString date = QDate(year, std::min(number, 4) * 3 - 2, 1)
                                     .addDays(r % 90)
                                     .toString(Qt::ISODate);
            // NumRIA restarts at 1 in each period, so "1/2006" occurs five times; the detail rows
            // are tied to their RIA by the returned IDria.
            const qint64 id = insertReturningKey(db,
                "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
                "VALUES (?, ?, ?, ?, 6.5)", QStringLiteral("IDria"),
                {QString::number(year), number, QStringLiteral("%1/%2").arg(r + 1).arg(year), date});
            for (int v = 0; v < kVolunteersPerRia; ++v) {
                // From 30 to 509 minutes. RIA 0 with v = 1 gives 83, written "01.23.00" and
                // reimbursed 667, since (83 + 30) / 60 is one hour; from 360 minutes on the amount
                // is a flat 4000.
                const int minutes = 30 + (ria * 7 + v * 53) % 480;
                exec(db,
                     "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, Combo2, "
                     "LuogoInterventoComune, CognomeNome, TotaleOre, Rimborso) "
                     "VALUES (?, ?, ?, ?, ?, 'Ovada', ?, ?, ?)",
                     {id, period, date, QString::number(r + 1), kTypes[ria % kTypes.size()],
                      QStringLiteral("Volontario %1").arg((ria * 5 + v * 31) % kPeople),
                      QStringLiteral("%1.%2.00")
                          .arg(minutes / 60, 2, 10, QChar('0'))
                          .arg(minutes % 60, 2, 10, QChar('0')),
                      minutes >= 360 ? 4000 : 667 * ((minutes + 30) / 60)});
            }
        }
        for (int i = 0; i < kItemsPerPeriod; ++i)
            exec(db,
                 "INSERT INTO TabellaSpese (Anno, TrimID, Data, CodiceCategoria, "
                 "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
                 "VALUES (?, ?, ?, ?, 'Categoria', 12345, 0, 'Fattura', 3)",
                 {QString::number(year), number, QStringLiteral("%1-03-05").arg(year),
                  QStringLiteral("Codice%1").arg(i % 9)});
    }
    transaction.commit();
    // Run after the rows are in, so that the statistics the query planner uses describe the full
    // register.
    exec(db, "ANALYZE");
}

// The summary's statements run and every value read, nothing else.
qint64 bareSql(const QSqlDatabase& db, const PeriodRange& range)
{
    qint64 values = 0;
    for (const SummaryStatement& statement : summaryStatements(range)) {
        QSqlQuery query = exec(db, statement.sql, statement.values);
        // Taken once per statement, because record() builds a whole record description and would
        // add its cost to every row.
        const int columns = query.record().count();
        while (query.next())
            for (int c = 0; c < columns; ++c)
                values += query.value(c).isValid() ? 1 : 0;
    }
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::TestFolder folder;
    const QSqlDatabase db = folder.db();
    QElapsedTimer filling;
    filling.start();
    fillRegister(db);
    out << QStringLiteral("register: %1 volunteers' rows, %2 RIAs, %3 periods, %4 expense items "
                          "(filled in %5 s); median of %6 runs, summary and bare SQL in turn\n")
               .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRIAdettagli").toLongLong())
               .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRIA").toLongLong())
               .arg(scalar(db, "SELECT COUNT(*) FROM TabellaRend").toLongLong())
               .arg(scalar(db, "SELECT COUNT(*) FROM TabellaSpese").toLongLong())
               .arg(filling.elapsed() / 1000.0, 0, 'f', 1)
               .arg(kRepeats);
    // The widths match those of the result rows below; a negative width aligns to the left.
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("range"), -22)
               .arg(QStringLiteral("summary (ms)"), 13)
               .arg(QStringLiteral("bare SQL (ms)"), 14)
               .arg(QStringLiteral("ratio"), 7);
    out.flush();
    // 2016 is a year with five periods and holds 11,670 of the 210,000 detail rows. In the second
    // range, 5 is only an upper bound, as 2025 has four periods.
    const QList<std::pair<QString, PeriodRange>> ranges{
        {QStringLiteral("one year (2016)"), PeriodRange::wholeYear("2016")},
        {QStringLiteral("20 years"), PeriodRange{"2006", 1, "2025", 5}}};
    for (const auto& [name, range] : ranges) {
        QList<double> summaryTimes, bareTimes;
        qint64 volunteers = 0;
        for (int i = 0; i < kRepeats; ++i) {
            // The count is kept from the timed read itself, so printing it needs no further query.
            summaryTimes << millisecondsOf([&] { volunteers = readSummary(db, range).volunteers.size(); });
            bareTimes << millisecondsOf([&] { bareSql(db, range); });
        }
        const double summary = median(summaryTimes);
        const double bare = median(bareTimes);
        out << QStringLiteral("%1 %2 %3 %4   (%5 volunteers)\n")
                   .arg(name, -22)
                   .arg(summary, 13, 'f', 1)
                   .arg(bare, 14, 'f', 1)
                   .arg(summary / bare, 7, 'f', 2)
                   .arg(volunteers);
        out.flush();
    }
    QList<double> names, search;
    for (int i = 0; i < kRepeats; ++i) {
        names << millisecondsOf([&] { VolunteerNames::all(db); });
        // Stored names begin with a capital, "Volontario"; eleven of them start with this text
        // apart from case: 14 and 140 to 149.
        search << millisecondsOf([&] { RiaSearch::find(db, QStringLiteral("volontario 14")); });
    }
    out << QStringLiteral("names for completion: %1 ms; search \"volontario 14\": %2 ms\n")
               .arg(median(names), 0, 'f', 1)
               .arg(median(search), 0, 'f', 1);
    return 0;
}
