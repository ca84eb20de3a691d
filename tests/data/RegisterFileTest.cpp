/*
 * Checks how a SQLite register file comes into being and what happens when it is opened. The tests
 * call createRegister and then look at the result through RegisterConnection, or through the plain
 * file system where the file itself matters: its contents, its mode, and what else lies beside it.
 * Several first prepare a situation by hand, such as an earlier schema, a leftover file or a
 * super-journal, and then check that the register ends up either complete or as it was. Most share
 * one temporary folder, and since createRegister refuses a path that exists, each test and data
 * row there uses a file name of its own.
 */
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace brevandia;

class RegisterFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    // Takes the names from the driver in the order of the table, so comparing the lists also
    // checks the order. A table that does not exist gives an empty list, which matches none of the
    // expected ones.
    QStringList columns(const QSqlDatabase& db, const QString& table)
    {
        QStringList names;
        const QSqlRecord record = db.record(table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }

private slots:
    // The lists are exact: a column added, renamed or moved in the schema has to be changed here
    // as well.
    void tablesAndColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("association") << "TabellaAssociazione"
            << QStringList{"ID", "RagioneSociale", "CFAss", "IscrRUNTSnum", "RespCognome",
                           "RespNome", "RespCF", "RespQualifica", "Note"};
        QTest::newRow("categories") << "TabellaCategoriaSpesa"
            << QStringList{"ID", "CodiceCategoria", "DescrizioneCategoria", "SpeseAnnue", "Note"};
        QTest::newRow("periods") << "TabellaRend"
            << QStringList{"RendID", "Anno", "TrimID", "Periodo", "DataAgg", "Descrizione",
                           "NumMesi"};
        QTest::newRow("RIA") << "TabellaRIA"
            << QStringList{"IDria", "AnnoRIA", "TrimID", "NumRIA", "DataRIA", "TotOreRIA"};
        QTest::newRow("RIA details") << "TabellaRIAdettagli"
            << QStringList{"ID", "IDria", "TrimID", "DataAgg", "NumeroRIA", "Combo1", "Combo2",
                           "AttivazioneData", "AttivazioneOra", "PartenzaDallaSede",
                           "PartenzaOra", "RientroInSede", "RientroOra",
                           "LuogoInterventoComune", "Localita", "TipoInterAltro",
                           "TargaAutomezzo", "KmPartenza", "KmRientro", "KmTotali",
                           "CognomeNome", "DataIniz", "OraIniz", "DataFine", "OraFine",
                           "TotaleOre", "Rimborso", "IDvolontario"};
        QTest::newRow("volunteers") << "TabellaVolontari"
            << QStringList{"ID", "IDvolontario", "Tipo", "RettificaDi", "Cognome", "Nome",
                           "CodiceFiscale", "LuogoNascita", "DataNascita", "Residenza",
                           "Domicilio", "DataInizio", "DataFine", "Occasionale", "Note",
                           "ScrittoIl", "Computer", "Utente", "HashPrecedente", "Hash"};
        QTest::newRow("expenses") << "TabellaSpese"
            << QStringList{"ID", "Anno", "RendID", "TrimID", "Data", "CodiceCategoria",
                           "DescrizioneCategoria", "ImportoSpesa", "SpeseAnnue",
                           "PezzeGiustSpese", "Mesi"};
        // A view, read by its columns in the same way as the tables.
        QTest::newRow("statement view") << "StampaRendiconto"
            << QStringList{"AnnoRIA", "TrimID", "Periodo", "NumRIA", "DataRIA", "TotOreRIA"};
    }

    void tablesAndColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        const QString path = dir_.filePath(QStringLiteral("cols-%1.sqlite").arg(table));
        createRegister(path);
        auto connection = RegisterConnection::open(path);
        QCOMPARE(columns(connection->database(), table), expected);
    }

    void freshRegister()
    {
        const QString path = dir_.filePath(QStringLiteral("fresh.sqlite"));
        createRegister(path);
        auto connection = RegisterConnection::open(path);
        const QSqlDatabase db = connection->database();
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaAssociazione WHERE ID = 1"))
                     .toInt(),
                 1);
        // The version is kept in SQLite's user_version. A new register must carry the current one
        // from the start, or opening it would look like opening an earlier register.
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
        for (const char* table : {"TabellaCategoriaSpesa", "TabellaRend", "TabellaRIA",
                                  "TabellaRIAdettagli", "TabellaSpese"})
            QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
                         .toInt(),
                     0);
    }

    // Inserts with plain SQL, so what refuses the twins is the database's own unique index and not
    // a check made by the program beforehand.
    void onePeriodPerYearAndLabel()
    {
        const QString path = dir_.filePath(QStringLiteral("unique.sqlite"));
        createRegister(path);
        auto connection = RegisterConnection::open(path);
        const QSqlDatabase db = connection->database();
        const QString add =
            QStringLiteral("INSERT INTO TabellaRend (Anno, TrimID, Periodo) VALUES (?, ?, ?)");
        exec(db, add, {QStringLiteral("2026"), 1, QStringLiteral("1 Trimestre")});
        // The same number in another year is a different period and must be accepted.
        exec(db, add, {QStringLiteral("2025"), 1, QStringLiteral("1 Trimestre")});
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 exec(db, add, {QStringLiteral("2026"), 1, QStringLiteral("1 Trimestre")}));
        // Another label of the same number is the same period.
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 exec(db, add, {QStringLiteral("2026"), 1, QStringLiteral("1 trim.")}));
        // Only the 2026 and 2025 rows are left; neither refused insert added anything.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaRend")).toInt(), 2);
    }

    void refusesToOverwrite()
    {
        const QString path = dir_.filePath(QStringLiteral("existing.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        QVERIFY_THROWS_EXCEPTION(Failure, createRegister(path));
        // Read back from disk, since a refusal that came after the file had been emptied would
        // throw just the same.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    void failureLeavesNoFile()
    {
        const QString path = dir_.filePath(QStringLiteral("no/such/folder/r.sqlite"));
        QVERIFY_THROWS_EXCEPTION(Failure, createRegister(path));
        QVERIFY(!QFile::exists(path));
    }

    // A register written before periods were unique by year and number is upgraded when it is
    // opened; one that holds such twins is named and left exactly as it was.
    void upgradeOfAnEarlierRegister_data()
    {
        QTest::addColumn<QStringList>("labels"); // the 2026 periods on record
        QTest::addColumn<bool>("upgraded");
        // The first character of a label is its number, so "1 Trimestre" and "1 trim." in the last
        // case are twins, while the first case has numbers 1 and 2.
        QTest::newRow("distinct periods") << QStringList{"1 Trimestre", "2 Trimestre"} << true;
        QTest::newRow("empty register") << QStringList{} << true;
        QTest::newRow("two labels of one number")
            << QStringList{"1 Trimestre", "2 Trimestre", "1 trim."} << false;
    }

    void upgradeOfAnEarlierRegister()
    {
        QFETCH(QStringList, labels);
        QFETCH(bool, upgraded);
        const QString path = dir_.filePath(QStringLiteral("earlier-%1.sqlite").arg(QTest::currentDataTag()));
        createRegister(path);
        {
            // Turns a new register into an earlier one by taking away the index and setting the
            // version back to 1. The index has to go first, or it would refuse the twins inserted
            // below. The block closes the connection, so that the next open starts afresh.
            const auto connection = RegisterConnection::open(path);
            const QSqlDatabase db = connection->database();
            exec(db, QStringLiteral("DROP INDEX PeriodoPerAnnoENumero"));
            exec(db, QStringLiteral("PRAGMA user_version = 1"));
            // The rows get ids 1, 2 and 3 in the order of the labels, which is where Index 1 and
            // Index 3 in the expected message come from.
            for (const QString& label : labels)
                exec(db, QStringLiteral("INSERT INTO TabellaRend (Anno, TrimID, Periodo) VALUES "
                                        "('2026', ?, ?)"),
                     {label.left(1).toInt(), label});
        }
        // Looks at the file through a bare SQLite connection, because RegisterConnection::open
        // would upgrade the very register being inspected. Gives the version, the number of
        // indexes of that name (0 or 1) and the number of periods.
        const auto version = [&path] {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(path);
            raw.open();
            const int found = scalar(raw, QStringLiteral("PRAGMA user_version")).toInt();
            const qint64 indexes = scalar(raw, QStringLiteral("SELECT COUNT(*) FROM sqlite_master "
                                                              "WHERE name = 'PeriodoPerAnnoENumero'"))
                                       .toLongLong();
            const qint64 periods = scalar(raw, QStringLiteral("SELECT COUNT(*) FROM TabellaRend")).toLongLong();
            raw.close();
            // Qt wants no QSqlDatabase copy left when a connection is removed, so raw is emptied
            // first. Removing it frees the name for another call.
            raw = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("raw"));
            return QList<qint64>{found, indexes, periods};
        };
        // Both outcomes are checked: an open that succeeds where twins should have stopped it
        // fails at QVERIFY(upgraded), and a Failure where the upgrade was due fails in the catch
        // with its text shown.
        try {
            RegisterConnection::open(path);
            QVERIFY(upgraded);
            QCOMPARE(version(), (QList<qint64>{kSchemaVersion, 1, labels.size()}));
        } catch (const Failure& failure) {
            QVERIFY2(!upgraded, qPrintable(failure.description()));
            // Only the two twins are named, by label and id; "2 Trimestre", which lies between
            // them, is not part of the problem.
            QVERIFY2(failure.description().contains(
                         QStringLiteral("anno 2026: \"1 Trimestre\" (Index 1) e \"1 trim.\" (Index 3)")),
                     qPrintable(failure.description()));
            QVERIFY(failure.description().contains(QStringLiteral("non è stato modificato")));
            // Version 1, no index and all three periods: the refused upgrade left nothing half
            // done.
            QCOMPARE(version(), (QList<qint64>{1, 0, labels.size()}));
        }
    }

    // What the filling step writes is part of the new register, or nothing is there at all.
    void failedFillLeavesNoRegister()
    {
        const QString path = dir_.filePath(QStringLiteral("filled.sqlite"));
        // The filling step gets the path of the unfinished file, not the final one. It stores a
        // row and then throws, so there is something on disk to clear away.
        QVERIFY_THROWS_EXCEPTION(Failure, createRegister(path, [](const QString& unfinished) {
            auto connection = RegisterConnection::open(unfinished);
            exec(connection->database(),
                 QStringLiteral("INSERT INTO TabellaRIA (NumRIA) VALUES ('half')"));
            throw Failure(QStringLiteral("cut off"));
        }));
        // The pattern also catches names that only begin like the register's, such as an
        // unfinished file or a journal left beside it.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("filled*")}, QDir::Files),
                 QStringList());
    }

    // A run cut off before the end left its unfinished file: the next run is not stopped by it.
    void leftoverOfAnInterruptedRunIsReplaced()
    {
        const QString path = dir_.filePath(QStringLiteral("interrupted.sqlite"));
        // The unfinished file bears the register's name with .incompleto added. An existing file
        // at the final path stops createRegister, but one under this name must not.
        QFile leftover(path + QStringLiteral(".incompleto"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        createRegister(path);
        QVERIFY(RegisterConnection::open(path));
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("interrupted*")}, QDir::Files),
                 QStringList{QStringLiteral("interrupted.sqlite")});
    }

    // A transaction over the register and another database that was cut off leaves a
    // super-journal naming both journals. Once neither journal is left it is litter; while one
    // is, SQLite still needs it to roll that journal back. Files of other names stay.
    void staleSuperJournalsGo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("journalsListed");
        QTest::addColumn<QStringList>("journalsLeft");
        QTest::addColumn<bool>("removed");
        // One journal is the register's own and the other that of the second database in the
        // transaction.
        const QStringList both{"registro.sqlite-journal", "copia.ripristino-journal"};
        // The accepted form is the register's file name, -mj, six hexadecimal digits in capitals,
        // a 9 and two more digits: here 1A2B3C, 9 and D4. The last three cases each break it in
        // one place.
        QTest::newRow("both journals gone") << "registro.sqlite-mj1A2B3C9D4" << both << QStringList() << true;
        QTest::newRow("one journal left") << "registro.sqlite-mj1A2B3C9D4" << both
                                          << QStringList{"copia.ripristino-journal"} << false;
        // An empty file names no journal, so none can still need it and it goes.
        QTest::newRow("cut off while written") << "registro.sqlite-mj0000009FF" << QStringList()
                                               << QStringList() << true;
        QTest::newRow("another database's") << "altro.sqlite-mj1A2B3C9D4" << both << QStringList() << false;
        QTest::newRow("not SQLite's name") << "registro.sqlite-mjappunti" << both << QStringList() << false;
        QTest::newRow("no 9 at its place")
            << "registro.sqlite-mj1A2B3CAD4" << both << QStringList() << false;
        QTest::newRow("one digit more")
            << "registro.sqlite-mj1A2B3C9D45" << both << QStringList() << false;
        QTest::newRow("small letters")
            << "registro.sqlite-mj1a2b3c9d4" << both << QStringList() << false;
    }

    void staleSuperJournalsGo()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, journalsListed);
        QFETCH(QStringList, journalsLeft);
        QFETCH(bool, removed);
        // A folder for each row, so that a journal or super-journal left by one case cannot change
        // the count in the next.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("registro.sqlite"));
        createRegister(path);
        QByteArray listed;
        // Written as SQLite does it, each journal's full path in the file system's encoding and
        // closed by a zero byte.
        for (const QString& journal : journalsListed)
            listed += QFile::encodeName(folder.filePath(journal)) + '\0';
        QFile super(folder.filePath(name));
        QVERIFY(super.open(QIODevice::WriteOnly));
        super.write(listed);
        super.close();
        for (const QString& journal : journalsLeft) {
            // Opening for writing creates an empty file, and that the journal exists is all the
            // case needs.
            QFile left(folder.filePath(journal));
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        QCOMPARE(removeStaleSuperJournals(path), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(folder.filePath(name)), !removed);
        // Whatever was removed or kept, the register itself must still open.
        QVERIFY(RegisterConnection::open(path));
    }

    void newRegisterIsTheOwnersOnly_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        // The modes are octal. A umask can only take permissions away, so with a umask of 0
        // nothing is masked and the 0600 has to come from createRegister itself.
        QTest::newRow("usual umask") << 022 << 0600;
        QTest::newRow("open umask") << 0 << 0600;
        QTest::newRow("umask 077") << 077 << 0600;
    }

    void newRegisterIsTheOwnersOnly()
    {
        QFETCH(int, umask);
        QFETCH(int, mode);
        const QString path =
            dir_.filePath(QStringLiteral("private-%1.sqlite").arg(QTest::currentDataTag()));
        // The umask belongs to the whole process, so the old one is put back on both ways out;
        // otherwise later tests would create their files under it. The :: is needed because the
        // local variable hides the function.
        const mode_t before = ::umask(mode_t(umask));
        try {
            createRegister(path);
        } catch (...) {
            ::umask(before);
            throw;
        }
        ::umask(before);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // st_mode also holds the file type, and the mask keeps the nine permission bits: 0100600
        // for a regular file becomes 0600.
        QCOMPARE(int(info.st_mode & 0777), mode);
    }
};

QTEST_GUILESS_MAIN(RegisterFileTest)
#include "RegisterFileTest.moc"
