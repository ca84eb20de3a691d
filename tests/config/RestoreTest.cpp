#include "config/Backup.h"
#include "config/ConnectionSettings.h"
#include "config/Restore.h"
#include "data/register/JournalChain.h"
#include "data/engine/JournalTables.h"
#include "data/engine/VolunteerTriggers.h"
#include "data/tables/VolunteerRegister.h"
#include "data/engine/Dialect.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterLock.h"
#include "data/engine/RestoreMarker.h"
#include "data/engine/Snapshot.h"
#include "data/register/RegisterReplace.h"
#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"
#include "shell/FormConfigurazione.h"
#include "support/AdminRun.h"
#include "support/FakeVolumes.h"
#include "support/Files.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <chrono>
#include <future>

using namespace brevandia;

namespace {

using test::readFile;
using test::writeFile;

void addRia(QSqlDatabase db, const QString& number)
{
    QSqlQuery query(db);
    query.prepare("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES ('2026', 4, ?)");
    query.addBindValue(number);
    QVERIFY(query.exec());
}

QStringList riaNumbers(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.exec("SELECT NumRIA FROM TabellaRIA ORDER BY IDria");
    QStringList numbers;
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

QStringList riaNumbers(const QString& registerPath)
{
    auto connection = RegisterConnection::open(registerPath);
    return riaNumbers(connection->database());
}

// Files of the folder other than the register, its pictures and agg.ini: what a restore left.
QStringList leftBeside(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll("agg.ini");
    names.removeAll("registro.sqlite");
    names.removeAll("Logo.jpg");
    names.removeAll("firma.jpg");
    return names;
}

// Leaves at `journalPath` what a program killed in the middle of a write to another database
// leaves: SQLite's journal of it, with pages to play back. The database's own journal is copied
// while its transaction is open (a cache of one page makes SQLite write it out at once).
void leaveJournalOfAnotherDatabase(const QString& journalPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("altro.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "altro");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("CREATE TABLE t (v TEXT)"));
        QVERIFY(query.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 500) INSERT INTO t SELECT printf('%0200d', i) FROM n"));
        QVERIFY(query.exec("PRAGMA cache_size = 1"));
        QVERIFY(query.exec("BEGIN"));
        QVERIFY(query.exec("UPDATE t SET v = v || 'cambiato'"));
        QVERIFY(QFile::copy(path + "-journal", journalPath));
        QVERIFY(query.exec("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase("altro");
}

// A register with RIA-1 and two pictures, backed up onto a stick; then RIA-2 is added, one
// picture deleted and the other one replaced by a newer one.
struct Fixture
{
    Fixture()
    {
        addRia(folder.db(), "RIA-1");
        writeFile(folder.file("images/mezzo.jpg"), "mezzo");
        writeFile(folder.file("images/2026/ria-1.jpg"), "ria uno");
        copy = backupInto(stick.filePath("BackupRendicontazione"), source(), QDate(2026, 12, 10));
        addRia(folder.db(), "RIA-2");
        QVERIFY(QFile::remove(folder.file("images/mezzo.jpg")));
        writeFile(folder.file("images/2026/ria-1.jpg"), "ria uno, rifatta");
    }

    BackupSource source() const
    {
        return BackupSource::fromSettings(ConnectionSettings::read(folder.path()), folder.path());
    }

    QString kept() const { return folder.file("registro prima del ripristino 16-12-2026.sqlite"); }

    test::TestFolder folder;
    QTemporaryDir stick;
    QString copy;
};

// The marker a restore that was killed while it wrote the pages leaves: naming the kept file,
// with nobody holding it.
void leaveMarkerOfAKilledRestore(const QString& registerPath, const QString& keptPath)
{
    writeFile(RestoreMarker::pathFor(registerPath),
              "{\"Conservato\":\"" + QFileInfo(keptPath).fileName().toUtf8() + "\"}");
}

// SQLite's own answer, or its failure, for a register that may not open as a register at all.
QString quickCheckAnswer(const QString& registerPath)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(registerPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString answer;
    char* error = nullptr;
    const int run = sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* into, int, char** values, char**) {
            *static_cast<QString*>(into) = QString::fromUtf8(values[0]);
            return 1; // the first line says whether it is sound
        },
        &answer, &error);
    if (run != SQLITE_OK && run != SQLITE_ABORT)
        answer = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return answer;
}

// The pages of the register's schema beyond the first, or of one table: where a damage lands.
QList<qint64> pagesOf(const QString& registerPath, const QString& name)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(registerPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT pageno FROM dbstat WHERE name = ? AND pageno > 1 ORDER BY pageno",
                       -1, &query, nullptr);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(query, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    QList<qint64> pages;
    while (sqlite3_step(query) == SQLITE_ROW)
        pages << sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return pages;
}

// A file system of `kib` KiB of the test's own, mounted while the object lives; none where the
// test may not mount one (not root, a container that forbids it).
class SmallFileSystem
{
public:
    explicit SmallFileSystem(qint64 kib)
    {
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o",
                                               QStringLiteral("size=%1k").arg(kib), "tmpfs",
                                               dir_.path()}) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            QProcess::execute("umount", {dir_.path()});
    }
    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

using test::AdminRun;
using test::runAdmin;

} // namespace

class RestoreTest : public QObject
{
    Q_OBJECT

private slots:
    // The path a secretary takes: settings window, "Ripristina da una copia", the copy on the
    // stick, OK. The change made since the copy is gone from the register and kept beside it.
    void restoreFromTheSettingsWindow()
    {
        Fixture fixture;
        auto& windows = fixture.folder.windows;
        auto* settings = windows.showOrRaise<FormConfigurazione>(
            [&] { return new FormConfigurazione(fixture.folder.context); });
        QPointer<QWidget> details = windows.showOrRaise("brevandia::FormAggiorna",
                                                        [] { return new QWidget; });
        // A connection opened before, as the menu's, goes on working on the restored rows.
        auto menuConnection = RegisterConnection::open(fixture.folder.registerPath());

        test::ScriptedDialogs& dialogs = fixture.folder.dialogs;
        dialogs.chooseFile(fixture.copy);
        dialogs.answerOk();
        dialogs.answerOk();
        settings->findChild<QPushButton*>("Cmd_Ripristina")->click();

        QCOMPARE(riaNumbers(fixture.folder.registerPath()), QStringList{"RIA-1"});
        QCOMPARE(riaNumbers(menuConnection->database()), QStringList{"RIA-1"});
        QCOMPARE(riaNumbers(fixture.kept()), (QStringList{"RIA-1", "RIA-2"}));
        QCOMPARE(readFile(fixture.folder.file("images/mezzo.jpg")), "mezzo");
        QCOMPARE(readFile(fixture.folder.file("images/2026/ria-1.jpg")), "ria uno, rifatta");
        // The backup itself is never written.
        QCOMPARE(QDir(QFileInfo(fixture.copy).absolutePath()).entryList(QDir::Files),
                 QStringList{"BackupRendicontazione al 10-12-2026.sqlite"});

        const auto& shown = dialogs.shown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[1].buttons, Dialogs::Buttons::OkCancelDefaultCancel);
        QVERIFY(shown[1].text.contains(fixture.copy));
        QVERIFY(shown[1].text.contains(fixture.kept()));
        QCOMPARE(shown[2].icon, Dialogs::Icon::Information);
        QVERIFY2(shown[2].text.contains(fixture.kept()), qPrintable(shown[2].text));
        QVERIFY2(shown[2].text.contains("Immagini riportate"), qPrintable(shown[2].text));
        QTRY_VERIFY(details.isNull()); // it showed rows that are no longer there
        QVERIFY(windows.find<FormConfigurazione>());
        QCOMPARE(leftBeside(fixture.folder.path()),
                 QStringList{"registro prima del ripristino 16-12-2026.sqlite"});
        VERIFY_DIALOGS(dialogs);

