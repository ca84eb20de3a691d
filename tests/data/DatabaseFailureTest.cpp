/*
 * Checks that a database failure becomes a classified problem and an Italian message for the user.
 * Server errors are built by hand as QSqlError values, while SQLite errors are provoked on real
 * temporary register files and carried back by Connection::write(). Both kinds go through
 * databaseFailureText(), and databaseProblem() gives the class that is compared. The last pair of
 * methods instead prepares whole files and passes them to requireRegister(), whose refusal arrives
 * as a thrown Failure. In each pair the _data method names the way to fail and the fragments
 * expected, and the test acts it out.
 */
#include "data/engine/JournalTables.h"
#include "data/engine/DatabaseFailure.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <unistd.h>

using namespace brevandia;

namespace {

// The "newer version" case below writes 99 as the file's version, so this must stay under 99 for
// that case to mean anything.
constexpr int kKnownVersion = kSchemaVersion;

// A connection of its own to `path`, with a short wait for a busy file.
class Connection
{
public:
    // Qt keeps connections in a registry by name, and adding a name already in use replaces the
    // earlier connection. The counter gives failure-1, failure-2 and so on, so two connections to
    // the same path can be open at once, as the locking cases need.
    Connection(const QString& path, const QString& options = QString())
        : name_(QStringLiteral("failure-%1").arg(++count_))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        // Options are joined by semicolons: with a read-only option the string becomes
        // "QSQLITE_BUSY_TIMEOUT=200;QSQLITE_OPEN_READONLY". The 200 ms wait makes a locked file
        // report its error quickly; the driver's own default is several seconds.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200") +
                             (options.isEmpty() ? QString() : QStringLiteral(";") + options));
        // Writes are journaled: the connection gets what the journal's triggers call.
        if (db.open())
            JournalTables::startSession(db);
    }
    // Closing also ends a transaction left open, so a holder's BEGIN EXCLUSIVE lasts exactly as
    // long as its Connection.
    ~Connection()
    {
        // The handle is a temporary that is gone at the end of this statement. Qt wants no handle
        // or query left when the name is removed, so queries on a Connection must be declared
        // after it and die first.
        database().close();
        QSqlDatabase::removeDatabase(name_);
    }
    // With false the lookup does not try to open the connection again: one that failed to open
    // stays closed, and write() then returns an error.
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

    // The error of a plain write of the association's note, or no error.
    QSqlError write() const
    {
        // Either step may fail: SQLite needs the schema to compile the statement, so a locked file
        // can already be refused in prepare(). The caller gets the error of whichever step failed,
        // and a default QSqlError, whose isValid() is false, when the write went through.
        QSqlQuery query(database());
        if (!query.prepare(QStringLiteral("UPDATE TabellaAssociazione SET Note = ? WHERE ID = 1")))
            return query.lastError();
        query.addBindValue(QStringLiteral("nota"));
        return query.exec() ? QSqlError() : query.lastError();
    }

private:
    // Shared by all Connection objects, and raised before use, so the first name ends in 1.
    static inline int count_ = 0;
    QString name_;
};

bool runsAsRoot()
{
    return ::geteuid() == 0; // file permissions do not stop root
}

// Runs the step and turns a Failure into its description; an empty result stands for a step that
// did not throw one. Exceptions of other types pass through and fail the test.
QString failureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Failure& failure) {
        return failure.description();
    }
    return QString();
}

} // namespace

// The register files of most cases share one temporary folder, deleted with this object. Each case
// names its file after its data row, so it does not meet a file that another case has locked or
// damaged.
class DatabaseFailureTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    QString freshRegister(const QString& name)
    {
        const QString path = dir_.filePath(name);
        createRegister(path);
        return path;
    }

