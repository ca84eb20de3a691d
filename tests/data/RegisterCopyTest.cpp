// Whole registers copied between engines: SQLite -> the run's engine -> SQLite is identical
// row for row, keys and links intact; new keys continue after the copied ones; a copy never
// lands on a register that is there already; a copy for the backup holds one committed state.
#include "data/register/JournalChain.h"
#include "data/engine/Dialect.h"
#include "data/tables/PeriodTable.h"
#include "data/register/RegisterCheck.h"
#include "data/engine/RegisterConnection.h"
#include "data/register/RegisterCopy.h"
#include "data/tables/SendingTable.h"
#include "data/engine/RegisterFile.h"
#include "data/register/RegisterSnapshot.h"
#include "data/tables/RiaTable.h"
#include "data/tables/VolunteerRegister.h"
#include "data/engine/Sql.h"
#include "data/import/RegisterColumns.h"
#include "platform/Failure.h"
#include "support/FailureOf.h"
#include "support/TestRegister.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;
using test::failureOf;

namespace {

// Every row of every register table, in key order, each value as text with its kind, so that
// a number stored as text (or the other way round) shows up as a difference.
// Every journal row in order, each as its values in one text.
QStringList journalRows(const QSqlDatabase& db)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT ID, Quando, Computer, Utente, Tabella, Chiave, "
                                              "Azione, Prima, Dopo, HashPrecedente, Hash FROM "
                                              "TabellaStorico ORDER BY ID"));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < 11; ++i)
            values << (query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        rows << values.join(QChar('|'));
    }
    return rows;
}

QStringList everyRow(const QSqlDatabase& db)
{
    QStringList rows;
    for (const import::RegisterTable& table : import::registerTables()) {
        QStringList columns;
        for (const import::RegisterColumn& column : table.columns)
            columns << column.name;
        QSqlQuery query = exec(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                       .arg(columns.join(QStringLiteral(", ")), table.name, table.key));
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant value = query.value(i);
                if (value.isNull())
                    values << QStringLiteral("NULL");
                else if (value.typeId() == QMetaType::Double)
                    values << QStringLiteral("real:") + QString::number(value.toDouble(), 'g', 17);
                else if (value.typeId() == QMetaType::QString)
                    values << QStringLiteral("text:") + value.toString();
                else
                    values << QStringLiteral("int:") + value.toString();
            }
            rows << table.name + QStringLiteral(": ") + values.join(QStringLiteral(" | "));
        }
    }
    return rows;
}

// A register with what copies get wrong: gaps in the keys, NULLs, accents, quotes, long texts,
// fractions that are not exact in binary, the largest amounts.
void fill(const QSqlDatabase& db)
{
    exec(db, "UPDATE TabellaAssociazione SET RagioneSociale = 'Gruppo \"Àlpini\" d''Italia', "
             "Note = NULL WHERE ID = 1");
    exec(db, "INSERT INTO TabellaCategoriaSpesa (ID, CodiceCategoria, DescrizioneCategoria, "
             "SpeseAnnue, Note) VALUES (4, 'CodiceA2', 'Carburante €', 922337203685477580, '')");
    exec(db, "INSERT INTO TabellaRend (RendID, Anno, TrimID, Periodo, DataAgg, Descrizione, NumMesi) "
             "VALUES (7, '2026', 1, '1 Trimestre', '2026-01-10', ?, NULL)",
         {QString(3000, QChar(0x00e8))});
    exec(db, "INSERT INTO TabellaRend (RendID, Anno, TrimID, Periodo) VALUES (9, '2025', 5, "
             "'5 Altro periodo')");
    exec(db, "INSERT INTO TabellaRIA (IDria, AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) VALUES "
             "(3, '2026', 1, '12/2026', '2026-03-05', 0.1), (11, '2026', 1, 'senza ore', NULL, NULL)");
    for (int person = 0; person < 3; ++person)
        exec(db, "INSERT INTO TabellaRIAdettagli (ID, IDria, TrimID, DataAgg, NumeroRIA, Combo1, "
                 "KmPartenza, KmRientro, KmTotali, CognomeNome, OraIniz, TotaleOre, Rimborso) VALUES "
                 "(?, 3, 7, '2026-03-05', '12/2026', 'Sala', 1234.5, 1300.25, 65.75, ?, '08:00', "
                 "'06.30', ?)",
             {20 + person * 5, QStringLiteral("Volontario %1 ü").arg(person), 4000 + person});
    exec(db, "INSERT INTO TabellaSpese (ID, Anno, RendID, TrimID, Data, CodiceCategoria, "
             "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) VALUES "
             "(2, '2026', 7, 1, '2026-03-05', 'CodiceA2', 'Carburante €', -150, 120000, "
             "'fattura n. 5\nriga due', 3)");
    // The register of volunteers, its chain with a correction and an end of service, and a
    // detail row that names a person.
    VolunteerFacts rossi{QStringLiteral("Rossi"), QStringLiteral("Mario"),
                         QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("Roma"),
                         QDate(1980, 1, 1), QStringLiteral("Via Àlpi 3, Ovada"), QString(),
                         QDate(2020, 5, 1), QDate(), false, QStringLiteral("capo squadra")};
    const qint64 person = VolunteerRegister::enrol(db, rossi);
    rossi.residence = QStringLiteral("Via d'Italia 5, Molare");
    VolunteerRegister::correct(db, person, rossi);
    VolunteerRegister::enrol(db, {QStringLiteral("Bianchi"), QStringLiteral("Anna"), QString(),
                                  QStringLiteral("Genova"), QDate(1990, 2, 3), QString(), QString(),
                                  QDate(2021, 1, 1), QDate(), true, QString()});
    VolunteerRegister::endService(db, person, QDate(2026, 2, 28), QStringLiteral("trasferito"));
    exec(db, "UPDATE TabellaRIAdettagli SET IDvolontario = ? WHERE ID = 20", {person});
}

} // namespace

class RegisterCopyTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void roundTripIsIdenticalRowForRow()
    {
        const QString source = path("origine.sqlite");
        createRegister(source);
        QStringList original;
        QStringList journal;
        {
            const auto connection = RegisterConnection::open(source);
            fill(connection->database());
            SendingRecord sent;
            sent.periodId = scalar(connection->database(), "SELECT MIN(RendID) FROM TabellaRend").toLongLong();
            sent.sentOn = QDate(2026, 4, 12);
            sent.figures = "[[\"Anno\",\"2026\"]]";
            sent.fingerprint = QStringLiteral("3F2A-91C0");
            sent.pdfSha = QString(64, QChar('a'));
            SendingTable::add(connection->database(), sent);
            original = everyRow(connection->database());
            journal = journalRows(connection->database());
        }
        QVERIFY(!journal.isEmpty());
        // Into the run's engine (a server database in the _pg run) and back into a new file.
        const RegisterAddress target = test::onServer()
                                           ? test::newServerDatabase()
                                           : RegisterAddress::sqlite(path("intermedio.sqlite"));
        const QList<CopiedTable> copied = copyRegister(RegisterAddress::sqlite(source), target);
        // Every table of the register's own, the journal and the sendings included.
        const auto rowsOf = [&](const char* table) -> qint64 {
            for (const CopiedTable& each : copied)
                if (each.table == QLatin1String(table))
                    return each.rows;
            return -1;
        };
        QCOMPARE(copied.size(), 9);
        QCOMPARE(rowsOf("TabellaVolontari"), qint64(4));
        QVERIFY(rowsOf("TabellaStorico") > 0);
        QCOMPARE(rowsOf("TabellaInvii"), qint64(1));
        QCOMPARE(copied[4].table, QStringLiteral("TabellaRIAdettagli"));
        QCOMPARE(copied[4].rows, qint64(3));
        {
            // Each volunteer's latest entry, left out of the copy, is filled from the entries
            // copied, on the target's engine.
            const auto copy = RegisterConnection::open(target);
            QCOMPARE(registerProblems(copy->database()), QStringList());
            QCOMPARE(scalar(copy->database(), "SELECT COUNT(*) FROM VolontariAttuali").toLongLong(),
                     scalar(copy->database(), "SELECT COUNT(DISTINCT IDvolontario) FROM "
                                              "TabellaVolontari").toLongLong());
            QVERIFY(scalar(copy->database(), "SELECT COUNT(*) FROM VolontariAttuali").toLongLong() > 0);
        }
        copyRegister(target, RegisterAddress::sqlite(path("ritorno.sqlite")));
        {
            const auto back = RegisterConnection::open(path("ritorno.sqlite"));
            QCOMPARE(everyRow(back->database()), original);
            QCOMPARE(registerProblems(back->database()), QStringList());
            // The journal comes along as it was, neither doubled nor chained again.
            QCOMPARE(journalRows(back->database()), journal);
            QVERIFY(!firstJournalBreak(back->database()));
            // What was sent stays recorded in the copy.
            const QList<SendingRecord> sent =
                SendingTable::withFingerprint(back->database(), QStringLiteral("3F2A-91C0"));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().sentOn, QDate(2026, 4, 12));
            QCOMPARE(sent.first().pdfSha, QString(64, QChar('a')));
            const ChainCheck chain = VolunteerRegister::verify(back->database());
            QCOMPARE(chain.entries, 4);
            QVERIFY(!chain.firstBadEntry);
        }
        // New keys on the copy continue after the copied ones.
        const auto copy = RegisterConnection::open(target);
        QVERIFY(!VolunteerRegister::verify(copy->database()).firstBadEntry);
        // The chain goes on after the copied entries.
        VolunteerRegister::enrol(copy->database(), {QStringLiteral("Verdi"), QStringLiteral("Luca"),
                                                    QString(), QString(), QDate(), QString(),
                                                    QString(), QDate(2026, 3, 1), QDate(), false,
                                                    QString()});
        const ChainCheck continued = VolunteerRegister::verify(copy->database());
        QCOMPARE(continued.entries, 5);
        QVERIFY(!continued.firstBadEntry);
        const qint64 ria = RiaTable::add(copy->database(), {{"2026", 1}, "nuova", "06/03/2026", "1"});
        QVERIFY2(ria > 11, qPrintable(QString::number(ria)));
        const std::optional<qint64> period =
            PeriodTable::add(copy->database(), {"2026", "2 Trimestre", "10/04/2026", "", "3"});
        QVERIFY(period && *period > 9);
        if (!target.isSqlite())
            test::dropDatabase(target.database);
    }

    void copyNeverLandsOnARegisterThatIsThere()
    {
        const QString source = path("fonte.sqlite");
        createRegister(source);
        const QString existing = path("esistente.sqlite");
        createRegister(existing);
        QVERIFY(failureOf([&] {
                    copyRegister(RegisterAddress::sqlite(source), RegisterAddress::sqlite(existing));
                }).contains(QStringLiteral("esiste già")));
        QVERIFY(!QFile::exists(existing + QStringLiteral(".incompleto")));
        if (!test::onServer())
            return;
        test::TestRegister server(path("unused.sqlite"));
        const QString refused = failureOf(
            [&] { copyRegister(RegisterAddress::sqlite(source), server.address()); });
        QVERIFY2(refused.contains(QStringLiteral("contiene già delle tabelle")), qPrintable(refused));
    }

    // A value the target refuses stops the copy naming where, and leaves no register behind.
    void refusedValueLeavesNothing()
    {
        const QString source = path("strano.sqlite");
        createRegister(source);
        {
            const auto connection = RegisterConnection::open(source);
            // SQLite keeps a text in an integer column as it stands; a server refuses it. It
            // sits inside a batch of rows that the copy writes in one statement.
            for (int id = 1; id <= 250; ++id)
                exec(connection->database(), "INSERT INTO TabellaRIA (IDria, AnnoRIA, TrimID) VALUES (?, '2026', ?)",
                     {id, id == 130 ? QVariant(QStringLiteral("uno")) : QVariant(1)});
        }
        if (!test::onServer())
            QSKIP("SQLite takes the value as it stands");
        const RegisterAddress target = test::newServerDatabase();
        const QString refused = failureOf([&] { copyRegister(RegisterAddress::sqlite(source), target); });
        QVERIFY2(refused.contains(QStringLiteral("TabellaRIA, riga con IDria = 130")), qPrintable(refused));
        {
            const auto empty = RegisterConnection::openServerDatabase(target);
            QCOMPARE(Dialect::tablesOf(empty->database()), QStringList());
        }
        test::dropDatabase(target.database);
    }

    // The backup's copy of a register on the run's engine is a SQLite file that opens as a
    // register with the same rows.
    void snapshotOpensAsARegisterAnywhere()
    {
        test::TestRegister held(path("registro.sqlite"));
        QStringList rows;
        {
            const auto connection = RegisterConnection::open(held.address());
            fill(connection->database());
            rows = everyRow(connection->database());
        }
        const QString copy = path("Copia_16-12-2026.sqlite");
        writeRegisterSnapshot(held.address(), copy);
        const auto opened = RegisterConnection::open(copy);
        QCOMPARE(everyRow(opened->database()), rows);
        QVERIFY(failureOf([&] { writeRegisterSnapshot(held.address(), copy); })
                    .contains(QStringLiteral("esiste già")));
    }
};

QTEST_GUILESS_MAIN(RegisterCopyTest)
#include "RegisterCopyTest.moc"