        // New rows take keys after the restored ones.
        addRia(fixture.folder.db(), "RIA-3");
        QCOMPARE(riaNumbers(fixture.folder.registerPath()), (QStringList{"RIA-1", "RIA-3"}));
    }

    // The way a volunteer takes when the program says the register is damaged: the settings
    // window's Ripristina, the copy chosen, the restore confirmed; the register is the copy's.
    void restoreFromTheSettingsWindowOverADamagedRegister()
    {
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        fixture.folder.closeRegister();
        QByteArray damaged = readFile(registerPath);
        damaged.replace(0, 4096, QByteArray(4096, '\x5a'));
        writeFile(registerPath, damaged);
        auto* settings = fixture.folder.windows.showOrRaise<FormConfigurazione>(
            [&] { return new FormConfigurazione(fixture.folder.context); });
        test::ScriptedDialogs& dialogs = fixture.folder.dialogs;
        dialogs.chooseFile(fixture.copy);
        dialogs.answerOk();
        dialogs.answerOk();
        settings->findChild<QPushButton*>("Cmd_Ripristina")->click();
        QCOMPARE(riaNumbers(registerPath), QStringList{"RIA-1"});
        QCOMPARE(readFile(fixture.kept()), damaged);
        QCOMPARE(dialogs.shown().last().icon, Dialogs::Icon::Information);
        VERIFY_DIALOGS(dialogs);
    }

