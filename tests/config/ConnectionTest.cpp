/*
 * Checks how the register of a program folder is opened from its agg.ini: which providers are
 * accepted, what the user is told when opening fails, and how open connections behave. The failure
 * cases mostly run through openFailure, which writes the given agg.ini, and openingFailure, which
 * opens the register and turns a thrown Failure into its text; an empty text stands for success.
 * Tests that touch files make their own TestFolder, so none relies on what another left behind.
 */
#include "config/OpenRegisterConnection.h"
#include "platform/Failure.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace brevandia;

class ConnectionTest : public QObject
{
    Q_OBJECT

    // What opening the register of the program folder tells the user, or an empty text when
    // it opens.
    static QString openingFailure(const QString& programFolder)
    {
        ConnectionSettings settings;
        try {
            auto connection = OpenRegisterConnection(programFolder, settings);
            // A connection that comes back without an open database gets a text of its own, so a
            // caller cannot mistake it for success.
            return connection->database().isOpen() ? QString() : QStringLiteral("not open");
        } catch (const Failure& failure) {
            return failure.description();
        }
    }

    // The same with this agg.ini.
    static QString openFailure(test::TestFolder& folder, const QByteArray& ini)
    {
        folder.writeIni(ini);
        return openingFailure(folder.path());
    }

private slots:
    void connectionText()
    {
        ConnectionSettings settings{QStringLiteral("Microsoft.Jet.OLEDB.4.0"),
                                    QStringLiteral("C:\\Dati\\"),
                                    QStringLiteral("Admin"),
                                    QStringLiteral("pw"),
                                    QStringLiteral("registro.mdb"),
                                    QStringLiteral("C:\\Logo\\"),
                                    QStringLiteral("C:\\Firma\\")};
        // Folder and file name are joined as they stand, "C:\Dati\" and "registro.mdb" giving
        // "C:\Dati\registro.mdb", so the folder must bring its own trailing separator. The last
        // two folders of the settings have no part in the text.
        QCOMPARE(settings.connectionText(),
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Dati\\registro.mdb;"
                                "User ID=Admin;Persist Security Info=True;"
                                "Jet OLEDB:Database Password=pw"));
    }

    void missingIniReadsEveryKeyAsP()
    {
        test::TestFolder folder;
        QFile::remove(folder.file(QStringLiteral("agg.ini")));
        const ConnectionSettings settings = ConnectionSettings::read(folder.path());
        // "pp" is the folder "p" followed by the file name "p".
        QCOMPARE(settings.connectionText(),
                 QStringLiteral("Provider=p;Data Source=pp;User ID=p;Persist Security "
                                "Info=True;Jet OLEDB:Database Password=p"));
    }

    void missingIniIsNamedWithItsFolder()
    {
        test::TestFolder folder;
        QFile::remove(folder.file(QStringLiteral("agg.ini")));
        const QString failure = openingFailure(folder.path());
        QVERIFY2(failure.startsWith(QStringLiteral("Il file di configurazione agg.ini non è stato "
                                                   "trovato nella cartella del programma:\n") +
                                    QDir::toNativeSeparators(folder.path()) + "\n"),
                 qPrintable(failure));
        // Without the file the provider reads as "p"; the missing file must be reported before
        // that value is judged, or the user would be told of an unknown provider.
        QVERIFY2(!failure.contains(QStringLiteral("Fornitore")), qPrintable(failure));
    }

    // agg.ini there but of no use: said as such, naming the file, never "Fornitore … \"p\"".
    void unusableIniIsNamed_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a link that points to itself
        QTest::addColumn<QString>("start");
        // The single space keeps this row apart from the link row: it is not empty, so no link is
        // made, and trimmed() then leaves a file of zero bytes.
        QTest::newRow("empty file") << QByteArray(" ") << "è vuoto o non leggibile";
        // The length is given because the bytes contain NULs: without it the array would end at
        // the first one, after 8 of the 16 bytes.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                << "è vuoto o non leggibile";
        QTest::newRow("link to itself") << QByteArray() << "è un collegamento che non porta";
    }

    void unusableIniIsNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, start);
        test::TestFolder folder;
        const QString ini = folder.file(QStringLiteral("agg.ini"));
        // The old file has to go first, because QFile::link does not replace an existing name.
        QFile::remove(ini);
        if (content.isEmpty())
            QVERIFY(QFile::link(ini, ini));
        else
            folder.writeIni(content.trimmed());
        const QString failure = openingFailure(folder.path());
        QVERIFY2(failure.startsWith(QStringLiteral("Il file di configurazione %1 %2")
                                        .arg(QDir::toNativeSeparators(ini), start)),
                 qPrintable(failure));
        QVERIFY2(!failure.contains(QStringLiteral("Fornitore")), qPrintable(failure));
    }

    void providers_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("failureContains"); // empty: opens

        const QByteArray tail = "ip_conn=./\r\ndb_conn=registro.sqlite\r\nuid_conn=u\r\n"
                                "pwd_conn=Segreto#42\r\n";
        QTest::newRow("SQLite") << "[db_remoto]\r\nprov_conn=SQLite\r\n" + tail << "";
        QTest::newRow("sqlite in any case") << "[db_remoto]\r\nprov_conn=sQLITE\r\n" + tail << "";
        QTest::newRow("Jet") << "[db_remoto]\r\nprov_conn=Microsoft.Jet.OLEDB.4.0\r\n" + tail
                             << "importato in un registro SQLite";
        QTest::newRow("ACE") << "[db_remoto]\r\nprov_conn=Microsoft.ACE.OLEDB.12.0\r\n" + tail
                             << "importato in un registro SQLite";
        QTest::newRow("unknown") << "[db_remoto]\r\nprov_conn=Oracle\r\n" + tail
                                 << "Fornitore di database sconosciuto: \"Oracle\"";
        // The server's own absence is explained without one: nothing answers on that socket.
        QTest::newRow("PostgreSQL, no server")
            << QByteArray("[db_remoto]\r\nprov_conn=postgreSQL\r\nip_conn=/nessun/server/\r\n"
                          "db_conn=registro\r\nuid_conn=u\r\npwd_conn=Segreto#42\r\n")
            << "Il server del registro (socket locale) non risponde";
        // The explicit QByteArray matters: a bare literal streamed into a row is stored as a
        // QString, which does not match the type of the ini column.
        QTest::newRow("no agg.ini keys") << QByteArray("[altro]\r\n")
                                         << "non dice dove si trova il registro";
        QTest::newRow("missing register")
            << QByteArray("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=manca.sqlite\r\n"
                          "pwd_conn=Segreto#42\r\n")
            << "Il file del registro non esiste:";
        // No separator is added between folder and file name: "." and "registro.sqlite" become
        // ".registro.sqlite", and the message has to show that joined name.
        QTest::newRow("ip_conn without separator")
            << QByteArray("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=.\r\ndb_conn=registro.sqlite\r\n"
                          "pwd_conn=Segreto#42\r\n")
            << ".registro.sqlite";
        // Here the file does exist but is the ini text itself, not a database; the message must
        // still name it.
        QTest::newRow("not a register")
            << QByteArray("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=agg.ini\r\n"
                          "pwd_conn=Segreto#42\r\n")
            << "agg.ini";
    }

    void providers()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, failureContains);
        test::TestFolder folder;
        const QString failure = openFailure(folder, ini);
        if (failureContains.isEmpty())
            QCOMPARE(failure, QString());
        else
            QVERIFY2(failure.contains(failureContains), qPrintable(failure));
        // The rows with a password all use this one, so a message that repeats the connection's
        // settings would be caught here.
        QVERIFY2(!failure.contains(QStringLiteral("Segreto")), qPrintable(failure));
    }

    void missingRegisterIsNotCreated()
    {
        test::TestFolder folder;
        openFailure(folder, "[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=manca.sqlite\r\n");
        // SQLite by default creates a database file that is not there, which would give the user
        // an empty register in place of a message.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("manca.sqlite"))));
    }

    void absoluteAndSpecialPaths()
    {
        // A register whose folder name holds characters that mean something in a URI.
        test::TestFolder folder;
        // Put into a URI unescaped, this name would end at "dati ", because # starts the fragment,
        // and %20 would be read as a space.
        const QString odd = folder.file(QStringLiteral("dati #1 ?x%20"));
        QVERIFY(QDir().mkpath(odd));
        QVERIFY(QFile::copy(folder.registerPath(), odd + QStringLiteral("/registro.sqlite")));
        const QString failure = openFailure(
            folder, "[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=" + odd.toUtf8() +
                        "/\r\ndb_conn=registro.sqlite\r\n");
        QCOMPARE(failure, QString());
    }

    void connectionsAreSeparateAndDurable()
    {
        test::TestFolder folder;
        ConnectionSettings settings;
        auto first = OpenRegisterConnection(folder.path(), settings);
        auto second = OpenRegisterConnection(folder.path(), settings);
        // Qt keeps connections by name, and adding one under a name in use replaces the earlier
        // one, so two open at once need different names.
        QVERIFY(first->name() != second->name());
        QSqlQuery journal(first->database());
        QVERIFY(journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next());
        QCOMPARE(journal.value(0).toString(), QStringLiteral("delete"));
        // This setting belongs to the connection and is not stored in the file, so it is asked of
        // the opened connection itself.
        QSqlQuery sync(first->database());
        QVERIFY(sync.exec(QStringLiteral("PRAGMA synchronous")) && sync.next());
        QCOMPARE(sync.value(0).toInt(), 2); // FULL
    }
};

QTEST_MAIN(ConnectionTest)
#include "ConnectionTest.moc"
