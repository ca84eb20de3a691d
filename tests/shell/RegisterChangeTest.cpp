// Starting on a register and changing it from the menu: a second start on the same computer,
// the demo and back, a new register after the demo, a wrong file picked, and windows with
// unsaved typing that keep the register in use.
#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "data/readers/ReportDataSource.h"
#include "data/engine/Sql.h"
#include "registry/FormAssociazioni.h"
#include "shell/DemoFolder.h"
#include "shell/FormCopyraight.h"
#include "shell/FormGuida.h"
#include "shell/FormInformazioni.h"
#include "shell/FormPrimoAvvio.h"
#include "shell/FormStart.h"
#include "shell/ProgramStart.h"
#include "shell/RegisterChange.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

using namespace brevandia;

namespace {

// Hidden windows of the same type are passed over, so a window that was closed but not yet deleted
// is not taken for an open one. Null means that none is on screen.
template <class Window> Window* visibleWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The menu, once the splash on screen has given way to it (its timer fired at once).
FormStart* menuAfterSplash()
{
    // Restarting the timer at 0 makes it fire at the next pass of the event loop, so the splash
    // goes by its own route without its usual wait. With no splash on screen this step is skipped.
    if (auto* splash = visibleWindow<FormCopyraight>())
        splash->findChild<QTimer*>(QStringLiteral("Timer1"))->start(0);
    FormStart* menu = nullptr;
    // qWaitFor runs the event loop until both conditions hold: a menu is visible and the splash is
    // gone. The lambda writes the menu through the reference, so on a timeout it may hold a menu
    // found under a splash still showing; the return below turns that case into null.
    const bool shown = QTest::qWaitFor([&menu] {
        menu = visibleWindow<FormStart>();
        return menu && !visibleWindow<FormCopyraight>();
    });
    return shown ? menu : nullptr;
}

// The program started on its folder, and its menu once the splash gave way; null when it did
// not start.
FormStart* startAndShowMenu(ProgramStart& program)
{
    // When begin() refuses, the splash is not waited for, so a failed start is reported at once
    // and not after a timeout.
    return program.begin() ? menuAfterSplash() : nullptr;
}

QString registerLabel(FormStart* menu)
{
    return menu->findChild<QLabel*>(QStringLiteral("Label_Registro"))->text();
}

// The register-change window, opened from the menu's button.
FormPrimoAvvio* openChoice(FormStart* menu)
{
    // The result is null when the click opened no window, which unsavedTypingStopsTheChange relies
    // on: there the question about unsaved typing comes first and stops the opening.
    QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("Cmd_Registro")),
                      Qt::LeftButton);
    return visibleWindow<FormPrimoAvvio>();
}

// The lookup finds QPushButton children only. Cmd_Associazioni is a QToolButton, so it is clicked
// through its own findChild call and not through here.
void press(QWidget* window, const char* name)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// A new Cini is set up at each call, so the value is the one the configuration file holds now and
// not one read earlier. A missing key and an empty one both come back as an empty string.
QString rendiconto(const QString& programFolder, const QString& key)
{
    Cini ini;
    ini.setFileName(configurationPath(programFolder));
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    return ini.GetText(key).value_or(QString());
}

// The result is -1 when the query cannot run, for example because the table does not exist, and 0
// when the table is there but empty. Callers can therefore tell a register without the table from
// one without rows.
qint64 count(const QString& registerPath, const QString& table)
{
    qint64 rows = -1;
    {
        // The connection has its own name, so the program's connections are left alone. The inner
        // block destroys the query and the handle before removeDatabase, which would otherwise
        // warn that the connection is still in use.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("conta"));
        db.setDatabaseName(registerPath);
        db.open();
        QSqlQuery query(db);
        // A table name cannot be a bound value in SQL, so it is joined to the text; the callers
        // pass fixed names.
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next())
            rows = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("conta"));
    return rows;
}

} // namespace

class RegisterChangeTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // This runs after each test, failed ones included, so visibleWindow() cannot find a menu
        // or a splash left by the previous test.
        test::deleteTopLevelWindows();
        QSqlDatabase::removeDatabase(QString::fromLatin1(ReportDataSource::kConnectionName));
    }

    // A second start on the register in use brings the first program's window forward, and
    // says so, rather than talking about lock files.
    void secondStartShowsTheFirst()
    {
        test::TestFolder folder;
        ProgramStart first(folder.context);
        FormStart* menu = startAndShowMenu(first);
        QVERIFY(menu);
        // Minimizing the menu makes the effect of the second start visible: a window already in
        // front would pass the check below even if nothing had been done to it.
        menu->showMinimized();

        ProgramStart second(folder.context);
        // The reply is queued before begin(), which shows its message before it returns.
        folder.dialogs.answerOk();
        QVERIFY(!second.begin());
        QCOMPARE(folder.dialogs.last().text,
                 QStringLiteral("Brevandia è già aperto su questo computer: la sua finestra è "
                                "ora in primo piano."));
        // The window state may change only once events are handled, so the check is repeated for a
        // while instead of being made once.
        QTRY_VERIFY(!menu->isMinimized());
        QString why;
        QVERIFY2(folder.dialogs.verify(&why), qPrintable(why));
    }

    // "?" on the menu: the version, the register in use, the folder, and the guide rendered
    // with its pictures.
    void aboutBoxAndGuide()
    {
        test::TestFolder folder;
        // The version is set before the window opens because the title is compared with it as a
        // whole: "20.11.26" must come out as "Brevandia, versione 20.11.26".
        QCoreApplication::setApplicationVersion(QStringLiteral("20.11.26"));
        ProgramStart program(folder.context);
        FormStart* menu = startAndShowMenu(program);
        QVERIFY(menu);
        press(menu, "Cmd_Informazioni");
        auto* about = folder.windows.find<FormInformazioni>();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("Label_Titolo"))->text(),
                 QStringLiteral("Brevandia, versione 20.11.26"));
        QVERIFY(about->findChild<QLabel*>(QStringLiteral("Label_Registro"))
                    ->text()
                    .contains(QFileInfo(folder.registerPath()).fileName()));
        // The label is compared with the platform's own separators, so on Windows the path is
        // expected with backslashes.
        QVERIFY(about->findChild<QLabel*>(QStringLiteral("Label_Cartella"))
                    ->text()
                    .contains(QDir::toNativeSeparators(folder.path())));
        press(about, "Cmd_Guida");
        auto* guide = folder.windows.find<FormGuida>();
        QVERIFY(guide && guide->isVisible());
        auto* text = guide->findChild<QTextBrowser*>(QStringLiteral("Testo_Guida"));
        QVERIFY(text->toPlainText().contains(QStringLiteral("Brevandia")));
        // This reads as an implication: if the rendered guide still links to pictures under img/,
        // then aggiorna.png must load as a resource of the document. A guide with no such links
        // passes without the lookup.
        QVERIFY(!text->document()->toMarkdown().contains(QStringLiteral("](img/")) ||
                !text->document()
                     ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/aggiorna.png")))
                     .isNull());
    }

    // To the demo and back: the demo shows as such, holds example work, and the association's
    // recipients, town and pictures come back untouched.
    void demoAndBack()
    {
        test::TestFolder folder;
        const QString folderPath = folder.path();
        // The settings are read before the program starts, so they serve as the reference for the
        // return from the demo.
        const auto before = ConnectionSettings::read(folderPath);
        ProgramStart program(folder.context);
        FormStart* menu = startAndShowMenu(program);
        QVERIFY(menu);
        QCOMPARE(registerLabel(menu),
                 QStringLiteral("Registro: %1").arg(QFileInfo(folder.registerPath()).fileName()));

        FormPrimoAvvio* choice = openChoice(menu);
        QVERIFY(choice);
        QCOMPARE(choice->windowTitle(), QStringLiteral("Brevandia - cambia registro"));
        press(choice, "Cmd_Dimostrativo");
        // The menu is looked up again after each change of register, since the splash and the menu
        // come up anew. The earlier pointer is not used past this point.
        menu = menuAfterSplash();
        QVERIFY(menu);
        QVERIFY(registerLabel(menu).startsWith(QStringLiteral("REGISTRO DIMOSTRATIVO")));
        QVERIFY(registerInUse(folderPath).demo);
        QCOMPARE(rendiconto(folderPath, QStringLiteral("destinatario1")),
                 QStringLiteral("Comune di Valdisole"));
        const auto demo = ConnectionSettings::read(folderPath);
        QVERIFY(QFile::exists(demo.logoPath(folderPath)));
        // The demo's logo must be at another path than the association's, otherwise the demo would
        // show or overwrite the real one.
        QVERIFY(demo.logoPath(folderPath) != before.logoPath(folderPath));
        const QString demoRegister = demo.databasePath(folderPath);
        // Each table needs at least two rows. A table that is missing fails too, since count()
        // then gives -1, and the table's name is printed with the failure.
        for (const char* table : {"TabellaRend", "TabellaRIA", "TabellaRIAdettagli", "TabellaSpese"})
            QVERIFY2(count(demoRegister, QString::fromLatin1(table)) > 1, table);

        choice = openChoice(menu);
        QVERIFY(choice);
        // Going back uses the ordinary way to open a register, with the original file as the one
        // picked; no separate command leads out of the demo here.
        folder.dialogs.chooseFile(folder.registerPath());
        press(choice, "Cmd_ApriRegistro");
        menu = menuAfterSplash();
        QVERIFY(menu);
        QVERIFY(!registerInUse(folderPath).demo);
        QVERIFY(!registerLabel(menu).contains(QStringLiteral("DIMOSTRATIVO")));
        const auto after = ConnectionSettings::read(folderPath);
        // Paths are compared with the snapshot taken before the start, and the texts below with
        // the values the test folder began with, so a demo value left in either place is caught.
        QCOMPARE(after.databasePath(folderPath), before.databasePath(folderPath));
        QCOMPARE(after.logoPath(folderPath), before.logoPath(folderPath));
        QCOMPARE(rendiconto(folderPath, QStringLiteral("destinatario1")),
                 QStringLiteral("Al Comune di Prova"));
        QCOMPARE(rendiconto(folderPath, QStringLiteral("luogo")), QStringLiteral("Prova"));
        // The settings file with this name must not remain once the real register is back in use.
        QVERIFY(!QFile::exists(QDir(folderPath).filePath(QStringLiteral("agg-prima-della-demo.ini"))));
        QString why;
        QVERIFY2(folder.dialogs.verify(&why), qPrintable(why));
    }

    // The demo chosen at the first start, then a real register: no example address or town
    // stays to be printed on the association's statement.
    // The demo's town never reaches the new register's statement: the one typed does, or none.
    void newRegisterAfterFirstDemo_data()
    {
        QTest::addColumn<QString>("town");
        // The apostrophes are part of the case: the town has to pass through the box and the
        // configuration file unchanged.
        QTest::newRow("town typed") << QStringLiteral("Sant'Ilario d'Enza");
        QTest::newRow("no town typed") << QString();
    }

    void newRegisterAfterFirstDemo()
    {
        QFETCH(QString, town);
        test::TestFolder folder;
        // The demo is written to a separate subfolder, and the context is pointed at it before
        // ProgramStart is built. The start therefore meets a folder that has held nothing but the
        // demo, with no earlier register to return to.
        const QString programFolder = folder.file(QStringLiteral("nuova"));
        writeDemoFolder(programFolder);
        folder.context.programFolder = programFolder;
        ProgramStart program(folder.context);
        FormStart* menu = startAndShowMenu(program);
        QVERIFY(menu);
        QVERIFY(registerLabel(menu).startsWith(QStringLiteral("REGISTRO DIMOSTRATIVO")));

        FormPrimoAvvio* choice = openChoice(menu);
        QVERIFY(choice);
        const QString created = QDir(programFolder).filePath(QStringLiteral("registro.sqlite"));
        // Two replies are queued for one click: first the path of the register to create, then the
        // OK to the message that it is ready.
        folder.dialogs.chooseFile(created);
        auto* townBox = choice->findChild<QLineEdit*>(QStringLiteral("Text_Luogo"));
        townBox->setFocus();
        // In the row without a town no key is sent, so the box keeps whatever it showed when the
        // window opened. The check on "luogo" then proves that a demo town was not offered there.
        QTest::keyClicks(townBox, town);
        folder.dialogs.answerOk(); // "Il nuovo registro è pronto"
        press(choice, "Cmd_NuovoRegistro");
        menu = menuAfterSplash();
        QVERIFY(menu);
        QCOMPARE(registerLabel(menu), QStringLiteral("Registro: registro.sqlite"));
        QCOMPARE(ConnectionSettings::read(programFolder).databasePath(programFolder), created);
        // All five recipient lines are checked, not just the first: the new register must start
        // with none of the example address. rendiconto() gives an empty string whether the key was
        // removed or blanked.
        for (int line = 1; line <= 5; ++line)
            QCOMPARE(rendiconto(programFolder, QStringLiteral("destinatario%1").arg(line)), QString());
        QCOMPARE(rendiconto(programFolder, QStringLiteral("luogo")), town);
        // Zero and not -1: the table has been created in the new register, and no example row came
        // with it.
        QCOMPARE(count(created, QStringLiteral("TabellaRIA")), 0);
        QString why;
        QVERIFY2(folder.dialogs.verify(&why), qPrintable(why));
    }

    void wrongFileKeepsTheRegister_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("sqlite");
        QTest::newRow("a text file") << QByteArray("Cognome;Nome\nRossi;Maria\n") << false;
        // SQLite opens a file of zero bytes as a valid empty database, so a register cannot be
        // recognised merely by whether it opens.
        QTest::newRow("an empty file") << QByteArray() << false;
        QTest::newRow("another program's database") << QByteArray() << true;
    }

    void wrongFileKeepsTheRegister()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, sqlite);
        test::TestFolder folder;
        const QString wrong = folder.file(QStringLiteral("altro.sqlite"));
        if (sqlite) {
            {
                // The block ends the handle's life before removeDatabase, and the file is released
                // before the program is asked to open it.
                auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro"));
                db.setDatabaseName(wrong);
                db.open();
                // Creating a table makes SQLite write a real database file. Its format is right
                // and only its tables are foreign, so the refusal has to come from looking at the
                // contents.
                QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Clienti (Nome TEXT)"));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("altro"));
        } else {
            QFile file(wrong);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The whole file is kept as bytes, so a changed order of keys or a changed line ending
        // counts as a difference too, and not just a changed value.
        QFile ini(configurationPath(folder.path()));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray iniBefore = ini.readAll();
        ini.close();

        ProgramStart program(folder.context);
        FormStart* menu = startAndShowMenu(program);
        QVERIFY(menu);
        // QPointer turns null if the window is deleted, so the later check fails cleanly instead
        // of reading freed memory.
        QPointer<FormPrimoAvvio> choice = openChoice(menu);
        QVERIFY(choice);
        // The wrong file is picked first and the OK then closes the refusal. After that the window
        // has to be still open for another choice.
        folder.dialogs.chooseFile(wrong);
        folder.dialogs.answerOk();
        press(choice, "Cmd_ApriRegistro");
        QVERIFY(folder.dialogs.last().text.startsWith(
            QStringLiteral("Questo file non è un registro di Brevandia: sceglietene un altro. "
                           "Il registro in uso non è cambiato.")));
        QVERIFY(choice && choice->isVisible()); // another try, or close it
        // The same QFile is opened again, which works because it was closed after the first
        // reading; a second open starts at the beginning.
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), iniBefore);
        choice->close();
        // The same menu object as before, and no splash: the refused file did not set off a new
        // start.
        QCOMPARE(visibleWindow<FormStart>(), menu);
        QVERIFY(!visibleWindow<FormCopyraight>());
    }

    // Typing not yet saved in an open window: "Annulla" keeps the window, and the register.
    void unsavedTypingStopsTheChange()
    {
        test::TestFolder folder;
        ProgramStart program(folder.context);
        FormStart* menu = startAndShowMenu(program);
        QVERIFY(menu);
        QTest::mouseClick(menu->findChild<QToolButton*>(QStringLiteral("Cmd_Associazioni")),
                          Qt::LeftButton);
        auto* association = folder.windows.find<FormAssociazioni>();
        QVERIFY(association);
        // The typing is done with real key events, and nothing is saved afterwards, so the window
        // has a pending change when the menu's button is pressed.
        auto* surname = association->findChild<QLineEdit*>(QStringLiteral("Text_RespCognome"));
        surname->setFocus();
        QTest::keyClicks(surname, QStringLiteral("Bianchi"));
        // The reply has to wait in the queue, because the question appears while openChoice() is
        // still clicking.
        folder.dialogs.answerCancel(); // "Salvare le modifiche?"
        // "Annulla" stops the change before the register window appears, so openChoice() returns
        // null.
        QVERIFY(!openChoice(menu));
        QCOMPARE(folder.dialogs.last().text, QStringLiteral("Salvare le modifiche?"));
        QVERIFY(association->isVisible());
        QCOMPARE(surname->text(), QStringLiteral("Bianchi"));
        QString why;
        QVERIFY2(folder.dialogs.verify(&why), qPrintable(why));
    }
};

QTEST_MAIN(RegisterChangeTest)
#include "RegisterChangeTest.moc"