    void annullaRestoresNothing()
    {
        Fixture fixture;
        fixture.folder.dialogs.chooseFile(fixture.copy);
        fixture.folder.dialogs.answerCancel();
        auto* settings = fixture.folder.windows.showOrRaise<FormConfigurazione>(
            [&] { return new FormConfigurazione(fixture.folder.context); });
        settings->findChild<QPushButton*>("Cmd_Ripristina")->click();
        QCOMPARE(riaNumbers(fixture.folder.registerPath()), (QStringList{"RIA-1", "RIA-2"}));
        QCOMPARE(leftBeside(fixture.folder.path()), QStringList());
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    void refusedCopies_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a register") << "text" << "non è un registro integro";
        QTest::newRow("empty file") << "empty" << "non è un registro integro";
        QTest::newRow("damaged pages") << "pages" << "non è un registro integro";
        QTest::newRow("cut short") << "truncated" << "non è un registro integro";
        QTest::newRow("newer program's register") << "newer" << "versione più recente";
        QTest::newRow("a table missing") << "table" << "non è un registro integro";
        QTest::newRow("a column renamed") << "column" << "non è un registro integro";
        QTest::newRow("another program's database") << "foreign" << "non è un registro integro";
        QTest::newRow("the register itself") << "itself" << "è il registro stesso";
        QTest::newRow("no such file") << "missing" << "non esiste";
    }

    // A copy that cannot be restored changes nothing: register, pictures, copy, folder.
    void refusedCopies()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        Fixture fixture;
        QString copy = fixture.copy;
        QByteArray bytes = readFile(copy);
        if (damage == "text")
            bytes = "Elenco dei volontari\n";
        else if (damage == "empty")
            bytes.clear();
        else if (damage == "pages")
            bytes.replace(bytes.size() / 2, 8192, QByteArray(8192, '\x5a'));
        else if (damage == "truncated")
            bytes.truncate(bytes.size() / 2 + 100);
        if (damage == "newer" || damage == "table" || damage == "column") {
            {
                auto connection = RegisterConnection::open(copy);
                const char* change = damage == "newer" ? "PRAGMA user_version = 99"
                                     : damage == "table"
                                         ? "DROP TABLE TabellaSpese"
                                         : "ALTER TABLE TabellaSpese RENAME COLUMN Mesi TO Mese";
                QSqlQuery query(connection->database());
                QVERIFY2(query.exec(change), qPrintable(query.lastError().text()));
            }
            bytes = readFile(copy);
        } else if (damage == "foreign") {
            QFile::remove(copy);
            {
                auto db = QSqlDatabase::addDatabase("QSQLITE", "altro");
                db.setDatabaseName(copy);
                db.open();
                QSqlQuery(db).exec("CREATE TABLE Clienti (Nome TEXT)");
            }
            QSqlDatabase::removeDatabase("altro");
            bytes = readFile(copy);
        } else if (damage == "itself") {
            copy = fixture.folder.registerPath();
        } else if (damage == "missing") {
            copy = fixture.stick.filePath("nessuna.sqlite");
        } else {
            writeFile(copy, bytes);
        }
        const QByteArray registerBefore = readFile(fixture.folder.registerPath());

