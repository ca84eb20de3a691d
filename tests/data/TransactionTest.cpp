/*
 * Checks on SQLite registers in a temporary folder that a Transaction's rows stay only after a
 * commit, and that two connections writing to one register take turns. Each case makes its own
 * register file and opens it through RegisterConnection, so the counts start from no rows. The
 * second case runs a writer on another thread and uses a promise to start the main thread's
 * transaction only once that writer's is open. Failures on both sides are kept as text and checked
 * after the join.
 */
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

using namespace brevandia;

namespace {

qint64 riaCount(const QSqlDatabase& db)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaRIA")).toLongLong();
}

// Opens no transaction of its own: the caller's Transaction decides whether the row stays.
void addRia(const QSqlDatabase& db, const QString& number)
{
    exec(db, QStringLiteral("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES ('2026', 1, ?)"),
         {number});
}

} // namespace

class TransactionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    int registers_ = 0;

    QString newRegister()
    {
        const QString path = dir_.filePath(QStringLiteral("r%1.sqlite").arg(++registers_));
        createRegister(path);
        return path;
    }

private slots:
    void commitKeepsAndLeavingWithoutCommitUndoes()
    {
        const auto connection = RegisterConnection::open(newRegister());
        const QSqlDatabase db = connection->database();
        {
            Transaction transaction(db);
            addRia(db, QStringLiteral("kept"));
            transaction.commit();
        }
        try {
            Transaction transaction(db);
            addRia(db, QStringLiteral("undone"));
            // Leaves the block without a commit, so the Transaction destroyed during unwinding
            // must take the row back.
            throw Failure(QStringLiteral("a later step fails"));
        } catch (const Failure&) {
        }
        QCOMPARE(riaCount(db), qint64(1));
        // The connection is usable for the next transaction.
        Transaction again(db);
        addRia(db, QStringLiteral("next"));
        again.commit();
        QCOMPARE(riaCount(db), qint64(2));
    }

    // A write that reads first, while another connection holds the write lock, waits for it
    // instead of failing at once with "database is locked".
    void readThenWriteWaitsForAnotherWriter()
    {
        const QString path = newRegister();
        std::promise<void> locked;
        std::future<void> lockedNow = locked.get_future();
        QString writerFailure;
        std::thread writer([&] {
            try {
                // Opened inside the thread, since Qt lets a connection be used only from the
                // thread that created it.
                const auto connection = RegisterConnection::open(path);
                const QSqlDatabase db = connection->database();
                Transaction transaction(db);
                addRia(db, QStringLiteral("other"));
                locked.set_value();
                // Keeps the transaction open after the signal, so that the main thread meets a
                // held lock.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                transaction.commit();
            } catch (const Failure& failure) {
                writerFailure = failure.description();
                locked.set_value();
            }
        });
        lockedNow.wait();

        const auto connection = RegisterConnection::open(path);
        const QSqlDatabase db = connection->database();
        QString failure;
        try {
            Transaction transaction(db);
            // The count goes into the number stored next, so the row itself records what this
            // connection saw.
            const qint64 before = riaCount(db);
            addRia(db, QStringLiteral("mine-%1").arg(before));
            transaction.commit();
        } catch (const Failure& error) {
            failure = error.description();
        }
        // Joined before the checks: a failed QVERIFY2 returns at once, and destroying a joinable
        // thread ends the program.
        writer.join();
        QVERIFY2(writerFailure.isEmpty(), qPrintable(writerFailure));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // It read after the other's commit: it saw one row and added the second.
        QCOMPARE(scalar(db, QStringLiteral("SELECT NumRIA FROM TabellaRIA WHERE NumRIA LIKE 'mine%'"))
                     .toString(),
                 QStringLiteral("mine-1"));
        QCOMPARE(riaCount(db), qint64(2));
    }
};

QTEST_GUILESS_MAIN(TransactionTest)
#include "TransactionTest.moc"
