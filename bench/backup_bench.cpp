// Times the backup of a large register (consistent copy, flush, check, pictures) beside
// `cp` + `sync` of the same file on the same disk, in interleaved runs, and prints the medians
// and their ratio; then the restore of the register from that backup beside `cp` + `sync` of
// the copy. Usage: backup_bench [MEGABYTES] [RUNS] (default 200 MB, 7 runs).
#include "config/Backup.h"
#include "config/Restore.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Snapshot.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace brevandia;

namespace {

// A function-local static is built at the first call, so fill and main share one stream with no
// start-up order to respect.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The callers bind with addBindValue, which fills the placeholders from left to right and starts
// again at the first one after each exec. One prepared query therefore serves every row, provided
// a full set of values is bound before each call. A failed insert throws, which ends the whole
// bench through main's catch.
void run(QSqlQuery& query)
{
    if (!query.exec())
        throw Failure(QStringLiteral("inserimento non riuscito"));
}

// A register as an association fills it: 20 years of periods, RIAs of 2 to 12 volunteers whose
// detail rows repeat the RIA's header, expense items, until the file has `megabytes`.
void fill(const QString& path, qint64 megabytes)
{
    // Declared before the handle and the queries, so it is destroyed after them: they work on its
    // database.
    auto connection = RegisterConnection::open(path);
    QSqlDatabase db = connection->database();
    QSqlQuery period(db), ria(db), detail(db), expense(db);
    period.prepare("INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, "
                   "NumMesi) VALUES (?, ?, ?, ?, ?, 3)");
    ria.prepare("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
                "VALUES (?, ?, ?, ?, ?)");
    // Ten placeholders among literals: the values bound in the loop below must keep the order of
    // the ? marks, not of the column list.
    detail.prepare(
        "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, Combo1, Combo2, "
        "AttivazioneData, AttivazioneOra, PartenzaDallaSede, PartenzaOra, RientroInSede, "
        "RientroOra, LuogoInterventoComune, Localita, TipoInterAltro, TargaAutomezzo, "
        "KmPartenza, KmRientro, KmTotali, CognomeNome, DataIniz, OraIniz, DataFine, OraFine, "
        "TotaleOre, Rimborso) VALUES (?, ?, ?, ?, 'Emergenza', 'Idrogeologico', ?, '07:30', "
        "'Sede', '08:00', 'Sede', '16:30', 'Comune di Pianura', ?, ?, 'AB123CD', 12000, 12085, "
        "85, ?, ?, '08:00', ?, '16:00', '08,00', 4000)");
    expense.prepare("INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, CodiceCategoria, "
                    "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
                    "VALUES (?, ?, ?, ?, 'B2', 'Carburante automezzi', ?, 0, ?, 3)");
    // number starts at 0 so that the first pass makes it 1 and moves year on to 2008. riaNumber is
    // never reset, so RIA numbers run on across periods and years.
    int year = 2007, number = 0, riaNumber = 0;
    // The size is looked at only between batches, so the file may end somewhat above the target.
    // With a target of 0, which is also what an unreadable argument gives, no rows are added.
    while (QFileInfo(path).size() < megabytes * 1024 * 1024) {
        // One transaction holds a whole year: 5 periods, 600 RIAs, about 4,200 detail rows and 200
        // expense items. Committing row by row would make the filling far slower.
        Transaction transaction(db);
        for (int p = 0; p < 5; ++p) {
            number = number % 5 + 1;
            if (number == 1)
                ++year;
            const QString anno = QString::number(year);
            // The month is three times the period number, padded to two digits and held at 12:
            // period 1 of 2008 gives 2008-03-15, period 4 gives 2008-12-15, and period 5 would
            // give month 15 but also stays in December.
            const QString day = QStringLiteral("%1-%2-15").arg(anno).arg(
                std::min(12, number * 3), 2, 10, QChar('0'));
            for (const QVariant& value :
                 {QVariant(anno), QVariant(number), QVariant(QStringLiteral("Periodo %1").arg(number)),
                  QVariant(day), QVariant(QStringLiteral("Rendiconto %1/%2").arg(number).arg(anno))})
                period.addBindValue(value);
            run(period);
            // Read before the RIAs are inserted, since each later insert on this connection
            // changes the answer. The expense items further down need this key.
            const qint64 rendId = scalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
            for (int r = 0; r < 120; ++r, ++riaNumber) {
                for (const QVariant& value :
                     {QVariant(anno), QVariant(number), QVariant(QString::number(riaNumber)),
                      QVariant(day), QVariant(8.0)})
                    ria.addBindValue(value);
                run(ria);
                const qint64 riaId = scalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
                // Between 2 rows (riaNumber 0, 11, 22...) and 12 rows (riaNumber 10, 21...). The
                // name's number is v * 37 % 300, so v = 1 gives 37 and v = 9 gives 333 - 300 = 33;
                // no name comes twice within one RIA.
                for (int v = 0; v < 2 + riaNumber % 11; ++v) {
                    for (const QVariant& value :
                         {QVariant(riaId), QVariant(number), QVariant(day),
                          QVariant(QString::number(riaNumber)), QVariant(day),
                          QVariant(QStringLiteral("Località %1").arg(riaNumber % 97)),
                          QVariant(QStringLiteral("Argine del fiume, sorveglianza notturna")),
                          QVariant(QStringLiteral("Volontario Cognome Nome %1").arg(v * 37 % 300)),
                          QVariant(day), QVariant(day)})
                        detail.addBindValue(value);
                    run(detail);
                }
            }
            for (int e = 0; e < 40; ++e) {
                for (const QVariant& value :
                     {QVariant(anno), QVariant(rendId), QVariant(number), QVariant(day),
                      QVariant(1000 + e * 37), QVariant(QStringLiteral("Fattura n. %1").arg(e))})
                    expense.addBindValue(value);
                run(expense);
            }
        }
        transaction.commit();
        QFileInfo(path).refresh();
    }
}

// Wall-clock seconds, so time spent waiting for the disk or for a child process counts too. If the
// work throws, no figure is returned and none is recorded.
double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Waits for the program to end. QProcess::execute gives a negative number when the program cannot
// start or crashes, so the one test covers those cases as well as a failing exit code.
void runProcess(const QString& program, const QStringList& args)
{
    if (QProcess::execute(program, args) != 0)
        throw Failure(program + QStringLiteral(" non riuscito"));
}

// Sorts its own copy, leaving the caller's runs in order. Seven runs give the fourth value, six
// the mean of the third and fourth. The list must not be empty, which main ensures with its
// minimum of runs.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString seconds(double value)
{
    return QStringLiteral("%1 s").arg(value, 0, 'f', 3);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    // Fewer than five runs are raised to five, and so is an argument that is not a number, because
    // toInt gives 0 for it.
    const int runs = std::max(5, argc > 2 ? QByteArray(argv[2]).toInt() : 7);
    try {
        // The register, the pictures and every copy live in this one folder, which keeps both
        // sides on the same disk. It is removed when the try block is left, also by a Failure.
        QTemporaryDir work;
        const QString source = work.filePath(QStringLiteral("registro.sqlite"));
        const QString pictures = work.filePath(QStringLiteral("images"));
        createRegister(source);
        QDir(work.path()).mkpath(QStringLiteral("images/2026"));
        // Forty pictures of 60,000 bytes, 2.4 MB in all, copied by both sides of the backup
        // comparison.
        for (int i = 0; i < 40; ++i) {
            QFile picture(QDir(pictures).filePath(QStringLiteral("2026/ria-%1.jpg").arg(i)));
            if (!picture.open(QIODevice::WriteOnly) || picture.write(QByteArray(60000, 'j')) != 60000)
                throw Failure(QStringLiteral("immagine non scritta"));
        }
        out() << "Preparing a register of " << megabytes << " MB..." << Qt::endl;
        fill(source, megabytes);

        const QString backupFolder = work.filePath(QStringLiteral("backup"));
        const QString plain = work.filePath(QStringLiteral("cp-copy.sqlite"));
        const QString plainPictures = work.filePath(QStringLiteral("cp-images"));
        std::vector<double> backups, plainCopies, checks, snapshots;
        for (int i = 0; i < runs; ++i) {
            // Alternating which goes first keeps the page cache from favouring either.
            const auto backup = [&] {
                // The date is fixed so that backupFileName can work out the same file name again
                // for the check and for the restore.
                backups.push_back(timed([&] {
                    backupInto(backupFolder, {source, pictures, {}}, QDate(2026, 12, 16));
                }));
            };
            const auto copy = [&] {
                // Clearing stays outside the timing. The picture folder has to go as well: cp -r
                // into a folder that already exists would put the copy inside it instead of at its
                // place.
                QFile::remove(plain);
                QDir(plainPictures).removeRecursively();
                plainCopies.push_back(timed([&] {
                    // After -c and the script, sh takes the next argument as $0, so the four paths
                    // are $0 to $3. Passing them as arguments keeps the quoting right whatever the
                    // paths contain, and && makes any failing step reach runProcess as a failure.
                    runProcess(QStringLiteral("sh"),
                               {QStringLiteral("-c"),
                                QStringLiteral("cp \"$0\" \"$1\" && cp -r \"$2\" \"$3\" && sync "
                                               "\"$1\""),
                                source, plain, pictures, plainPictures});
                }));
            };
            // With the default seven runs the backup goes first in runs 0, 2, 4 and 6, the plain
            // copy in the other three.
            if (i % 2) {
                copy();
                backup();
            } else {
                backup();
                copy();
            }
            const QString snapshot = work.filePath(QStringLiteral("snapshot.sqlite"));
            // Timed on its own, apart from the backup's figure, to show beside it what copying the
            // register alone costs.
            snapshots.push_back(timed([&] { writeSnapshot(source, snapshot); }));
            QFile::remove(snapshot);
            // Reads the file that this run's backup has written, so it has to come after both
            // branches above.
            checks.push_back(timed([&] {
                quickCheck(QDir(backupFolder)
                               .filePath(backupFileName(QDate(2026, 12, 16), source)));
            }));
        }
        // Restore from the backup just made (its pictures are the register's: none is added);
        // the register kept beside it goes after each run.
        const QString backupCopy =
            QDir(backupFolder).filePath(backupFileName(QDate(2026, 12, 16), source));
        std::vector<double> restores, plainRestores;
        for (int i = 0; i < runs; ++i) {
            const auto restore = [&] {
                // Declared outside the timed work so that keptPath is still at hand for the
                // removal that follows it.
                RestoreOutcome outcome;
                restores.push_back(timed([&] {
                    outcome =
                        restoreRegister(backupCopy, {source, pictures, {}}, QDate(2026, 12, 16));
                }));
                // Not timed, as cp's earlier copy is removed before cp is.
                QFile::remove(outcome.keptPath);
            };
            const auto copy = [&] {
                QFile::remove(plain);
                plainRestores.push_back(timed([&] {
                    runProcess(QStringLiteral("sh"),
                               {QStringLiteral("-c"),
                                QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""), backupCopy,
                                plain});
                }));
            };
            if (i % 2) {
                copy();
                restore();
            } else {
                restore();
                copy();
            }
        }
        const double backup = median(backups), copy = median(plainCopies);
        const double restore = median(restores), plainRestore = median(plainRestores);
        out() << QStringLiteral("register size:               %1 MB")
                     .arg(QFileInfo(source).size() / (1024.0 * 1024.0), 0, 'f', 1)
              << Qt::endl;
        out() << QStringLiteral("runs (interleaved):          %1").arg(runs) << Qt::endl;
        out() << QStringLiteral("backup, median:              ") << seconds(backup) << Qt::endl;
        out() << QStringLiteral("  register copy, median:     ") << seconds(median(snapshots))
              << Qt::endl;
        out() << QStringLiteral("  a quick check, median:     ") << seconds(median(checks))
              << Qt::endl;
        out() << QStringLiteral("cp + cp -r + sync, median:   ") << seconds(copy) << Qt::endl;
        // Above 1 the backup is the slower one: 1.50 means it takes half as long again as the
        // plain copy.
        out() << QStringLiteral("ratio backup / cp+sync:      %1").arg(backup / copy, 0, 'f', 2)
              << Qt::endl;
        out() << QStringLiteral("restore, median:             ") << seconds(restore) << Qt::endl;
        out() << QStringLiteral("cp + sync of the copy:       ") << seconds(plainRestore)
              << Qt::endl;
        out() << QStringLiteral("ratio restore / cp+sync:     %1")
                     .arg(restore / plainRestore, 0, 'f', 2)
              << Qt::endl;
    } catch (const Failure& failure) {
        out() << failure.description() << Qt::endl;
        return 1;
    }
    return 0;
}
