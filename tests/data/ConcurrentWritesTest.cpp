// Two computers writing the same period at the same moment, as two connections in two threads
// on the register of the run's engine: no row is lost, none lands outside its period, and what
// one refuses it says.
#include "data/tables/ExpenseTable.h"
#include "data/tables/PeriodTable.h"
#include "data/register/RegisterCheck.h"
#include "data/engine/RegisterConnection.h"
#include "data/tables/RiaDetailsTable.h"
#include "data/tables/RiaTable.h"
#include "data/tables/VolunteerRegister.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"
#include "support/TestRegister.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

using namespace brevandia;

namespace {

constexpr int kRounds = 40;

struct Outcome
{
    int done = 0;
    QStringList refused;
    QString broken; // anything but a Failure
};

// Runs `write` kRounds times on a connection of its own, in a thread of its own.
std::thread writer(const RegisterAddress& address, Outcome& outcome, std::atomic<bool>& start,
                   const std::function<void(const QSqlDatabase&, int)>& write)
{
    return std::thread([&address, &outcome, &start, write] {
        try {
            const auto connection = RegisterConnection::open(address);
            while (!start.load())
                std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                try {
                    write(connection->database(), round);
                    ++outcome.done;
                } catch (const Failure& failure) {
                    outcome.refused << failure.description();
                }
            }
        } catch (const std::exception& error) {
            outcome.broken = QString::fromUtf8(error.what());
        }
    });
}

qint64 count(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    return scalar(db, sql, values).toLongLong();
}

} // namespace

class ConcurrentWritesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    int registers_ = 0;
    QString nextPath() { return dir_.filePath(QStringLiteral("r%1.sqlite").arg(++registers_)); }

