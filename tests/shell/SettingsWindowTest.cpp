// The program's settings window: what it writes to agg.ini shows on the next statement, the
// pictures land in the register's images folder, and only a register is taken as one.
#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Sql.h"
#include "report/ReportOutput.h"
#include "shell/FormConfigurazione.h"
#include "statement/PdfText.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementInputs.h"
#include "statement/StatementPages.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>

using namespace brevandia;

namespace {

// Opens the settings window for one test and deletes it at the end of the scope. Declare it after
// the TestFolder: locals are destroyed in reverse order, so the form goes while the folder and its
// context still exist.
struct Window
{
    explicit Window(test::TestFolder& folder) : form(new FormConfigurazione(folder.context))
    {
        form->show();
        form->load();
    }
    // A form that has already deleted itself on closing leaves the pointer null, and deleting null
    // does nothing, so there is no double delete.
    ~Window() { delete form.data(); }
    QLineEdit* box(const QString& name) const { return form->findChild<QLineEdit*>(name); }
    void click(const char* name) const
    {
        QTest::mouseClick(form->findChild<QPushButton*>(name), Qt::LeftButton);
    }
    QString outcome() const { return form->findChild<QLabel*>("Label_Esito")->text(); }

    // A QPointer because some tests close the window and then ask whether it is still there; a
    // plain pointer could be left dangling.
    QPointer<FormConfigurazione> form;
};

// Reads the key from the file at each call. A missing key gives "<manca>", so it cannot be
// mistaken for a key that is present with an empty value.
QString iniValue(const test::TestFolder& folder, const char* section, const char* key)
{
    Cini ini;
    ini.setFileName(configurationPath(folder.path()));
    ini.setApplicationKey(QString::fromLatin1(section));
    return ini.GetText(QString::fromLatin1(key)).value_or(QStringLiteral("<manca>"));
}

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Closing with typing not saved asks; Sì saves, No discards, Annulla keeps the window.
    void closingWithUnsavedTypingAsks_data()
    {
        // The answer is stored as a plain int, which the data table takes as it is, and is cast
        // back to Dialogs::Answer where it is queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Sì, close box") << int(Dialogs::Answer::Ok) << true;
        // Between them the rows use both ways out, the window's close box and the "Chiudi" button,
        // since each must ask the same question.
        QTest::newRow("No, Chiudi") << int(Dialogs::Answer::No) << false;
        QTest::newRow("Annulla, close box") << int(Dialogs::Answer::Cancel) << true;
    }
    void closingWithUnsavedTypingAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closeBox);
        test::TestFolder folder;
        Window window(folder);
        window.box("Text_Luogo")->setFocus();
        // Selecting everything first makes the typing replace "Prova"; otherwise "Bastia" would be
        // added to the text already there.
        window.box("Text_Luogo")->selectAll();
        QTest::keyClicks(window.box("Text_Luogo"), QStringLiteral("Bastia"));
        folder.dialogs.answer(Dialogs::Answer(answer));
        if (closeBox)
            window.form->close();
        else
            window.click("Cmd_Exit");
        QCOMPARE(folder.dialogs.last().text, QStringLiteral("Salvare le modifiche?"));
        QCOMPARE(folder.dialogs.last().buttons, Dialogs::Buttons::YesNoCancel);
        const bool stays = answer == int(Dialogs::Answer::Cancel);
        // The form may be gone or merely hidden after closing, so the pointer is tested before
        // isVisible(). Only "Annulla" expects it on screen.
        QCOMPARE(window.form && window.form->isVisible(), stays);
        if (stays)
            QCOMPARE(window.box("Text_Luogo")->text(), QStringLiteral("Bastia"));
        // Only "Sì" may change the file. After "No" and after "Annulla" it still says "Prova",
        // although in the last case the box goes on showing "Bastia".
        QCOMPARE(iniValue(folder, "rendiconto", "luogo"),
                 answer == int(Dialogs::Answer::Ok) ? QStringLiteral("Bastia") : QStringLiteral("Prova"));
        VERIFY_DIALOGS(folder.dialogs);
    }

    // Nothing typed: the window closes without a question.
    void closingWithNothingTypedAsksNothing()
    {
        test::TestFolder folder;
        Window window(folder);
        window.click("Cmd_Exit");
        // Either outcome counts as closed: the form deleted, or kept but hidden.
        QVERIFY(!window.form || !window.form->isVisible());
        QVERIFY(folder.dialogs.shown().isEmpty());
    }

    // Typed in the window, saved, printed: page 1 carries the recipient, page 2 the town.
    void recipientsAndTownReachTheStatement()
    {
        test::TestFolder folder;
        // The quarter is added to the register because the request further down is looked up by
        // this year and this period.
        exec(folder.db(), "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, "
                          "NumMesi) VALUES ('2026', 4, '4 Trimestre', '2026-12-16', 'Quarto', 3)");
        Window window(folder);
        QCOMPARE(window.box("Text_Destinatario1")->text(), QStringLiteral("Al Comune di Prova"));
        const QStringList lines{"Al Sindaco del Comune di Sant’Elpidio", "Ufficio Protezione Civile",
                                "Via Roma 3", "63019 Sant’Elpidio", "protocollo@pec.it"};
        for (int i = 0; i < lines.size(); ++i) {
            // The boxes are numbered from 1 and the list from 0: lines[0] goes to
            // Text_Destinatario1 and lines[4] to Text_Destinatario5.
            QLineEdit* box = window.box(QStringLiteral("Text_Destinatario%1").arg(i + 1));
            box->clear();
            box->insert(lines[i]); // keyClicks cannot type the accented letters
        }
        window.box("Text_Luogo")->clear();
        window.box("Text_Luogo")->insert(QStringLiteral("Forlì"));
        window.click("Cmd_Salva");
        QVERIFY(window.outcome().contains(QStringLiteral("salvati")));
        QCOMPARE(iniValue(folder, "rendiconto", "destinatario4"), QStringLiteral("63019 Sant’Elpidio"));
        QCOMPARE(iniValue(folder, "rendiconto", "luogo"), QStringLiteral("Forlì"));
        // The connection keys are untouched.
        QCOMPARE(iniValue(folder, "db_remoto", "db_conn"), QStringLiteral("registro.sqlite"));

        const std::optional<StatementRequest> request =
            statementRequestFromRegister(folder.db(), QStringLiteral("2026"), QStringLiteral("4 Trimestre"));
        // An empty request stops the test here, before it is dereferenced below.
        QVERIFY(request);
        // The settings are read again from the folder, so the statement is built from what was
        // saved and not from what the window still holds in memory.
        const StatementInputs inputs = readStatementInputs(
            folder.path(), ConnectionSettings::read(folder.path()), folder.db(), *request);
        const StatementPages pages = fillStatementPages(inputs, QImage());
        const QString pdf = folder.file(QStringLiteral("rendiconto.pdf"));
        report::writePdf({pages.page1, pages.page2}, pdf, QStringLiteral("Rendiconto"));
        QString error;
        // The PDF's own text is searched page by page, which shows that the values were printed
        // and not just passed along.
        const test::PdfText text = test::readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!text.find(1, QStringLiteral("Sant’Elpidio")).isEmpty());
        QVERIFY(!text.find(2, QStringLiteral("Forlì, data")).isEmpty());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // Saved onto a drive that went read-only: the box says why, in Italian, and agg.ini is
    // exactly as it was (one write for every key, or none).
    void saveThatFailsKeepsAggIni()
    {
        test::TestFolder folder;
        Window window(folder);
        // The content is taken while the folder is still writable and before any typing, and is
        // compared byte for byte at the end.
        const QString ini = configurationPath(folder.path());
        QFile before(ini);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray content = before.readAll();
        before.close();
        // Binding the folder onto itself makes it a mount point of its own, which can then be made
        // read-only without touching the rest of the drive. Mounting needs privileges, so the test
        // is skipped where they are lacking.
        if (QProcess::execute("mount", {"--bind", folder.path(), folder.path()}) != 0)
            QSKIP("no permission to mount");
        // The guard also runs when a check below fails and returns early. Being declared after the
        // folder and the window, it is destroyed before them, so the folder is writable again when
        // TestFolder is destroyed.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {folder.path()}); });
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,bind,ro", folder.path()}), 0);

        QLineEdit* town = window.box("Text_Luogo");
        town->setFocus();
        town->selectAll();
        QTest::keyClicks(town, "Pianura");
        // A second field is changed as well, so the failed save concerns more than one key and a
        // partial write would show.
        window.box("Text_Destinatario1")->setFocus();
        QTest::keyClicks(window.box("Text_Destinatario1"), " e Uffici");
        folder.dialogs.answerOk();
        window.click("Cmd_Salva");

        const QString text = folder.dialogs.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Destinatari e luogo non sono stati salvati. ")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("l'unità è in sola lettura")), qPrintable(text));
        // The label stays empty: a save that failed must not also announce success.
        QCOMPARE(window.outcome(), QString());
        QFile after(ini);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), content);
        // The pattern and the Hidden flag would also list a leftover temporary file, for example
        // agg.ini.tmp, so only the original file may be there.
        QCOMPARE(QDir(folder.path()).entryList({"agg.ini*"}, QDir::Files | QDir::Hidden),
                 QStringList{"agg.ini"});
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A picture of any readable kind is stored as the JPEG the program reads, in the images
    // folder; a file that is no picture is named and nothing changes.
    void picturesAreCopiedIntoTheImagesFolder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("picture");
        QTest::newRow("logo from a PNG") << "Cmd_Logo" << "Logo.jpg" << true;
        QTest::newRow("signature from a PNG") << "Cmd_Firma" << "firma.jpg" << true;
        QTest::newRow("not a picture") << "Cmd_Firma" << "firma.jpg" << false;
    }

    void picturesAreCopiedIntoTheImagesFolder()
    {
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(bool, picture);
        test::TestFolder folder;
        // Both picture keys are pointed at ./images/ before the window opens, which fixes the
        // folder where the stored file is looked for below.
        folder.writeIni("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=registro.sqlite\r\n"
                        "uid_conn=Admin\r\npwd_conn=\r\nlogo_conn=./images/\r\nimage_conn=./images/\r\n");
        const QString chosen = folder.file(QStringLiteral("scelta.png"));
        if (picture) {
            // Width and height differ, so a picture that was turned, cropped or scaled on the way
            // would not come back as 30 by 20.
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(chosen, "PNG"));
        } else {
            // The name ends in .png but the content is plain text, so the refusal must come from
            // reading the file and not from its extension.
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("testo");
        }
        Window window(folder);
        folder.dialogs.chooseFile(chosen);
        // Only a refused file brings up a message, so only that row queues an OK.
        if (!picture)
            folder.dialogs.answerOk();
        window.click(button.toLatin1().constData());
        const QString stored = QDir(folder.path()).filePath(QStringLiteral("images/") + target);
        // A null QImage means that the file is missing or cannot be read. A refused choice must
        // therefore leave no readable picture under the target name.
        QCOMPARE(QImage(stored).isNull(), !picture);
        if (picture)
            QCOMPARE(QImage(stored).size(), QSize(30, 20));
        else
            QVERIFY(folder.dialogs.last().text.contains(QStringLiteral("non è un'immagine")));
        VERIFY_DIALOGS(folder.dialogs);
    }

    // Another register: taken only when it is one; every other line of agg.ini stays.
    void registerFile()
    {
        test::TestFolder folder;
        const QString other = folder.file(QStringLiteral("archivio/registro 2027.sqlite"));
        // SQLite does not create missing folders, so "archivio" has to exist before the register
        // is made in it.
        QDir().mkpath(QFileInfo(other).absolutePath());
        const QString text = folder.file(QStringLiteral("note.txt"));
        // The temporary QFile creates an empty note.txt and closes it at the end of the statement.
        QFile(text).open(QIODevice::WriteOnly);
        Window window(folder);

        folder.dialogs.chooseFile(text);
        folder.dialogs.answerOk();
        window.click("Cmd_Registro");
        // After the refusal the register's name is as before, and the same window is then used for
        // a second, valid choice.
        QCOMPARE(iniValue(folder, "db_remoto", "db_conn"), QStringLiteral("registro.sqlite"));

        createRegister(other);
        folder.dialogs.chooseFile(other);
        window.click("Cmd_Registro");
        // The chosen path is stored in two parts: the folder relative to the program's,
        // "./archivio/", and the file name, "registro 2027.sqlite", with its space kept.
        QCOMPARE(iniValue(folder, "db_remoto", "ip_conn"), QStringLiteral("./archivio/"));
        QCOMPARE(iniValue(folder, "db_remoto", "db_conn"), QStringLiteral("registro 2027.sqlite"));
        QCOMPARE(iniValue(folder, "rendiconto", "destinatario1"), QStringLiteral("Al Comune di Prova"));
        // Canonical paths are compared because the stored folder begins with "./" and may leave
        // that in the joined path. They also resolve symbolic links, so the two sides match when
        // they name the same file.
        QCOMPARE(QFileInfo(ConnectionSettings::read(folder.path()).databasePath(folder.path()))
                     .canonicalFilePath(),
                 QFileInfo(other).canonicalFilePath());
        VERIFY_DIALOGS(folder.dialogs);
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
