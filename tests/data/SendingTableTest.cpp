// The statements marked as sent: recorded for a period on record only, the latest found
// first, found by the PDF's SHA-256 or the fingerprint, and brought to an earlier register by
// its upgrade, on either engine.
#include "data/engine/Dialect.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "data/tables/SendingTable.h"
#include "platform/Failure.h"
#include "support/TestRegister.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

class SendingTableTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    int registers_ = 0;
    std::unique_ptr<test::TestRegister> register_;
    std::unique_ptr<RegisterConnection> connection_;
    qint64 period_ = 0;

    QSqlDatabase db() const { return connection_->database(); }

    SendingRecord sending(QDate day, const QString& sha, const QString& fingerprint) const
    {
        SendingRecord record;
        record.periodId = period_;
        record.sentOn = day;
        record.figures = "[[\"Anno\",\"2026\"]]";
        record.pdfSha = sha;
        record.fileName = sha.isEmpty() ? QString() : QStringLiteral("/tmp/Rendiconto.pdf");
        record.fingerprint = fingerprint;
        return record;
    }

private slots:
    void init()
    {
        connection_.reset();
        register_ = std::make_unique<test::TestRegister>(
            dir_.filePath(QStringLiteral("registro%1.sqlite").arg(++registers_)));
        connection_ = RegisterConnection::open(register_->address());
        period_ = insertReturningKey(db(),
                                     "INSERT INTO TabellaRend (Anno, TrimID, Periodo) VALUES "
                                     "('2026', 1, '1 Trimestre')",
                                     "RendID", {});
    }

    void cleanup()
    {
        connection_.reset();
        register_.reset();
    }

    void recordedAndFoundAgain()
    {
        const QString sha(64, QChar('b'));
        SendingTable::add(db(), sending(QDate(2026, 4, 12), sha, QStringLiteral("3F2A-91C0")));
        SendingTable::add(db(), sending(QDate(2026, 5, 2), QString(), QStringLiteral("0000-1111")));
        const std::optional<SendingRecord> latest = SendingTable::latestForPeriod(db(), period_);
        QVERIFY(latest);
        QCOMPARE(latest->sentOn, QDate(2026, 5, 2));
        QCOMPARE(latest->year, QStringLiteral("2026"));
        QCOMPARE(latest->label, QStringLiteral("1 Trimestre"));
        // Sent on paper: no file, no SHA-256, stored as NULL rather than as empty texts.
        QCOMPARE(latest->pdfSha, QString());
        QVERIFY(scalar(db(), "SELECT ShaPdf FROM TabellaInvii WHERE InvioID = ?", {latest->id}).isNull());
        QVERIFY(!latest->computer.isEmpty());
        QVERIFY(!latest->user.isEmpty());
        const QList<SendingRecord> bySha = SendingTable::withPdfSha(db(), sha.toUpper());
        QCOMPARE(bySha.size(), 1);
        QCOMPARE(bySha.first().sentOn, QDate(2026, 4, 12));
        QCOMPARE(bySha.first().fileName, QStringLiteral("/tmp/Rendiconto.pdf"));
        QCOMPARE(SendingTable::withFingerprint(db(), QStringLiteral("3f2a-91c0")).size(), 1);
        QVERIFY(SendingTable::withFingerprint(db(), QStringLiteral("FFFF-FFFF")).isEmpty());
        QVERIFY(!SendingTable::latestForPeriod(db(), period_ + 1));
    }

    // A period gone before the sending is recorded: nothing is written, and the user is told.
    void periodNoLongerOnRecord()
    {
        SendingRecord record = sending(QDate(2026, 4, 12), QString(), QStringLiteral("3F2A-91C0"));
        record.periodId = period_ + 100;
        bool refused = false;
        try {
            SendingTable::add(db(), record);
        } catch (const Failure& failure) {
            refused = failure.description().contains(QStringLiteral("non è più nel registro"));
        }
        QVERIFY(refused);
        QCOMPARE(scalar(db(), "SELECT COUNT(*) FROM TabellaInvii").toLongLong(), qint64(0));
    }

    // A register of the version before gets the table on opening, in the upgrade's one
    // transaction, and records sendings at once.
    void anEarlierRegisterGetsTheTableOnOpening()
    {
        {
            Transaction earlier(db());
            exec(db(), QStringLiteral("DROP TABLE TabellaInvii"));
            Dialect::setSchemaVersion(db(), 6);
            earlier.commit();
        }
        connection_.reset();
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        SendingTable::add(db(), sending(QDate(2026, 4, 12), QString(), QStringLiteral("3F2A-91C0")));
        QVERIFY(SendingTable::latestForPeriod(db(), period_));
    }
};

QTEST_MAIN(SendingTableTest)
#include "SendingTableTest.moc"
