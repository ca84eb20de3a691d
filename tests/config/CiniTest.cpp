/*
 * Checks how Cini reads and writes ini files, using real files in a temporary folder. The tests
 * put exact bytes on disk, point a Cini at the path and section, and compare what GetValue,
 * GetText or SetValue give, for writes often down to the bytes of the file. Most of them use the
 * same agg.ini, which is emptied at each write, so a test must finish with one content before it
 * writes the next.
 */
#include "config/Cini.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <sys/stat.h>

using brevandia::Cini;

namespace {

// The text as Windows Notepad saves it when asked for "Unicode" (or "Unicode big endian").
QByteArray utf16(const char* text, bool bigEndian = false)
{
    // The encoder adds no byte-order mark unless asked to, so the mark is put in front by hand.
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    const QByteArray mark = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    return mark + QByteArray(encoder.encode(QString::fromUtf8(text)));
}

} // namespace

class CiniTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    // Replaces agg.ini and gives its path. The QFile closes when the function returns, so the
    // bytes are on disk before a Cini opens the file.
    QString write(const QByteArray& content)
    {
        const QString path = dir_.filePath(QStringLiteral("agg.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    // Gives a Cini ready to use: it needs both the file and the section before a key can be asked
    // for.
    Cini reader(const QString& path, const QString& section = QStringLiteral("db_remoto"))
    {
        Cini ini;
        ini.setFileName(path);
        ini.setApplicationKey(section);
        return ini;
    }

private slots:
    // Blanks around the file name and the section go when they are set, so the getters already
    // give the trimmed text.
    void propertiesAreTrimmed()
    {
        Cini ini;
        ini.setFileName(QStringLiteral("  /tmp/x.ini  "));
        ini.setApplicationKey(QStringLiteral(" db_remoto "));
        QCOMPARE(ini.FileName(), QStringLiteral("/tmp/x.ini"));
        QCOMPARE(ini.ApplicationKey(), QStringLiteral("db_remoto"));
    }

    // Each row is a file, a key and the answer. getValue passes "p" as the default, so "p" as the
    // expected text means that the key was not found.
    void getValue_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray long120 = QByteArray(120, 'x');
        QTest::newRow("plain") << QByteArray("[db_remoto]\r\nprov_conn=SQLite\r\n") << "prov_conn"
                               << "SQLite";
        QTest::newRow("missing key") << QByteArray("[db_remoto]\r\nother=1\r\n") << "prov_conn"
                                     << "p";
        QTest::newRow("missing section") << QByteArray("[altro]\r\nprov_conn=x\r\n")
                                         << "prov_conn" << "p";
        // A key that is there with nothing after the equals sign gives "Error", not the default.
        QTest::newRow("empty value") << QByteArray("[db_remoto]\r\nprov_conn=\r\n") << "prov_conn"
                                     << "Error";
        QTest::newRow("120 characters cut to 99")
            << QByteArray("[db_remoto]\r\nk=" + long120 + "\r\n") << "k" << QString(99, 'x');
        // The literal is cut after each high byte because a hex escape takes in every hex digit
        // that follows: without the cut, "\xe0c" would be read as one number.
        QTest::newRow("tab, accent and high codes dropped")
            << QByteArray("[db_remoto]\r\nk=a\tb\xe0" "c\xff" "d\r\n") << "k" << "abcd";
        // The test for an empty value comes before characters are dropped, so this value counts as
        // present and ends up empty.
        QTest::newRow("only dropped characters give empty, not Error")
            << QByteArray("[db_remoto]\r\nk=\xe0\xe8\r\n") << "k" << "";
        QTest::newRow("blanks around name and value")
            << QByteArray("[ db_remoto ]\r\n \t k \t=   value with  spaces  \r\n") << "k"
            << "value with  spaces";
        QTest::newRow("names without regard to case")
            << QByteArray("[DB_Remoto]\r\nPROV_CONN=x\r\n") << "prov_conn" << "x";
        QTest::newRow("first of two equal keys")
            << QByteArray("[db_remoto]\r\nk=first\r\nK=second\r\n") << "k" << "first";
        // Only the first section of that name is searched, so a key found just in the second gives
        // the default.
        QTest::newRow("first of two equal sections")
            << QByteArray("[db_remoto]\r\na=1\r\n[db_remoto]\r\nk=late\r\n") << "k" << "p";
        // Blanks inside the quotes go too: the text is trimmed again once the quotes are off.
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
        // The section asked for is there but empty; the key of the section before it must not leak
        // into it.
        QTest::newRow("key in another section") << QByteArray("[a]\r\nk=1\r\n[db_remoto]\r\n")
                                                << "k" << "p";
        // The line is split at its first equals sign, and later ones belong to the value.
        QTest::newRow("value with equals sign") << QByteArray("[db_remoto]\r\nk=a=b\r\n") << "k"
                                                << "a=b";
        QTest::newRow("CR-only line ends")
            << QByteArray("[altro]\rk=no\r[db_remoto]\rz=1\rk=v\r") << "k" << "v";
        // CR, LF and CRLF each end a line in the same file, and the last line needs no end at all.
        QTest::newRow("mixed line ends")
            << QByteArray("[db_remoto]\ra=1\nb=2\r\nk=v") << "k" << "v";
        QTest::newRow("key asked with blanks around it")
            << QByteArray("[db_remoto]\r\nprov_conn=SQLite\r\n") << " \tprov_conn " << "SQLite";
        QTest::newRow("UTF-16 with byte-order mark")
            << utf16("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\n") << "ip_conn" << "./";
        QTest::newRow("UTF-16 big endian")
            << utf16("[db_remoto]\r\nk=v\r\n", true) << "k" << "v";
        QTest::newRow("UTF-16 with CR-only line ends")
            << utf16("[db_remoto]\rz=1\rk=v\r") << "k" << "v";
        QTest::newRow("UTF-16 accent dropped as from ANSI")
            << utf16("[db_remoto]\r\nk=Città\r\n") << "k" << "Citt";
        // The cut to 99 comes before the accent is dropped: the first 99 characters are the accent
        // and 98 x, which leaves 98.
        QTest::newRow("UTF-16 accent counts one character of 99")
            << utf16(("[db_remoto]\r\nk=à" + std::string(120, 'x') + "\r\n").c_str()) << "k"
            << QString(98, 'x');
        QTest::newRow("UTF-16 missing key") << utf16("[db_remoto]\r\nz=1\r\n") << "k" << "p";
    }

    // Runs each row twice, once with the file read at the call and once after readOnce, so both
    // ways must agree on every case.
    void getValue()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = write(content);
        QCOMPARE(reader(path).GetValue(key, QStringLiteral("p")), expected);
        // The same from the file read once for several keys.
        Cini once = reader(path);
        once.readOnce();
        QCOMPARE(once.GetValue(key, QStringLiteral("p")), expected);
    }

    // A file read once answers as it was then; a write of its own, or another file named,
    // is read anew.
    void readOnceAnswersFromWhatWasRead()
    {
        const QString path = write("[db_remoto]\r\nk=primo\r\n");
        Cini ini = reader(path);
        ini.readOnce();
        // Changes the file behind the reader's back, so the old answer below can only come from
        // what was read before.
        write("[db_remoto]\r\nk=secondo\r\n");
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("primo"));
        // SetValue has to start from the file as it is now. If it wrote back the text read
        // earlier, "secondo" would be lost and "primo" would return.
        QVERIFY(ini.SetValue(QStringLiteral("j"), QStringLiteral("scritto")));
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("secondo"));
        QCOMPARE(ini.GetValue(QStringLiteral("j"), QStringLiteral("p")), QStringLiteral("scritto"));

        // Reads again first, so that there is something kept in memory for setFileName to discard.
        ini.readOnce();
        const QString other = dir_.filePath(QStringLiteral("altro.ini"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[db_remoto]\r\nk=altro\r\n");
        file.close();
        ini.setFileName(other);
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("altro"));
        // A missing file read once gives the default, as when it is read each time.
        ini.setFileName(dir_.filePath(QStringLiteral("nessuno.ini")));
        // Must neither fail nor go on answering from the file named before.
        ini.readOnce();
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("p"));
    }

    void missingFileGivesDefaultAndEmptyDefaultGivesError()
    {
        const Cini ini = reader(dir_.filePath(QStringLiteral("nessuno.ini")));
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("p"));
        // An empty default is not passed through: it becomes "Error", as an empty value does.
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QString()), QStringLiteral("Error"));
    }

    // GetText gives the value with its accents, where GetValue would drop them, and an empty
    // optional for a missing key, so there is no default to mistake for a value.
    void getTextKeepsAccents()
    {
        const Cini ini = reader(write("[rendiconto]\r\nd1=Città di Cefalù\r\n"),
                                QStringLiteral("rendiconto"));
        QCOMPARE(ini.GetText(QStringLiteral("d1")), std::optional<QString>(QString::fromUtf8("Città di Cefalù")));
        QCOMPARE(ini.GetText(QStringLiteral("d2")), std::optional<QString>());
        // Overwrites the file that the first reader used, so that reader's checks have to come
        // before this. The blanks around section and key must be ignored here as well.
        const Cini wide = reader(write(utf16("[rendiconto]\r\nd1=Città di Cefalù\r\n")),
                                 QStringLiteral(" rendiconto\t"));
        QCOMPARE(wide.GetText(QStringLiteral("d1 ")),
                 std::optional<QString>(QString::fromUtf8("Città di Cefalù")));
    }

    // A "Unicode" file stays one when a key is written, with its other lines and accents.
    void setValueKeepsUtf16()
    {
        const QString path = write(utf16("[rendiconto]\r\nd1=Città\r\n[db_remoto]\r\nk=old\r\n"));
        Cini ini = reader(path);
        QVERIFY(ini.SetValue(QStringLiteral(" k "), QStringLiteral("new")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares the whole file, so the mark, the other section and the line ends must all
        // survive. The key was given with blanks and is written without them.
        QCOMPARE(file.readAll(), utf16("[rendiconto]\r\nd1=Città\r\n[db_remoto]\r\nk=new\r\n"));
    }

    // agg.ini tells where the register is: a new one is its owner's only; one that was there
    // keeps what its owner gave it.
    void permissionsOfWrittenFile()
    {
        // Fixes the process's mask so that the result does not depend on who runs the test. With
        // 022 a plainly created file would be 0644, so the 0600 expected below must come from Cini
        // itself.
        const mode_t before = ::umask(022);
        const QString fresh = dir_.filePath(QStringLiteral("nuovo.ini"));
        Cini created = reader(fresh);
        QVERIFY(created.SetValue(QStringLiteral("k"), QStringLiteral("v")));
        const QString shared = write("[db_remoto]\r\nk=v\r\n");
        // Sets 0644 outright, since agg.ini may be left from an earlier test and truncating a file
        // does not change its permissions.
        QVERIFY(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
        Cini existing = reader(shared);
        QVERIFY(existing.SetValue(QStringLiteral("k"), QStringLiteral("w")));
        ::umask(before);

        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &info), 0);
        // The mask 0777 leaves out the file type, which st_mode also holds.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(::stat(QFile::encodeName(shared).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0644));
    }

    void setValueKeepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("replace") << QByteArray("; nota\r\n[db_remoto]\r\nk=old\r\nz=1\r\n")
                                 << QByteArray("; nota\r\n[db_remoto]\r\nk=new\r\nz=1\r\n");
        // The new key goes after the section's last line with text, before the blank line, and the
        // key of the same name in the other section stays as it is.
        QTest::newRow("add to section")
            << QByteArray("[db_remoto]\r\nz=1\r\n\r\n[altro]\r\nk=x\r\n")
            << QByteArray("[db_remoto]\r\nz=1\r\nk=new\r\n\r\n[altro]\r\nk=x\r\n");
        // A section that is not there is added at the end of the file, with the key below it.
        QTest::newRow("add section") << QByteArray("[altro]\r\nk=x\r\n")
                                     << QByteArray("[altro]\r\nk=x\r\n[db_remoto]\r\nk=new\r\n");
        QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF[db_remoto]\r\nk=old\r\n")
                                         << QByteArray("\xEF\xBB\xBF[db_remoto]\r\nk=new\r\n");
        // Without its mark the file would start with FF FE and read as UTF-16 (a fuzz finding).
        QTest::newRow("UTF-8 mark before FF FE")
            << QByteArray("\xEF\xBB\xBF\xFF\xFE[db_remoto]\r\nk=v\r\n")
            << QByteArray("\xEF\xBB\xBF\xFF\xFE[db_remoto]\r\nk=v\r\n[db_remoto]\r\nk=new\r\n");
        // The lines are kept but not their ends: a file with CR alone is written back with CRLF
        // throughout.
        QTest::newRow("CR-only line ends") << QByteArray("[db_remoto]\rk=old\rz=1\r")
                                           << QByteArray("[db_remoto]\r\nk=new\r\nz=1\r\n");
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
        // In the row with FF FE, those bytes stand before the bracket, so that line is no section
        // header: its k=v stays, and a new section is added after it.
        QCOMPARE(file.readAll(), after);
        // The same object must see its own write, without being set up again.
        QCOMPARE(ini.GetValue(QStringLiteral("k"), QStringLiteral("p")), QStringLiteral("new"));
    }

    // SetValue does not create a missing folder; it reports the failure by returning false.
    void setValueFailsInMissingFolder()
    {
        Cini ini = reader(dir_.filePath(QStringLiteral("manca/agg.ini")));
        QVERIFY(!ini.SetValue(QStringLiteral("k"), QStringLiteral("v")));
    }
};

// Needs no display, as just a core application is created.
QTEST_GUILESS_MAIN(CiniTest)
#include "CiniTest.moc"
