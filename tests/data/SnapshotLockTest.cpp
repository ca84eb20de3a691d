// A register copied while another program writes to it: the copy must keep SQLite's lock for
// its whole length, so every copy holds whole transactions and passes the checks.
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Snapshot.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace brevandia;

namespace {

// The child process runs the writer when this names the register.
const char* const kWriterVariable = "BREVANDIA_SNAPSHOT_TEST_WRITER";
constexpr int kBatch = 100;

QString stopFileOf(const QString& registerPath)
{
    return registerPath + QStringLiteral(".basta");
}

// Commits batches of kBatch rows, one right after the other, each batch numbered in AnnoRIA, until the stop file appears.
int runWriter(const QString& registerPath)
{
    try {
        const std::unique_ptr<RegisterConnection> connection =
            RegisterConnection::open(registerPath);
        QSqlDatabase db = connection->database();
        const QString padding(300, QChar('x')); // rows large enough for commits to take time
        for (int batch = 0; !QFileInfo::exists(stopFileOf(registerPath)); ++batch) {
            exec(db, QStringLiteral("BEGIN IMMEDIATE"));
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES (?, 1, ?)"));
            for (int row = 0; row < kBatch; ++row) {
                insert.addBindValue(QString::number(batch));
                insert.addBindValue(padding + QString::number(row));
                if (!insert.exec())
                    throw Failure(QStringLiteral("insert"));
            }
            exec(db, QStringLiteral("COMMIT"));
            // A pause as a person's typing makes: without one, readers waiting for their turn
            // (SQLite retries after growing sleeps) could wait for seconds.
            QThread::msleep(10);
        }
    } catch (const Failure& failure) {
        QTextStream(stderr) << failure.description() << Qt::endl;
        return 1;
    }
    return 0;
}

int committedBatches(const QString& registerPath)
{
    const std::unique_ptr<RegisterConnection> connection = RegisterConnection::open(registerPath);
    return scalar(connection->database(),
                  QStringLiteral("SELECT COUNT(DISTINCT AnnoRIA) FROM TabellaRIA"))
        .toInt();
}

// What is wrong with a copy: a batch not whole.
QStringList brokenBatches(const QString& copyPath)
{
    const std::unique_ptr<RegisterConnection> connection = RegisterConnection::open(copyPath);
    QSqlQuery query = exec(connection->database(),
                           QStringLiteral("SELECT AnnoRIA, COUNT(*) FROM TabellaRIA "
                                          "GROUP BY AnnoRIA HAVING COUNT(*) <> ?"),
                           {kBatch});
    QStringList problems;
    while (query.next())
        problems << QStringLiteral("%1: batch %2 has %3 rows")
                        .arg(copyPath, query.value(0).toString(), query.value(1).toString());
    return problems;
}

} // namespace

class SnapshotLockTest : public QObject
{
    Q_OBJECT

private slots:
    // Another program commits batches all the while ten copies are taken: every copy is made,
    // passes the integrity check and holds whole batches only.
    void copiesWhileAnotherProgramWrites()
    {
        QTemporaryDir dir;
        const QString registerPath = dir.filePath(QStringLiteral("registro.sqlite"));
        createRegister(registerPath);
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kWriterVariable), registerPath);
        writer.setProcessEnvironment(environment);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForStarted());
        const auto stopWriter = qScopeGuard([&] {
            QFile stop(stopFileOf(registerPath));
            stop.open(QIODevice::WriteOnly);
            stop.close();
            if (!writer.waitForFinished(60000))
                writer.kill();
        });
        // A register of a few megabytes: a copy takes long enough for commits to come between.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(registerPath).size() > 4 * 1024 * 1024, 60000);

        QStringList problems;
        for (int i = 1; i <= 10; ++i) {
            const int before = committedBatches(registerPath);
            QTRY_VERIFY_WITH_TIMEOUT(committedBatches(registerPath) > before, 30000);
            const QString copy = dir.filePath(QStringLiteral("copia-%1.sqlite").arg(i));
            try {
                writeSnapshot(registerPath, copy);
                checkIntegrity(copy);
                problems << brokenBatches(copy);
                if (committedBatches(copy) < before)
                    problems << copy + QStringLiteral(": misses committed batches");
            } catch (const Failure& failure) {
                problems << failure.description();
            }
        }
        QCOMPARE(writer.state(), QProcess::Running);
        QCOMPARE(problems, QStringList());
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString writerFor = qEnvironmentVariable(kWriterVariable);
    if (!writerFor.isEmpty())
        return runWriter(writerFor);
    SnapshotLockTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "SnapshotLockTest.moc"
