// Times the same work on both register engines side by side, on a register of 20 years with
// 200,000 RIA detail rows: the quarterly window's period choice, lists painted, details and
// statement pages, the data layer's list and total reads, a RIA written and deleted, and the
// copies between the engines (the backup of a server register included). Needs a PostgreSQL
// server named by BREVANDIA_PG_HOST (and _PORT, _USER); bench/engines_bench.sh starts a
// throwaway one.
#include "QuarterSession.h"

#include "data/tables/ExpenseTable.h"
#include "data/register/RegisterCopy.h"
#include "data/register/RegisterSnapshot.h"
#include "data/tables/RiaTable.h"
#include "data/readers/StatementData.h"

#include <QTemporaryDir>

using namespace brevandia;
using namespace brevandia::bench;

namespace {

using Action = std::function<void(Session&)>;

// The action on both registers in turn, so that a busy moment of the machine weighs on both
// alike; the medians of each.
void line(Session& sqlite, Session& server, const QString& name, const Action& action)
{
    QList<double> sqliteTimes, serverTimes;
    for (int i = 0; i < kRepeats; ++i)
        for (auto [session, times] :
             {std::pair{&sqlite, &sqliteTimes}, std::pair{&server, &serverTimes}}) {
            QElapsedTimer timer;
            timer.start();
            action(*session);
            *times << timer.nsecsElapsed() / 1e6;
        }
    const double a = median(sqliteTimes);
    const double b = median(serverTimes);
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(name, -24)
               .arg(a, 12, 'f', 2)
               .arg(b, 16, 'f', 2)
               .arg(b / a, 7, 'f', 2);
    out.flush();
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("BREVANDIA_PG_HOST")) {
        out << "BREVANDIA_PG_HOST (a PostgreSQL server) is not set: run bench/engines_bench.sh\n";
        return 2;
    }
    qunsetenv("BREVANDIA_TEST_ENGINE");
    Session sqlite(1.0);
    qputenv("BREVANDIA_TEST_ENGINE", "PostgreSQL");
    double copyIn = 0;
    Session server(QStringLiteral("on PostgreSQL"), [&](const QSqlDatabase& db) {
        copyIn = seconds([&] {
            Transaction transaction(db);
            copyRows(sqlite.db(), db);
            transaction.commit();
        });
        exec(db, "ANALYZE");
    });
    out << QStringLiteral("copy SQLite -> PostgreSQL of the whole register: %1 s\n").arg(copyIn, 0, 'f', 1);
    out << QStringLiteral("Measured period: 1 Trimestre 2026, %1 RIAs, %2 detail rows, %3 expense "
                          "items; median of %4 runs, the two engines in turn.\n")
               .arg(kMeasuredRias)
               .arg(kMeasuredRias * kDetailsPerRia)
               .arg(kMeasuredItems)
               .arg(kRepeats);
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("operation"), -24)
               .arg(QStringLiteral("SQLite (ms)"), 12)
               .arg(QStringLiteral("PostgreSQL (ms)"), 16)
               .arg(QStringLiteral("ratio"), 7);
    line(sqlite, server, "choose period", [](Session& s) { s.choosePeriod(); });
    line(sqlite, server, "lists, painted", [](Session& s) { s.loadLists(); });
    line(sqlite, server, "open details", [](Session& s) { s.openDetails(); });
    line(sqlite, server, "statement pages", [](Session& s) { s.printStatement(); });
    line(sqlite, server, "RIA list (data)", [](Session& s) { RiaTable::forPeriod(s.db(), "2026", "1"); });
    line(sqlite, server, "item list (data)", [](Session& s) { ExpenseTable::forPeriod(s.db(), "2026", "1"); });
    line(sqlite, server, "contribution (data)", [](Session& s) {
        RiaTable::totalContribution(s.db(), PeriodTable::find(s.db(), "2026", "1 Trimestre")->id.toLongLong());
    });
    line(sqlite, server, "statement items (data)", [](Session& s) { readPeriodExpenses(s.db(), "2026", 1); });
    line(sqlite, server, "RIA added and deleted", [](Session& s) {
        const qint64 id = RiaTable::add(s.db(), {{"2026", 1}, "bench", "05/03/2026", "1"});
        RiaTable::remove(s.db(), id);
    });

    QTemporaryDir dir;
    const double sqliteCopy = seconds([&] {
        writeRegisterSnapshot(sqlite.address(), dir.filePath(QStringLiteral("da-sqlite.sqlite")));
    });
    const double serverCopy = seconds([&] {
        writeRegisterSnapshot(server.address(), dir.filePath(QStringLiteral("da-server.sqlite")));
    });
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("backup copy (s)"), -24)
               .arg(sqliteCopy, 12, 'f', 2)
               .arg(serverCopy, 16, 'f', 2)
               .arg(serverCopy / sqliteCopy, 7, 'f', 2);
    out.flush();
    return 0;
}