private slots:
    // Each way a write can fail on a real register file, and what the user reads then.
    // A server's failures by their SQLSTATE, or by the words of a connection that failed
    // before any statement (in English or Italian).
    void serverProblemsAreNamed_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("problem");
        // The enum travels as an int, which QFETCH can read without registering DatabaseProblem as
        // a metatype.
        const auto row = [](const char* name, const char* code, const char* words, DatabaseProblem p) {
            QTest::newRow(name) << QString::fromLatin1(code) << QString::fromUtf8(words) << int(p);
        };
        row("connection lost", "08006", "server closed the connection", DatabaseProblem::ServerUnreachable);
        row("server shut down", "57P01", "terminating connection", DatabaseProblem::ServerUnreachable);
        row("password refused", "28P01", "", DatabaseProblem::Credentials);
        row("database missing", "3D000", "", DatabaseProblem::DatabaseMissing);
        row("lock wait ended", "55P03", "canceling statement due to lock timeout", DatabaseProblem::Busy);
        row("deadlock", "40P01", "", DatabaseProblem::Busy);
        row("no write permission", "42501", "permission denied", DatabaseProblem::ReadOnly);
        row("disk full", "53100", "", DatabaseProblem::DiskFull);
        // None of the message checks applies to Other: this row tests the classification by code
        // and the absence of the password.
        row("unique key", "23505", "duplicate key", DatabaseProblem::Other);
        // From here on the rows have no SQLSTATE, so the words are all there is to go by. The test
        // does not compare databaseProblem() for them; the opening or a fragment of the message
        // shows which problem was recognised.
        row("socket missing", "", "connection to server on socket \"/x/.s.PGSQL.5432\" failed: "
            "No such file or directory", DatabaseProblem::ServerUnreachable);
        row("cut off during a statement", "", "server closed the connection unexpectedly\n\t"
            "This probably means the server terminated abnormally", DatabaseProblem::ServerUnreachable);
        row("cut off before the statement", "", "no connection to the server",
            DatabaseProblem::ServerUnreachable);
        row("host unknown", "", "could not translate host name \"srv\" to address",
            DatabaseProblem::ServerUnreachable);
        row("wrong password", "", "FATAL:  password authentication failed for user \"u\"",
            DatabaseProblem::Credentials);
        row("wrong password, Italian", "", "FATALE:  autenticazione con password fallita per l'utente \"u\"",
            DatabaseProblem::Credentials);
        row("unknown user", "", "FATAL:  role \"u\" does not exist", DatabaseProblem::Credentials);
        row("no database", "", "FATAL:  database \"registro\" does not exist",
            DatabaseProblem::DatabaseMissing);
        row("no database, Italian", "", "FATALE:  il database \"registro\" non esiste",
            DatabaseProblem::DatabaseMissing);
    }

    void serverProblemsAreNamed()
    {
        QFETCH(QString, code);
        QFETCH(QString, words);
        QFETCH(int, problem);
        // The words go in as the database's text and the code as the native error code, the two
        // places a real driver error would carry them.
        const QSqlError error(QStringLiteral("Unable to connect"), words,
                              QSqlError::ConnectionError, code);
        // The port, database, user and password are all distinctive, so the checks below can tell
        // which of them reached the message.
        const RegisterAddress server =
            RegisterAddress::postgres("srv:5433", "registro", "u", "Segreto#42");
        const QString text = databaseFailureText(error, server);
        if (!code.isEmpty())
            QCOMPARE(int(databaseProblem(error)), problem);
        // Checked for every row: whatever the failure, the password of the address must not appear
        // in the text shown to the user.
        QVERIFY(!text.contains(QStringLiteral("Segreto")));
        if (problem == int(DatabaseProblem::ServerUnreachable))
            QVERIFY2(text.startsWith(QStringLiteral("Il server del registro (srv:5433) non risponde")),
                     qPrintable(text));
        if (problem == int(DatabaseProblem::Credentials))
            QVERIFY2(text.contains(QStringLiteral("ha rifiutato l'utente \"u\"")), qPrintable(text));
        if (problem == int(DatabaseProblem::DatabaseMissing))
            QVERIFY2(text.contains(QStringLiteral("non esiste il database \"registro\"")), qPrintable(text));
    }

    void writeFailuresAreExplainedInItalian_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("says");
        QTest::newRow("locked by another program")
            << "locked" << int(DatabaseProblem::Busy) << "è occupato da un altro programma";
        QTest::newRow("read-only file") << "read-only file" << int(DatabaseProblem::ReadOnly)
                                        << "non si può modificare";
        QTest::newRow("journal cannot be created beside it")
            << "journal blocked" << int(DatabaseProblem::CannotOpen)
            << "non si possono creare file";
        QTest::newRow("disk full") << "full" << int(DatabaseProblem::DiskFull)
                                   << "Il disco che contiene il registro è pieno";
    }

    void writeFailuresAreExplainedInItalian()
    {
        QFETCH(QString, how);
        QFETCH(int, problem);
        QFETCH(QString, says);
        // The data tag becomes the file name, for example "disk full.db"; the "how" column picks
        // the branch below.
        const QString path = freshRegister(QString(QTest::currentDataTag()) + ".db");
        QSqlError error;
        if (how == "locked") {
            // The holder stays alive to the end of this branch, so its exclusive lock is still
            // there when the second connection tries to write.
            Connection holder(path);
            QSqlQuery(holder.database()).exec(QStringLiteral("BEGIN EXCLUSIVE"));
            // The holder's own write must succeed inside its transaction. It shows that the
            // register is writable, so that the error of the next line comes from the lock.
            QVERIFY(!holder.write().isValid());
            error = Connection(path).write();
        } else if (how == "read-only file") {
            // The file is opened read-only by the driver rather than stripped of its permissions,
            // so this case also works for root.
            error = Connection(path, QStringLiteral("QSQLITE_OPEN_READONLY")).write();
        } else if (how == "journal blocked") {
            // What a folder without write permission does, even to root: the journal beside
            // the register cannot be created (its name leads into a folder that is not there).
            QVERIFY(QFile::link(dir_.filePath("manca/giornale"), path + "-journal"));
            error = Connection(path).write();
        } else if (how == "full") {
            // The disk is not really filled. The page limit is set to the present page count, so
            // the file cannot grow, and 200000 characters would need about 49 pages of 4096 bytes.
            // The limit belongs to this connection and is not stored in the file, so the same
            // connection must do the write.
            Connection full(path);
            QSqlQuery pages(full.database());
            QVERIFY(pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next());
            QSqlQuery(full.database())
                .exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt()));
            QSqlQuery grow(full.database());
            grow.prepare(QStringLiteral("UPDATE TabellaAssociazione SET Note = ? WHERE ID = 1"));
            grow.addBindValue(QString(200000, QChar('x')));
            QVERIFY(!grow.exec());
            error = grow.lastError();
        }
        // This also catches a "how" that matches no branch, since the error then stays invalid.
        QVERIFY2(error.isValid(), "the write should have failed");
        QVERIFY2(int(databaseProblem(error)) == problem,
                 qPrintable(error.nativeErrorCode() + ": " + error.text()));
        const QString text = databaseFailureText(error, path);
        QVERIFY2(text.contains(says), qPrintable(text));
        // The driver's words come last, on a line of their own, never as the message.
        QVERIFY2(text.endsWith(QStringLiteral("\n\nDettaglio tecnico: ") + error.text().trimmed()),
                 qPrintable(text));
        QVERIFY(!text.startsWith(error.text()));
    }

    // Real permissions, where the test can feel them (not as root).
    void readOnlyFileAndFolder_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }

    // Uses a folder of its own, so that taking away write permission does not touch the files of
    // other cases.
    void readOnlyFileAndFolder()
    {
        QFETCH(bool, folder);
        if (runsAsRoot())
            QSKIP("permissions do not stop root");
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("registro.db"));
        createRegister(path);
        const QString locked = folder ? own.path() : path;
        const QFile::Permissions before = QFile::permissions(locked);
        // Reading and entering stay allowed, so the register can still be reached inside a locked
        // folder; what is missing is the right to write.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup);
        const QSqlError error = Connection(path).write();
        // Permissions come back before the first check. A failed QVERIFY returns at once, and a
        // folder still locked could not be emptied when the temporary folder is removed.
        QFile::setPermissions(locked, before);
        QVERIFY(error.isValid());
        const DatabaseProblem problem = databaseProblem(error);
        // Two classes are accepted: SQLite reports a file it may not write as read-only, but a
        // folder where it cannot create its journal as a failure to open.
        QVERIFY2(problem == DatabaseProblem::ReadOnly || problem == DatabaseProblem::CannotOpen,
                 qPrintable(error.text()));
    }

    // What opening a file finds before the windows use it.
    void registerCheckOnOpening_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("says"); // empty: the register is accepted
        QTest::newRow("sound register") << "sound" << QString();
        QTest::newRow("not a database") << "garbage"
                                        << "non è un registro di Brevandia oppure è danneggiato";
        QTest::newRow("cut short") << "truncated"
                                   << "non è un registro di Brevandia oppure è danneggiato";
        // The full stop is part of the fragment: it tells this message from the one for damaged
        // files, which goes on with "oppure è danneggiato" after the same words.
        QTest::newRow("another program's database") << "foreign" << "non è un registro di Brevandia.";
        QTest::newRow("newer version") << "newer" << "versione più recente di Brevandia";
        QTest::newRow("locked while opening") << "locked" << "è occupato da un altro programma";
    }

    void registerCheckOnOpening()
    {
        QFETCH(QString, how);
        QFETCH(QString, says);
        const QString path = dir_.filePath(QString(QTest::currentDataTag()) + ".db");
        // These two must not start as registers. Garbage is 8192 equal bytes; the foreign file is
        // left empty, which SQLite takes as a new database, and gets its table further down.
        if (how == "garbage" || how == "foreign") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (how == "garbage")
                file.write(QByteArray(8192, 'k'));
        } else {
            createRegister(path);
        }
        if (how == "truncated") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray head = file.read(4096);
            head.replace(0, 16, QByteArray(16, 'x')); // the header no longer says SQLite
            file.seek(0);
            file.write(head);
            file.resize(4096);
        }
        // The writer closes at the end of this block, so the version is on file before the
        // register is opened for the check.
        if (how == "newer") {
            Connection writer(path);
            QVERIFY(QSqlQuery(writer.database()).exec(QStringLiteral("PRAGMA user_version = 99")));
        }
        // Declared outside the block so that the lock outlives it; a plain local inside the "if"
        // would close, and release the file, before requireRegister() runs.
        std::optional<Connection> holder;
        if (how == "locked") {
            holder.emplace(path);
            QVERIFY(QSqlQuery(holder->database()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(!holder->write().isValid());
        }
        if (how == "foreign") {
            Connection other(path);
            QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("CREATE TABLE t (x)")));
        }
        // SQLite reads the file when a statement first needs it, so even a file of garbage can be
        // opened here, and it falls to requireRegister() to refuse it.
        Connection connection(path);
        const QString text = failureOf([&] { requireRegister(connection.database(), path, kKnownVersion); });
        if (says.isEmpty())
            QCOMPARE(text, QString());
        else
            QVERIFY2(text.contains(says), qPrintable(text));
        // A refusal must also name the file, with the separators of the platform.
        if (!says.isEmpty())
            QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(DatabaseFailureTest)
#include "DatabaseFailureTest.moc"
