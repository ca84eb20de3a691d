// Times `brevandia-admin export` of one year on a register of N volunteers' rows (the argument;
// 200,000 when none) beside the sqlite3 program writing the same four tables of rows as CSV, and
// gives the export's peak memory (the child's ru_maxrss) and the size of its files. The two run
// in turn, so that a busy moment of the machine weighs on both alike; medians are printed.
// A second argument names another brevandia-admin, to measure an earlier build the same way.
#include "Timing.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace brevandia;

using brevandia::bench::median;

namespace {

// Builds a throwaway register in a temporary folder, then measures child processes that read it.
// The register, the ini file and the sqlite3 script are all written before the first timed run, so
// neither side pays for preparing them. Each child goes through runChild, which hands back time,
// peak memory and exit status together. Any failed step ends the program through qFatal, so
// printed timings come from runs that exited with 0.
QTextStream out(stdout);
constexpr int kRepeats = 3;
constexpr int kRowsPerRia = 8;

// RIAs spread over the four quarters of 2025, their rows written in bulk (triggers dropped and
// the search tables built after, as a copy does), a few hundred expense items.
void fill(const QSqlDatabase& db, int rows)
{
    // Whole RIAs only: 4,500 rows give 562 RIAs and so 4,496 rows. Below 8 rows there is still one
    // RIA, and the limit on n.i further down trims its rows.
    const int rias = std::max(1, rows / kRowsPerRia);
    Transaction transaction(db);
    SearchTables::dropTriggers(db);
    // RendID and TrimID get the same number on purpose: the export script joins the RIAs on TrimID
    // but the volunteers' rows on RendID, and both joins must find the same period.
    for (int quarter = 1; quarter <= 4; ++quarter)
        exec(db,
             QStringLiteral("INSERT INTO TabellaRend (RendID, Anno, TrimID, Periodo, DataAgg, "
                            "Descrizione, NumMesi) VALUES (?, '2025', ?, ?, '2025-12-31', "
                            "'Rendiconto', 3)"),
             {quarter, quarter, QStringLiteral("%1 Trimestre").arg(quarter)});
    // Integer division spreads the RIAs evenly. With 25,000 of them, i = 6249 falls in quarter 1
    // and i = 6250 in quarter 2, while the last, i = 24999, gets day offset 364, which is
    // 2025-12-31.
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                 "INSERT INTO TabellaRIA (IDria, AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
                 "SELECT i + 1, '2025', 1 + i * 4 / %1, (i + 1) || '/2025', "
                 "date('2025-01-01', '+' || (i * 365 / %1) || ' days'), 6.5 FROM n")
                 .arg(rias));
    // Joins every RIA to the numbers 0 to 7, so 25,000 RIAs become 200,000 rows. The steps of 31
    // modulo 150 keep the eight names within a RIA distinct: RIA 1 gets 5, 36, 67, 98, 129, 10, 41
    // and 72. The modulo signs are followed by a space, so arg() does not take them for place
    // markers.
    exec(db,
         QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
             "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, Combo1, Combo2, "
             "LuogoInterventoComune, Localita, TargaAutomezzo, KmTotali, CognomeNome, DataIniz, "
             "OraIniz, DataFine, OraFine, TotaleOre, Rimborso) "
             "SELECT r.IDria, r.TrimID, r.DataRIA, r.NumRIA, 'Sala operativa', CASE r.IDria % 4 "
             "WHEN 0 THEN 'ALLERTA IDROGEOLOGICA' WHEN 1 THEN 'RICERCA PERSONA' WHEN 2 THEN "
             "'PRESIDIO SOR' ELSE 'ESERCITAZIONE' END, CASE r.IDria % 3 WHEN 0 THEN 'Ovada' "
             "WHEN 1 THEN 'Molare' ELSE 'Rocca Grimalda' END, 'Località ' || (r.IDria % 500), "
             "'AB' || (100 + r.IDria % 800) || 'CD', 12.5 + n.i, "
             "'Volontario ' || ((r.IDria * 5 + n.i * 31) % 150), "
             "strftime('%d/%m/%Y', r.DataRIA), '08.00', strftime('%d/%m/%Y', r.DataRIA), "
             "'14.30', '06.30', 4333 FROM TabellaRIA r JOIN n ON n.i < %2")
             .arg(kRowsPerRia)
             .arg(std::max(1, std::min(rows, kRowsPerRia))));
    // Always 400 rows, whatever the size asked for. Quarter and date cycle independently, so a
    // row's date need not lie in its quarter; the export script joins on TrimID alone.
    exec(db,
         QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 400) "
             "INSERT INTO TabellaSpese (Anno, TrimID, Data, CodiceCategoria, "
             "DescrizioneCategoria, ImportoSpesa, PezzeGiustSpese) SELECT '2025', 1 + i % 4, "
             "date('2025-01-01', '+' || (i % 365) || ' days'), 'CodiceA' || (1 + i % 5), "
             "'Carburante e lubrificanti', 1000 + i * 7, 'fattura n. ' || i FROM n"));
    // Inside the same transaction as the inserts, so the rows and their search tables are
    // committed together.
    SearchTables::rebuild(db);
    transaction.commit();
    // Gives SQLite's query planner statistics on the finished tables, so it has to follow the
    // inserts.
    exec(db, QStringLiteral("ANALYZE"));
}