        try {
            restoreRegister(copy, fixture.source(), QDate(2026, 12, 16));
            QFAIL("restored");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(said), qPrintable(failure.description()));
            // The copy the user chose is named; no private file, no advice to restore a copy.
            QVERIFY2(!failure.description().contains(".ripristino") &&
                         !failure.description().contains("ripristinare l'ultima copia"),
                     qPrintable(failure.description()));
        }
        QCOMPARE(readFile(fixture.folder.registerPath()), registerBefore);
        QCOMPARE(leftBeside(fixture.folder.path()), QStringList());
        if (damage != "itself" && damage != "missing")
            QCOMPARE(readFile(copy), bytes);
        QVERIFY(!QFileInfo::exists(fixture.folder.file("images/mezzo.jpg")));
    }

    // Links in the copy's folder lead out of the copy: the pictures they reach are not the
    // copy's, and none is brought into the register's folder.
    void linksInTheCopyAreNotFollowed_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::newRow("the pictures folder") << "images";
        QTest::newRow("one picture") << "images/mezzo.jpg";
    }

    void linksInTheCopyAreNotFollowed()
    {
        QFETCH(QString, linked);
        Fixture fixture;
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath("mezzo.jpg"), "non della copia");
        const QString inCopy = QFileInfo(fixture.copy).absolutePath() + "/" + linked;
        QVERIFY(linked == "images" ? QDir(inCopy).removeRecursively() : QFile::remove(inCopy));
        QVERIFY(QFile::link(linked == "images" ? elsewhere.path() : elsewhere.filePath("mezzo.jpg"),
                            inCopy));

        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        QCOMPARE(riaNumbers(fixture.folder.registerPath()), QStringList{"RIA-1"});
        QVERIFY(!QFileInfo::exists(fixture.folder.file("images/mezzo.jpg")));
    }

    // The register's journal is the copy's, as it was, then one row of the restore itself.
    void theRestoreIsJournaled()
    {
        Fixture fixture;
        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        const auto connection = RegisterConnection::open(fixture.folder.registerPath());
        QSqlQuery query = exec(connection->database(),
                               "SELECT Tabella, Azione, Dopo FROM TabellaStorico ORDER BY ID");
        QStringList rows;
        QString after;
        while (query.next()) {
            rows << query.value(0).toString() + " " + query.value(1).toString();
            after = query.value(2).toString();
        }
        QCOMPARE(rows, (QStringList{"TabellaRIA Inserimento", "Registro Ripristino"}));
        QVERIFY2(after.contains(QFileInfo(fixture.copy).fileName()), qPrintable(after));
        QVERIFY(!firstJournalBreak(connection->database()));
    }

    // brevandia-admin restore: refused while a program has the register open, done after.
    void adminRestoreWaitsForTheRegister()
    {
        Fixture fixture;
        const QStringList args{"restore", "--config", fixture.folder.file("agg.ini"), "--from",
                               fixture.copy};
        {
            const auto lock = RegisterLock::take(fixture.folder.registerPath());
            const AdminRun refused = runAdmin(args);
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains("è già aperto"), qPrintable(refused.err));
            QCOMPARE(riaNumbers(fixture.folder.registerPath()), (QStringList{"RIA-1", "RIA-2"}));
            QCOMPARE(leftBeside(fixture.folder.path()), QStringList{"registro.sqlite.lock"});
        }
        // The command keeps the register under today's date, not the test clock's.
        const QString kept = keptRegisterPath(fixture.folder.registerPath(), QDate::currentDate());
        const AdminRun done = runAdmin(args);
        QCOMPARE(done.exitCode, 0);
        QVERIFY2(done.out.contains(kept), qPrintable(done.out));
        QCOMPARE(riaNumbers(fixture.folder.registerPath()), QStringList{"RIA-1"});
        QCOMPARE(riaNumbers(kept), (QStringList{"RIA-1", "RIA-2"}));
    }

    // A restore cut off in its commit leaves SQLite's journal of its private copy of the backup
    // beside the register: the next restore makes a new private copy, which must not take that
    // journal for its own (every restore would be refused as of a damaged copy).
    void aCutOffRestoreDoesNotBlockTheNext()
    {
        Fixture fixture;
        leaveJournalOfAnotherDatabase(fixture.folder.registerPath() + ".ripristino-journal");
        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        QCOMPARE(riaNumbers(fixture.folder.registerPath()), QStringList{"RIA-1"});
        QCOMPARE(leftBeside(fixture.folder.path()),
                 QStringList{"registro prima del ripristino 16-12-2026.sqlite"});
    }

    // The copy is read where it is and never written: its bytes and its folder stay as they
    // were. One with SQLite's journal beside it (of another database here, as a copy taken
    // while a program wrote) is read as its file holds it, the journal neither played back
    // into it nor taken along.
    void theCopyIsReadWhereItIsAndLeftAsItWas_data()
    {
        QTest::addColumn<bool>("journalBeside");
        QTest::newRow("a copy alone") << false;
        QTest::newRow("a journal beside the copy") << true;
    }
    void theCopyIsReadWhereItIsAndLeftAsItWas()
    {
        QFETCH(bool, journalBeside);
        Fixture fixture;
        if (journalBeside)
            leaveJournalOfAnotherDatabase(fixture.copy + "-journal");
        const QByteArray copyBefore = readFile(fixture.copy);
        const QString copyFolder = QFileInfo(fixture.copy).absolutePath();
        const QStringList besideBefore = QDir(copyFolder).entryList(QDir::Files | QDir::Hidden);
        auto menuConnection = RegisterConnection::open(fixture.folder.registerPath());

        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        QCOMPARE(riaNumbers(menuConnection->database()), QStringList{"RIA-1"});
        QCOMPARE(readFile(fixture.copy), copyBefore);
        QCOMPARE(QDir(copyFolder).entryList(QDir::Files | QDir::Hidden), besideBefore);
        QCOMPARE(leftBeside(fixture.folder.path()),
                 QStringList{"registro prima del ripristino 16-12-2026.sqlite"});
        QCOMPARE(riaNumbers(fixture.kept()), (QStringList{"RIA-1", "RIA-2"}));
        QCOMPARE(scalar(menuConnection->database(), "PRAGMA integrity_check").toString(), "ok");
    }

    // A copy written before the search's tables and the register of volunteers existed
    // (version 3) restores, and the register is brought up to date: tables filled from the
    // copy's rows, triggers that follow new rows, also for a connection that was open before;
    // the register of volunteers and the detail rows' key of its people are added.
    void aCopyOfAnEarlierVersionIsBroughtUpToDate()
    {
        Fixture fixture;
        {
            auto connection = RegisterConnection::open(fixture.copy);
            QSqlDatabase db = connection->database();
            Transaction earlier(db);
            SearchTables::dropTriggers(db);
            for (const QString& table : SearchTables::names())
                exec(db, QStringLiteral("DROP TABLE %1").arg(table));
            exec(db, "DROP INDEX RIAPerData");
            // Nor had it the journal, whose triggers name the detail rows' columns.
            JournalTables::dropJournaling(db);
            VolunteerTriggers::drop(db);
            exec(db, "DROP INDEX DettagliPerVolontario");
            // Version 4's summary index, without the person's key.
            exec(db, "DROP INDEX DettagliPerPeriodoENome");
            exec(db, "CREATE INDEX DettagliPerPeriodoENome ON TabellaRIAdettagli (TrimID, "
                     "CognomeNome, TotaleOre, IDria, Rimborso)");
            exec(db, "DROP TABLE TabellaVolontari");
            exec(db, "ALTER TABLE TabellaRIAdettagli DROP COLUMN IDvolontario");
            Dialect::setSchemaVersion(db, 3);
            earlier.commit();
        }
        auto menuConnection = RegisterConnection::open(fixture.folder.registerPath());

        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        addRia(menuConnection->database(), "RIA-3");

        auto connection = RegisterConnection::open(fixture.folder.registerPath());
        QSqlDatabase db = connection->database();
        QCOMPARE(scalar(db, "PRAGMA user_version").toInt(), kSchemaVersion);
        QVERIFY(Dialect::hasColumn(db, "TabellaRIAdettagli", "IDvolontario"));
        QCOMPARE(VolunteerRegister::verify(db).entries, 0);
        QCOMPARE(riaNumbers(db), (QStringList{"RIA-1", "RIA-3"}));
        QCOMPARE(scalar(db, "PRAGMA integrity_check").toString(), "ok");
        for (const char* number : {"RIA-1", "RIA-3"})
            QVERIFY2(scalar(db,
                            "SELECT count(*) FROM RicercaRIA JOIN TabellaRIA USING (IDria) "
                            "WHERE NumRIA = ?",
                            {number})
                             .toInt() > 0,
                     number);
        QCOMPARE(riaNumbers(fixture.kept()), (QStringList{"RIA-1", "RIA-2"}));
        QCOMPARE(leftBeside(fixture.folder.path()),
                 QStringList{"registro prima del ripristino 16-12-2026.sqlite"});
    }

    // A copy of version 7 holds the volunteers' entries and not the table of each person's
    // latest one: once restored, the register has it filled from the copy's entries, and it
    // follows the entries written after.
    void aCopyOfVersion7GetsEachVolunteersLatestEntry()
    {
        Fixture fixture;
        qint64 rossi = 0;
        {
            auto connection = RegisterConnection::open(fixture.copy);
            QSqlDatabase db = connection->database();
            VolunteerFacts facts;
            facts.surname = QStringLiteral("Rossi");
            facts.name = QStringLiteral("Mario");
            facts.serviceBegan = QDate(2024, 1, 1);
            rossi = VolunteerRegister::enrol(db, facts);
            facts.surname = QStringLiteral("Bianchi");
            VolunteerRegister::enrol(db, facts);
            VolunteerRegister::endService(db, rossi, QDate(2025, 6, 30), QString());
            Transaction earlier(db);
            exec(db, "DROP TRIGGER VolontariAttualiDopoVoce");
            exec(db, "DROP TABLE VolontariAttuali");
            Dialect::setSchemaVersion(db, 7);
            earlier.commit();
        }
        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        auto connection = RegisterConnection::open(fixture.folder.registerPath());
        QSqlDatabase db = connection->database();
        QCOMPARE(scalar(db, "PRAGMA user_version").toInt(), kSchemaVersion);
        const auto latest = [&] {
            QSqlQuery query = exec(db, "SELECT IDvolontario, UltimaVoce FROM VolontariAttuali "
                                       "ORDER BY IDvolontario");
            QStringList rows;
            while (query.next())
                rows << query.value(0).toString() + QChar(' ') + query.value(1).toString();
            return rows;
        };
        QCOMPARE(latest(), (QStringList{"1 3", "2 2"}));
        QCOMPARE(VolunteerRegister::matchingName(db, "rossi mario").first().facts.serviceEnded,
                 QDate(2025, 6, 30));
        VolunteerFacts corrected = VolunteerRegister::find(db, 2)->facts;
        corrected.note = QStringLiteral("caposquadra");
        VolunteerRegister::correct(db, 2, corrected);
        QCOMPARE(latest(), (QStringList{"1 3", "2 4"}));
    }

    // A restore killed while the copy's pages went into the register (written without SQLite's
    // journal) leaves it half written: the next opening puts the kept register back, whatever
    // the pages written so far, even all of them with the marker still there.
    void aRestoreCutOffInItsPagesIsUndoneByTheNextOpening_data()
    {
        QTest::addColumn<QString>("written");
        QTest::newRow("no page yet") << "none";
        QTest::newRow("the first page, its header the copy's") << "first";
        QTest::newRow("half of the pages") << "half";
        QTest::newRow("a header naming more pages than the file holds") << "short";
        QTest::newRow("every page") << "all";
    }

    void aRestoreCutOffInItsPagesIsUndoneByTheNextOpening()
    {
        QFETCH(QString, written);
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        writeSnapshot(registerPath, fixture.kept(), SnapshotCheck::FlushOnly);
        const QByteArray before = readFile(registerPath);
        const QByteArray copy = readFile(fixture.copy);
        QByteArray now = before;
        if (written == "first")
            now.replace(0, 4096, copy.left(4096));
        else if (written == "half" || written == "short")
            now.replace(0, copy.size() / 2, copy.left(copy.size() / 2));
        else if (written == "all")
            now = copy;
        if (written == "short")
            now.truncate(copy.size() / 2);
        writeFile(registerPath, now);
        leaveMarkerOfAKilledRestore(registerPath, fixture.kept());

        QCOMPARE(riaNumbers(registerPath), (QStringList{"RIA-1", "RIA-2"}));
        QCOMPARE(readFile(registerPath).size(), before.size());
        QCOMPARE(quickCheckAnswer(registerPath), QStringLiteral("ok"));
        QCOMPARE(leftBeside(fixture.folder.path()),
                 QStringList{"registro prima del ripristino 16-12-2026.sqlite"});
        // The way back stays as it was, for the user to find.
        QCOMPARE(readFile(fixture.kept()), before);
        // A later restore goes as any other.
        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        QCOMPARE(riaNumbers(registerPath), QStringList{"RIA-1"});
    }

    // A marker whose kept file is gone cannot be finished: the register is not opened as if it
    // were sound, and the user is told what is missing.
    void aCutOffRestoreWithoutItsKeptFileIsTold()
    {
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        leaveMarkerOfAKilledRestore(registerPath, fixture.kept());
        try {
            RegisterConnection::open(registerPath);
            QFAIL("opened");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains("si è interrotto") &&
                         failure.description().contains(QDir::toNativeSeparators(fixture.kept())),
                     qPrintable(failure.description()));
        }
        QVERIFY(QFileInfo::exists(RestoreMarker::pathFor(registerPath)));
    }

    // The marker of a restore still running is no cut-off one: an opening waits for it to end
    // and then puts nothing back.
    void aRunningRestoreIsWaitedForNotUndone()
    {
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        writeSnapshot(registerPath, fixture.kept(), SnapshotCheck::FlushOnly);
        addRia(fixture.folder.db(), "RIA-3"); // put back, the kept file would lose it
        RestoreMarker marker(registerPath, fixture.kept());
        std::future<bool> opening =
            std::async(std::launch::async, [&] { return finishInterruptedRestore(registerPath); });
        QCOMPARE(opening.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        marker.remove();
        QCOMPARE(opening.get(), false);
        QCOMPARE(riaNumbers(registerPath), (QStringList{"RIA-1", "RIA-2", "RIA-3"}));
        QVERIFY(!QFileInfo::exists(RestoreMarker::pathFor(registerPath)));
    }

    // The pages go in without SQLite's journal only while the register is the file kept beside
    // it with the copy's page layout: one written since (its change counter moved), or a copy
    // of another page size, goes through the journal, no marker.
    void onlyTheKeptRegisterTakesTheCopyWithoutTheJournal_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("withoutJournal");
        QTest::newRow("as kept") << "none" << true;
        QTest::newRow("written since") << "write" << false;
        QTest::newRow("a copy of another page size") << "page size" << false;
    }

    void onlyTheKeptRegisterTakesTheCopyWithoutTheJournal()
    {
        QFETCH(QString, change);
        QFETCH(bool, withoutJournal);
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        writeSnapshot(registerPath, fixture.kept(), SnapshotCheck::FlushOnly);
        if (change == "page size") {
            auto copy = QSqlDatabase::addDatabase("QSQLITE", "pagine");
            copy.setDatabaseName(fixture.copy);
            QVERIFY(copy.open());
            QVERIFY(QSqlQuery(copy).exec("PRAGMA page_size = 8192"));
            QVERIFY(QSqlQuery(copy).exec("VACUUM"));
            copy.close();
            copy = QSqlDatabase();
            QSqlDatabase::removeDatabase("pagine");
        }
        auto connection = RegisterConnection::open(registerPath);
        if (change == "write")
            addRia(connection->database(), "RIA-3");
        const RegisterSource source(fixture.copy);
        std::unique_ptr<RestoreMarker> marker =
            replaceRegisterPages(connection->database(), source, fixture.kept(),
                                 [] { return QStringList(); });
        QCOMPARE(bool(marker), withoutJournal);
        QCOMPARE(QFileInfo::exists(RestoreMarker::pathFor(registerPath)), withoutJournal);
        requireSamePages(connection->database(), source);
        finishReplacement(connection->database(), std::move(marker));
        QVERIFY(!QFileInfo::exists(RestoreMarker::pathFor(registerPath)));
        QCOMPARE(riaNumbers(connection->database()), QStringList{"RIA-1"});
        QCOMPARE(scalar(connection->database(), "PRAGMA journal_mode").toString(),
                 QStringLiteral("delete"));
        QCOMPARE(quickCheckAnswer(registerPath), QStringLiteral("ok"));
    }

    // A connection open before the restore, with a statement prepared, reads the restored rows
    // and writes into them soundly: nothing it held in memory of the old file is used.
    void aConnectionOpenBeforeTheRestoreGoesOnSoundly()
    {
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        auto before = RegisterConnection::open(registerPath);
        QSqlQuery prepared(before->database());
        QVERIFY(prepared.prepare("SELECT NumRIA FROM TabellaRIA ORDER BY IDria"));
        QVERIFY(prepared.exec());
        QVERIFY(prepared.next());
        prepared.finish();

        restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));

        QVERIFY(prepared.exec());
        QStringList numbers;
        while (prepared.next())
            numbers << prepared.value(0).toString();
        QCOMPARE(numbers, QStringList{"RIA-1"});
        prepared.finish();
        addRia(before->database(), "RIA-9");
        QCOMPARE(riaNumbers(registerPath), (QStringList{"RIA-1", "RIA-9"}));
        QCOMPARE(scalar(before->database(), "PRAGMA integrity_check").toString(),
                 QStringLiteral("ok"));
    }

    // A copy larger than the register, on a disk with room for the kept register but not for
    // the register to grow: the pages that went in are written over with the kept register,
    // which fits where it was, and the user is told of the space.
    void aDiskThatFillsWhileThePagesGoInLeavesTheRegisterAsItWas()
    {
        Fixture fixture;
        {
            auto copy = RegisterConnection::open(fixture.copy);
            QSqlQuery fill(copy->database());
            QVERIFY(fill.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 3000) INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) "
                              "SELECT '2026', 4, printf('X-%0300d', i) FROM n"));
        }
        const qint64 registerSize = QFileInfo(fixture.folder.registerPath()).size();
        const qint64 copySize = QFileInfo(fixture.copy).size();
        QVERIFY(copySize > registerSize + 256 * 1024);
        SmallFileSystem disk((2 * registerSize + (copySize - registerSize) / 2) / 1024);
        if (!disk.mounted())
            QSKIP("no small file system can be mounted here");
        const QString registerPath = disk.filePath("registro.sqlite");
        QVERIFY(QFile::copy(fixture.folder.registerPath(), registerPath));
        const QByteArray before = readFile(registerPath);

        try {
            restoreRegister(fixture.copy, {registerPath, disk.filePath("images"), {}},
                            QDate(2026, 12, 16));
            QFAIL("restored");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains("spazio"), qPrintable(failure.description()));
        }
        QCOMPARE(riaNumbers(registerPath), (QStringList{"RIA-1", "RIA-2"}));
        QCOMPARE(quickCheckAnswer(registerPath), QStringLiteral("ok"));
        QVERIFY(!QFileInfo::exists(RestoreMarker::pathFor(registerPath)));
    }

    // A register with a damaged page (one that still opens) is what one restores over: it is
    // kept byte for byte, not refused.
    // Wherever the damage lies, even where the register's schema is kept (so that it no longer
    // opens as a register) or on its first page (so that SQLite takes it for no database at
    // all), the copy replaces it and the damaged file is kept as it was.
    void aDamagedRegisterIsRestoredOverAndKeptAsItWas_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("a table's page") << "TabellaRIAdettagli";
        QTest::newRow("a page of the schema") << "sqlite_schema";
        QTest::newRow("the first page") << "";
    }

    void aDamagedRegisterIsRestoredOverAndKeptAsItWas()
    {
        QFETCH(QString, where);
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        const QList<qint64> pages =
            where.isEmpty() ? QList<qint64>{1} : pagesOf(registerPath, where);
        QVERIFY(!pages.isEmpty());
        fixture.folder.closeRegister();
        QByteArray damaged = readFile(registerPath);
        damaged.replace((pages.last() - 1) * 4096, 4096, QByteArray(4096, '\x5a'));
        writeFile(registerPath, damaged);
        QVERIFY(quickCheckAnswer(registerPath) != QStringLiteral("ok"));

        const RestoreOutcome outcome =
            restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        QCOMPARE(riaNumbers(registerPath), QStringList{"RIA-1"});
        QCOMPARE(quickCheckAnswer(registerPath), QStringLiteral("ok"));
        QCOMPARE(readFile(outcome.keptPath), damaged);
        const auto connection = RegisterConnection::open(registerPath);
        QCOMPARE(
            scalar(connection->database(),
                   "SELECT Tabella || ' ' || Azione FROM TabellaStorico ORDER BY ID DESC LIMIT 1")
                .toString(),
            QStringLiteral("Registro Ripristino"));
        QVERIFY(!firstJournalBreak(connection->database()));
    }

    // A register whose first page is damaged, with the journal of a write cut off beside it.
    // A journal SQLite wrote its header into (the write had begun to change the file) is
    // played back when the register is first opened, as it must be: that mends the first page,
    // and the restore goes on as over any register. One never made so is kept with the
    // damaged file, never left beside the copy that replaces it.
    void aJournalBesideADamagedRegister_data()
    {
        QTest::addColumn<bool>("hot");
        QTest::newRow("played back first") << true;
        QTest::newRow("kept with the file") << false;
    }

    void aJournalBesideADamagedRegister()
    {
        QFETCH(bool, hot);
        Fixture fixture;
        const QString registerPath = fixture.folder.registerPath();
        fixture.folder.closeRegister();
        // A writer killed in the middle of its transaction leaves SQLite's journal; with a
        // cache of two pages it spills into the file, and the journal's header is written.
        QProcess writer;
        writer.start("sqlite3", {registerPath});
        QVERIFY(writer.waitForStarted());
        writer.write(QByteArray("PRAGMA journal_mode=DELETE;\n") +
                     (hot ? "PRAGMA cache_size=2;\n" : "") +
                     "BEGIN;\nCREATE TABLE Zavorra (x);\n"
                     "INSERT INTO Zavorra VALUES (randomblob(200000));\n.shell kill -9 $PPID\n");
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished(30000));
        const QString journal = registerPath + "-journal";
        const QByteArray journalBytes = readFile(journal);
        QCOMPARE(journalBytes.startsWith(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8)), hot);
        QByteArray damaged = readFile(registerPath);
        damaged.replace(0, 4096, QByteArray(4096, '\x5a'));
        writeFile(registerPath, damaged);

        const RestoreOutcome outcome =
            restoreRegister(fixture.copy, fixture.source(), QDate(2026, 12, 16));
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(riaNumbers(registerPath), QStringList{"RIA-1"});
        QCOMPARE(quickCheckAnswer(registerPath), QStringLiteral("ok"));
        if (hot) {
            QCOMPARE(riaNumbers(outcome.keptPath), (QStringList{"RIA-1", "RIA-2"}));
        } else {
            QCOMPARE(readFile(outcome.keptPath), damaged);
            QCOMPARE(readFile(outcome.keptPath + "-journal"), journalBytes);
        }
    }

    void keptNamesNeverReplaceOneAnother()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("registro.sqlite");
        QCOMPARE(keptRegisterPath(path, QDate(2026, 3, 5)),
                 folder.filePath("registro prima del ripristino 05-03-2026.sqlite"));
        writeFile(folder.filePath("registro prima del ripristino 05-03-2026.sqlite"), "x");
        writeFile(folder.filePath("registro prima del ripristino 05-03-2026 (2).sqlite"), "x");
        QCOMPARE(keptRegisterPath(path, QDate(2026, 3, 5)),
                 folder.filePath("registro prima del ripristino 05-03-2026 (3).sqlite"));
    }
};

QTEST_MAIN(RestoreTest)
#include "RestoreTest.moc"
