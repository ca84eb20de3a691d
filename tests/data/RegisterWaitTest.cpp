#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterWait.h"
#include "data/engine/Sql.h"
#include "support/TestRegister.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

using namespace brevandia;

namespace {

// Another program holding the register for `holdMs` in a write of its own, on a thread of
// its own; `taken` once it holds it.
std::thread holdRegister(const QString& path, int holdMs, std::atomic<bool>& taken)
{
    return std::thread([path, holdMs, &taken] {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                           QStringLiteral("altro-programma"));
            other.setDatabaseName(path);
            if (other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
                taken = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                QSqlQuery(other).exec(QStringLiteral("COMMIT"));
            }
            taken = true; // a failure shows as a wait that never was
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("altro-programma"));
    });
}

} // namespace

class RegisterWaitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (test::onServer())
            QSKIP("SQLite's own locks; a server keeps its writers apart itself");
    }

    // The opening waits for a register that another program holds, as long as it holds it,
    // and tells whoever asked the moment the wait begins, once an opening; a free register
    // is opened without a word.
    void openingWaitsAndTellsWhenItBegins_data()
    {
        QTest::addColumn<int>("holdMs"); // 0: nobody holds it
        QTest::addColumn<bool>("notice"); // someone asked to be told
        QTest::newRow("free, someone asking") << 0 << true;
        QTest::newRow("held a moment, someone asking") << 300 << true;
        QTest::newRow("held a moment, nobody asking") << 300 << false;
    }

    void openingWaitsAndTellsWhenItBegins()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, notice);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registro.sqlite"));
        test::TestRegister held(path);
        std::atomic<bool> taken = false;
        std::thread other;
        if (holdMs > 0) {
            other = holdRegister(path, holdMs, taken);
            while (!taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        int told = 0;
        std::optional<RegisterWaitNotice> waiting;
        if (notice)
            waiting.emplace([&told] { ++told; });
        QElapsedTimer timer;
        timer.start();
        const auto connection = RegisterConnection::open(path);
        const qint64 waited = timer.elapsed();
        waiting.reset();
        if (other.joinable())
            other.join();
        QCOMPARE(told, notice && holdMs > 0 ? 1 : 0);
        if (holdMs > 0)
            QVERIFY2(waited >= holdMs / 2, qPrintable(QString::number(waited)));

        // Told no more once the notice is gone, though the connection waits as before.
        taken = false;
        other = holdRegister(path, 100, taken);
        while (!taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCOMPARE(scalar(connection->database(), QStringLiteral("SELECT COUNT(*) FROM TabellaRend"))
                     .toInt(),
                 0);
        other.join();
        QCOMPARE(told, notice && holdMs > 0 ? 1 : 0);
    }

    // A notice stands in front of the one that was there, which is told again once it goes.
    void noticesNest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registro.sqlite"));
        test::TestRegister held(path);
        const auto connection = RegisterConnection::open(path);
        QStringList told;
        const auto waitOnce = [&] {
            std::atomic<bool> taken = false;
            std::thread other = holdRegister(path, 100, taken);
            while (!taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            scalar(connection->database(), QStringLiteral("SELECT COUNT(*) FROM TabellaRend"));
            other.join();
        };
        const RegisterWaitNotice outer([&told] { told << QStringLiteral("outer"); });
        {
            const RegisterWaitNotice inner([&told] { told << QStringLiteral("inner"); });
            waitOnce();
        }
        waitOnce();
        QCOMPARE(told, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));
    }
};

QTEST_GUILESS_MAIN(RegisterWaitTest)
#include "RegisterWaitTest.moc"