// The four tables of rows as the export selects them, for the sqlite3 program.
QByteArray sqliteScript(const QString& folder)
{
    const QString where = QStringLiteral(" WHERE p.Anno = '2025' ");
    const QList<std::pair<QString, QString>> tables{
        {QStringLiteral("Periodi"),
         QStringLiteral("SELECT p.RendID, p.Anno, p.TrimID, p.Periodo, p.DataAgg, p.Descrizione, "
                        "p.NumMesi FROM TabellaRend p") +
             where + QStringLiteral("ORDER BY p.Anno, p.TrimID")},
        {QStringLiteral("RIA"),
         QStringLiteral("SELECT r.IDria, r.AnnoRIA, p.Periodo, r.NumRIA, r.DataRIA, r.TotOreRIA "
                        "FROM TabellaRend p JOIN TabellaRIA r ON r.AnnoRIA = p.Anno AND "
                        "r.TrimID = p.TrimID") +
             where + QStringLiteral("ORDER BY p.Anno, p.TrimID, r.DataRIA, r.IDria")},
        {QStringLiteral("Volontari"),
         QStringLiteral(
             "SELECT d.ID, d.IDria, p.Anno, p.Periodo, d.NumeroRIA, d.DataAgg, d.Combo1, "
             "d.Combo2, d.TipoInterAltro, d.LuogoInterventoComune, d.Localita, "
             "d.TargaAutomezzo, d.KmTotali, d.CognomeNome, d.DataIniz, d.OraIniz, "
             "d.DataFine, d.OraFine, d.TotaleOre, d.TotaleOre, d.Rimborso "
             "FROM TabellaRend p JOIN TabellaRIAdettagli d ON d.TrimID = p.RendID") +
             where + QStringLiteral("ORDER BY p.Anno, p.TrimID, d.DataAgg, d.IDria, d.ID")},
        {QStringLiteral("Spese"),
         QStringLiteral(
             "SELECT s.ID, s.Anno, p.Periodo, s.Data, s.CodiceCategoria, "
             "s.DescrizioneCategoria, s.ImportoSpesa, s.PezzeGiustSpese FROM TabellaRend "
             "p JOIN TabellaSpese s ON s.Anno = p.Anno AND s.TrimID = p.TrimID") +
             where + QStringLiteral("ORDER BY p.Anno, p.TrimID, s.Data, s.ID")}};
    // .once redirects only the next statement's output, hence one before each SELECT.
    QString script = QStringLiteral(".headers on\n.mode csv\n");
    for (const auto& [name, sql] : tables)
        script +=
            QStringLiteral(".once '%1'\n%2;\n").arg(QDir(folder).filePath(name + ".csv"), sql);
    return script.toUtf8();
}

struct Run
{
    double ms = 0;
    long peakKiB = 0;
    // Stays -1 when the child was ended by a signal rather than exiting.
    int status = -1;
};

