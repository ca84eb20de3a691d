/*
 * Checks how Cini reads and writes an INI file, through files written to a temporary folder. Most
 * cases are rows of a data table: write() stores the row's bytes, reader() points a Cini at them,
 * and the value read is compared. The default passed in these cases is "p", so an expected "p"
 * means "not found", while "Error" stands for a value or a default that is empty. The writing
 * tests compare the whole file byte by byte, line ends included.
 */
#include "app/Cini.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brevandia::Cini;

class CiniTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    // Each call replaces the same agg.ini, so a test sees just the content it wrote last. The file
    // is closed when the function returns, before anyone reads it.
    QString write(const QByteArray& content)
    {
        const QString path = dir_.filePath(QStringLiteral("agg.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    Cini reader(const QString& path, const QString& section = QStringLiteral("db_remoto"))
    {
        Cini ini;
        ini.setFileName(path);
        ini.setApplicationKey(section);
        return ini;
    }

private slots:
    void propertiesAreTrimmed()
    {
        Cini ini;
        ini.setFileName(QStringLiteral("  /tmp/x.ini  "));
        ini.setApplicationKey(QStringLiteral(" db_remoto "));
        QCOMPARE(ini.FileName(), QStringLiteral("/tmp/x.ini"));
        QCOMPARE(ini.ApplicationKey(), QStringLiteral("db_remoto"));
    }

    void getValue_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Built apart because the row needs 120 characters, more than the 99 that come back.
        const QByteArray long120 = QByteArray(120, 'x');
        QTest::newRow("plain") << QByteArray("[db_remoto]\r\nprov_conn=SQLite\r\n") << "prov_conn"
                               << "SQLite";
        QTest::newRow("missing key") << QByteArray("[db_remoto]\r\nother=1\r\n") << "prov_conn"
                                     << "p";
        QTest::newRow("missing section") << QByteArray("[altro]\r\nprov_conn=x\r\n")
                                         << "prov_conn" << "p";
        // A key that is there without a value gives "Error" and not the default.
        QTest::newRow("empty value") << QByteArray("[db_remoto]\r\nprov_conn=\r\n") << "prov_conn"
                                     << "Error";
        QTest::newRow("120 characters cut to 99")
            << QByteArray("[db_remoto]\r\nk=" + long120 + "\r\n") << "k" << QString(99, 'x');
        // The literal is split because a hex escape takes in every hex digit after it: "\xffd"
        // would be one character too large for a byte.
        QTest::newRow("tab, accent and high codes dropped")
            << QByteArray("[db_remoto]\r\nk=a\tb\xe0" "c\xff" "d\r\n") << "k" << "abcd";
        // The value is not empty in the file, it only becomes so when its characters are dropped;
        // that is why "Error" is not expected.
        QTest::newRow("only dropped characters give empty, not Error")
            << QByteArray("[db_remoto]\r\nk=\xe0\xe8\r\n") << "k" << "";
        QTest::newRow("blanks around name and value")
            << QByteArray("[ db_remoto ]\r\n \t k \t=   value with  spaces  \r\n") << "k"
            << "value with  spaces";
        QTest::newRow("names without regard to case")
            << QByteArray("[DB_Remoto]\r\nPROV_CONN=x\r\n") << "prov_conn" << "x";
        QTest::newRow("first of two equal keys")
            << QByteArray("[db_remoto]\r\nk=first\r\nK=second\r\n") << "k" << "first";
        // The search ends with the first section of that name, so the key in the second is not
        // found.
        QTest::newRow("first of two equal sections")
            << QByteArray("[db_remoto]\r\na=1\r\n[db_remoto]\r\nk=late\r\n") << "k" << "p";
        // The blanks inside the quotes go as well as the quotes.
        QTest::newRow("double quotes removed")
            << QByteArray("[db_remoto]\r\nk=\" spaced \"\r\n") << "k" << "spaced";
        QTest::newRow("single quotes removed") << QByteArray("[db_remoto]\r\nk='v'\r\n") << "k"
                                               << "v";
        QTest::newRow("unmatched quotes kept") << QByteArray("[db_remoto]\r\nk=\"v'\r\n") << "k"
                                               << "\"v'";
        QTest::newRow("line without equals skipped")
            << QByteArray("[db_remoto]\r\nk\r\nk=v\r\n") << "k" << "v";
        QTest::newRow("semicolon is a key, not a comment")
            << QByteArray("[db_remoto]\r\n;k=v\r\n") << ";k" << "v";
        QTest::newRow("byte-order mark ignored")
            << QByteArray("\xEF\xBB\xBF[db_remoto]\r\nk=v\r\n") << "k" << "v";
        QTest::newRow("LF line ends") << QByteArray("[db_remoto]\nk=v\n") << "k" << "v";
        // The section asked for exists but is empty; the key of [a] must not be taken for its own.
        QTest::newRow("key in another section") << QByteArray("[a]\r\nk=1\r\n[db_remoto]\r\n")
                                                << "k" << "p";
        QTest::newRow("value with equals sign") << QByteArray("[db_remoto]\r\nk=a=b\r\n") << "k"
                                                << "a=b";
    }

    void getValue()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(reader(write(content)).GetValue(key, QStringLiteral("p")), expected);
    }

    void missingFileGivesDefaultAndEmptyDefaultGivesError()
    {
        // The file is never created: reading must work without it and fall back on the default.
        const Cini ini = reader(dir_.filePath(QStringLiteral("nessuno.ini")));
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("p"));
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QString()), QStringLiteral("Error"));
    }

    // GetText() keeps the accents that GetValue() drops, and tells a missing key by an empty
    // optional instead of a default or "Error".
    void getTextKeepsAccents()
    {
        const Cini ini = reader(write("[rendiconto]\r\nd1=Città di Cefalù\r\n"),
                                QStringLiteral("rendiconto"));
        QCOMPARE(ini.GetText(QStringLiteral("d1")), std::optional<QString>(QString::fromUtf8("Città di Cefalù")));
        QCOMPARE(ini.GetText(QStringLiteral("d2")), std::optional<QString>());
    }

    void setValueKeepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("replace") << QByteArray("; nota\r\n[db_remoto]\r\nk=old\r\nz=1\r\n")
                                 << QByteArray("; nota\r\n[db_remoto]\r\nk=new\r\nz=1\r\n");
        // The new key goes after the section's last line and before the blank line that parts it
        // from the next, and the key of the same name in [altro] stays untouched.
        QTest::newRow("add to section")
            << QByteArray("[db_remoto]\r\nz=1\r\n\r\n[altro]\r\nk=x\r\n")
            << QByteArray("[db_remoto]\r\nz=1\r\nk=new\r\n\r\n[altro]\r\nk=x\r\n");
        QTest::newRow("add section") << QByteArray("[altro]\r\nk=x\r\n")
                                     << QByteArray("[altro]\r\nk=x\r\n[db_remoto]\r\nk=new\r\n");
    }

    void setValueKeepsOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = write(before);
        Cini ini = reader(path);
        QVERIFY(ini.SetValue(QStringLiteral("k"), QStringLiteral("new")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing the whole file shows that the other lines, their order and the CRLF ends
        // survive the change.
        QCOMPARE(file.readAll(), after);
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("new"));
    }

    // The folder "manca" does not exist, so the file cannot be created, and SetValue() has to say
    // so by returning false.
    void setValueFailsInMissingFolder()
    {
        Cini ini = reader(dir_.filePath(QStringLiteral("manca/agg.ini")));
        QVERIFY(!ini.SetValue(QStringLiteral("k"), QStringLiteral("v")));
    }
};

QTEST_GUILESS_MAIN(CiniTest)
#include "CiniTest.moc"