private slots:
    // Both add RIAs, volunteers and items to one period: every row arrives, under its own key.
    void twoWritersAddingToOnePeriodLoseNothing()
    {
        test::TestRegister held(nextPath());
        const auto connection = RegisterConnection::open(held.address());
        const QSqlDatabase db = connection->database();
        const qint64 period = *PeriodTable::add(db, {"2026", "1 Trimestre", "10/01/2026", "", "3"});
        std::atomic<bool> start = false;
        Outcome first, second;
        const auto adding = [period](const QString& who) {
            return [period, who](const QSqlDatabase& db, int round) {
                const QString number = QStringLiteral("%1-%2").arg(who).arg(round);
                const qint64 ria = RiaTable::add(db, {{"2026", 1}, number, "05/03/2026", "2"});
                NewRiaDetail person;
                person.idRia = ria;
                person.periodId = period;
                person.numeroRia = number;
                person.person.cognomeNome = who;
                person.rimborso = Amount::fromCents(100);
                RiaDetailsTable::add(db, person);
                ExpenseTable::add(db, {"2026", QString::number(period), "1", "05/03/2026", "C",
                                       number, "1,00", "0", "", "3"});
            };
        };
        std::thread a = writer(held.address(), first, start, adding("A"));
        std::thread b = writer(held.address(), second, start, adding("B"));
        start = true;
        a.join();
        b.join();
        QCOMPARE(first.broken + second.broken, QString());
        QCOMPARE(first.refused + second.refused, QStringList());
        QCOMPARE(count(db, "SELECT COUNT(DISTINCT NumRIA) FROM TabellaRIA"), qint64(2 * kRounds));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TabellaRIAdettagli WHERE TrimID = ?", {period}),
                 qint64(2 * kRounds));
        QCOMPARE(RiaTable::totalContribution(db, period).cents(), qint64(2 * kRounds * 100));
        QCOMPARE(ExpenseTable::forPeriod(db, "2026", "1").total.cents(), qint64(2 * kRounds * 100));
        // Each volunteer row names its own RIA.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TabellaRIAdettagli d JOIN TabellaRIA r ON "
                           "r.IDria = d.IDria WHERE r.NumRIA = d.NumeroRIA"),
                 qint64(2 * kRounds));
        QCOMPARE(registerProblems(db), QStringList());
    }

    // Both enrol and correct volunteers: every entry follows the last one written, whoever
    // wrote it, so the chain holds and no number is taken twice or skipped.
    void twoWritersKeepOneChainOfVolunteers()
    {
        test::TestRegister held(nextPath());
        const auto connection = RegisterConnection::open(held.address());
        const QSqlDatabase db = connection->database();
        std::atomic<bool> start = false;
        Outcome first, second;
        const auto enrolling = [](const QString& who) {
            return [who](const QSqlDatabase& db, int round) {
                VolunteerFacts facts;
                facts.surname = who;
                facts.name = QStringLiteral("Nome%1").arg(round);
                facts.serviceBegan = QDate(2025, 1, 1);
                const qint64 person = VolunteerRegister::enrol(db, facts);
                facts.note = QStringLiteral("rettifica");
                VolunteerRegister::correct(db, person, facts);
            };
        };
        std::thread a = writer(held.address(), first, start, enrolling("A"));
        std::thread b = writer(held.address(), second, start, enrolling("B"));
        start = true;
        a.join();
        b.join();
        QCOMPARE(first.broken + second.broken, QString());
        QCOMPARE(first.refused + second.refused, QStringList());
        const ChainCheck chain = VolunteerRegister::verify(db);
        QCOMPARE(chain.entries, 4 * kRounds);
        QVERIFY(!chain.firstBadEntry);
        QCOMPARE(count(db, "SELECT MAX(ID) FROM TabellaVolontari"), qint64(4 * kRounds));
        QCOMPARE(VolunteerRegister::current(db).size(), 2 * kRounds);
    }

    // One moves the period back and forth while the other files RIAs and items under it: each
    // row ends inside the period, moved with it or refused with a reason, never left behind.
    void movingAPeriodWhileTheOtherFilesUnderItMixesNothing()
    {
        test::TestRegister held(nextPath());
        const auto connection = RegisterConnection::open(held.address());
        const QSqlDatabase db = connection->database();
        const qint64 period = *PeriodTable::add(db, {"2026", "1 Trimestre", "10/01/2026", "", "3"});
        std::atomic<bool> start = false;
        Outcome mover, filer;
        std::thread a = writer(held.address(), mover, start, [period](const QSqlDatabase& db, int round) {
            const QString label = round % 2 == 0 ? QStringLiteral("2 Trimestre") : QStringLiteral("1 Trimestre");
            PeriodTable::modify(db, period, {"2026", label, "10/01/2026", "", "3"});
        });
        std::thread b = writer(held.address(), filer, start, [period](const QSqlDatabase& db, int round) {
            // Filed where this computer last saw the period: sometimes it has just moved.
            const std::optional<PeriodRow> seen = PeriodTable::findById(db, period);
            RiaTable::add(db, {{"2026", seen->number.toInt()}, QString::number(round), "05/03/2026", "1"});
            ExpenseTable::add(db, {"2026", QString::number(period), seen->number, "05/03/2026", "C",
                                   "D", "1,00", "0", "", "3"});
        });
        start = true;
        a.join();
        b.join();
        QCOMPARE(mover.broken + filer.broken, QString());
        QCOMPARE(mover.done, kRounds);
        for (const QString& refusal : filer.refused)
            QVERIFY2(refusal.contains(QStringLiteral("non è più nel registro")), qPrintable(refusal));
        const std::optional<PeriodRow> now = PeriodTable::findById(db, period);
        // Every RIA that was written is in the period, wherever it went.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TabellaRIA"),
                 count(db, "SELECT COUNT(*) FROM TabellaRIA WHERE AnnoRIA = '2026' AND TrimID = ?",
                       {now->number.toInt()}));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TabellaSpese WHERE TrimID <> ?", {now->number.toInt()}),
                 qint64(0));
        // Every round either filed its RIA or was refused as above; on a loaded machine the
        // mover may win every round, so no count of successes is required.
        QCOMPARE(filer.done + int(filer.refused.size()), kRounds);
        QVERIFY(count(db, "SELECT COUNT(*) FROM TabellaRIA") >= filer.done);
        QCOMPARE(registerProblems(db), QStringList());
    }

    // Both add the same period at once: one gets it, the other is told it is there.
    void twoWritersAddingOnePeriodGetOne()
    {
        test::TestRegister held(nextPath());
        std::atomic<bool> start = false;
        Outcome first, second;
        std::atomic<int> added = 0;
        const auto adding = [&added](const QSqlDatabase& db, int round) {
            const QString year = QString::number(2000 + round);
            if (PeriodTable::add(db, {year, "3 Trimestre", "10/07/2026", "", "3"}))
                ++added;
        };
        std::thread a = writer(held.address(), first, start, adding);
        std::thread b = writer(held.address(), second, start, adding);
        start = true;
        a.join();
        b.join();
        QCOMPARE(first.broken + second.broken, QString());
        QCOMPARE(first.refused + second.refused, QStringList());
        QCOMPARE(added.load(), kRounds);
        const auto connection = RegisterConnection::open(held.address());
        QCOMPARE(count(connection->database(), "SELECT COUNT(*) FROM TabellaRend"), qint64(kRounds));
    }
};

QTEST_GUILESS_MAIN(ConcurrentWritesTest)
#include "ConcurrentWritesTest.moc"