// Runs the program as a child and waits for it: wall time, its own peak memory, exit status.
Run runChild(const QStringList& command)
{
    // Owns the bytes that argv points into, so it must be filled before argv is built and outlive
    // the execv call.
    std::vector<QByteArray> args;
    for (const QString& arg : command)
        args.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    QElapsedTimer timer;
    // Started before the fork, so the time includes creating the process and loading the program.
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        // Only standard output is discarded; the child's error messages still reach the terminal.
        dup2(devnull, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the cleanup of the copied process, which
        // could write the parent's buffered output a second time; the parent then sees status 127.
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    // Reports the usage of this one child, where getrusage's figure for children would give the
    // largest of all those so far.
    wait4(pid, &status, 0, &usage);
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

qint64 sizeOf(const QString& folder, const QString& pattern)
{
    qint64 size = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList({pattern}, QDir::Files))
        size += file.size();
    return size;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 200000;
    const QString admin = args.size() > 2 ? args[2] : QStringLiteral(BREVANDIA_ADMIN);
    // Empty when the program is not on the PATH. Otherwise a full path, which runChild needs
    // because execv does not search the PATH.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));

    QTemporaryDir dir;
    // BREVANDIA_BENCH_KEEP=1 leaves the register and the files behind, to look at or profile.
    if (qEnvironmentVariableIsSet("BREVANDIA_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        out << "kept in " << dir.path() << "\n";
    }
    const QString path = dir.filePath(QStringLiteral("registro.sqlite"));
    createRegister(path);
    {
        // The connection lives only in this block, so it is gone before the children open the
        // register.
        const auto connection = RegisterConnection::open(path);
        QElapsedTimer timer;
        timer.start();
        fill(connection->database(), rows);
        out << QStringLiteral("%1 volunteers' rows of 2025 written in %2 s, register %3 MB\n")
                   .arg(rows)
                   .arg(double(timer.elapsed()) / 1000, 0, 'f', 1)
                   .arg(double(QFileInfo(path).size()) / 1e6, 0, 'f', 1);
    }
    QFile ini(dir.filePath(QStringLiteral("agg.ini")));
    // db_conn repeats the file name given to the register above; the two must change together.
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=registro.sqlite\r\n"
                  "uid_conn=Admin\r\n[rendiconto]\r\nluogo=Prova\r\n") < 0)
        qFatal("cannot write agg.ini");
    ini.close();
    QFile script(dir.filePath(QStringLiteral("export.sql")));
    if (!script.open(QIODevice::WriteOnly) ||
        script.write(sqliteScript(dir.filePath("sqlite3"))) < 0)
        qFatal("cannot write the sqlite3 script");
    script.close();
    // sqlite3 does not create the folder its .once files go into.
    QDir().mkpath(dir.filePath("sqlite3"));

    QList<double> exportMs;
    QList<double> sqliteMs;
    long peakKiB = 0;
    for (int i = 0; i < kRepeats; ++i) {
        const Run exported =
            runChild({admin, QStringLiteral("export"), QStringLiteral("--config"), ini.fileName(),
                      QStringLiteral("--year"), QStringLiteral("2025"), QStringLiteral("--to"),
                      dir.filePath(QStringLiteral("export"))});
        if (exported.status != 0)
            qFatal("the export failed (%d)", exported.status);
        exportMs << exported.ms;
        // The highest peak of the runs, not their median.
        peakKiB = std::max(peakKiB, exported.peakKiB);
        if (!sqlite3.isEmpty()) {
            const Run bare = runChild({sqlite3, QStringLiteral("-batch"), path,
                                       QStringLiteral(".read '%1'").arg(script.fileName())});
            if (bare.status != 0)
                qFatal("sqlite3 failed (%d)", bare.status);
            sqliteMs << bare.ms;
        }
    }
    const QString folder = dir.filePath(QStringLiteral("export"));
    // history_bench searches this output for "peak memory" followed by a number and MiB, so
    // rewording it would silently drop its memory goal.
    out << QStringLiteral("export (median of %1): %2 s, peak memory %3 MiB\n")
               .arg(kRepeats)
               .arg(median(exportMs) / 1000, 0, 'f', 2)
               .arg(double(peakKiB) / 1024, 0, 'f', 0);
    out << QStringLiteral("  .ods %1 MB, CSV files %2 MB\n")
               .arg(double(sizeOf(folder, "*.ods")) / 1e6, 0, 'f', 1)
               .arg(double(sizeOf(folder, "*.csv")) / 1e6, 0, 'f', 1);
    // Without sqlite3 the list of its times is empty, so no median or ratio is taken from it.
    if (sqlite3.isEmpty()) {
        out << "sqlite3 is not installed: no comparison (apt-get install sqlite3)\n";
    } else {
        out << QStringLiteral("sqlite3 -csv, the four tables of rows: %1 s, CSV files %2 MB\n")
                   .arg(median(sqliteMs) / 1000, 0, 'f', 2)
                   .arg(double(sizeOf(dir.filePath("sqlite3"), "*.csv")) / 1e6, 0, 'f', 1);
        // history_bench also reads this ratio by its exact wording. Medians of 1,500 ms and 500 ms
        // print as x3.0.
        out << QStringLiteral("export / sqlite3: x%1\n")
                   .arg(median(exportMs) / median(sqliteMs), 0, 'f', 1);
    }
    return 0;
}
