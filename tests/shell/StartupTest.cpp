/*
 * Drives the program's start in Qt Test: the splash window, the main menu that replaces it, the
 * exit question, keyboard use and window placement. Each test makes its own TestFolder, hands
 * folder.context to a window created on the heap, calls load() on it and then reads child widgets
 * by object name. Answers to message boxes are queued on folder.dialogs before the action that
 * raises the box, and the boxes shown are inspected afterwards. Windows and the report connection
 * are process-wide, so they have to be cleared before another start.
 */
#include "shell/FormCopyraight.h"
#include "support/TopLevelWindows.h"
#include "shell/FormStart.h"
#include "support/LaptopScreen.h"
#include "support/TestFolder.h"
#include "support/TestRegister.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <QTimer>
#include <QToolButton>

using namespace brevandia;

namespace {

// Searches the application's top-level windows, because the splash creates the menu itself and
// hands out no pointer to it. A hidden menu is passed over, so the result is nullptr until one is
// on screen.
FormStart* openMainMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<FormStart*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// The colour in the middle of the logo a window shows.
QColor middleColour(QWidget* window)
{
    // Samples one pixel at the centre, (150, 100) for a 300 by 200 picture. A label without a
    // picture gives a null image and so an invalid colour, which both isBlue and isRed reject.
    const QImage image = window->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// The limits leave room for JPEG, which is lossy: a blue decoded as (0, 0, 254) passes, while (0,
// 0, 200) fails because the comparison is strict.
bool isBlue(const QColor& colour)
{
    return colour.isValid() && colour.blue() > 200 && colour.red() < 60 && colour.green() < 60;
}

// Mirror of isBlue with red as the strong channel; no colour can satisfy both, since red would
// have to be above 200 and below 60.
bool isRed(const QColor& colour)
{
    return colour.isValid() && colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

} // namespace

// Qt Test runs each private slot as a test, except cleanup() and the slots ending in _data, which
// supply rows to the test of the same name. A failing check returns from the slot at once, so what
// must be undone in any case belongs in cleanup().
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after every test and every data row, failed ones included. The windows go before
        // the connection because removeDatabase expects that nothing still uses the connection it
        // removes.
        test::deleteTopLevelWindows();
        QSqlDatabase::removeDatabase(QString::fromLatin1(ReportDataSource::kConnectionName));
    }

    void splashGivesWayToMenu()
    {
        test::TestFolder folder;
        auto* splash = new FormCopyraight(folder.context);
        splash->show();
        splash->load();
        auto* timer = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
        // load() is what arms the timer; it must be single-shot so that the menu is opened once.
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        // Has to be read before start(0) below, which replaces the interval.
        QCOMPARE(timer->interval(), FormCopyraight::kShowMilliseconds);
        QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("Label4"))->text(),
                 QStringLiteral("Versione 20.11.26"));
        QVERIFY(!splash->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        QVERIFY(folder.reportData.isOpen());

        // The splash deletes itself after handing over. QPointer turns null at that moment, so the
        // wait can poll it without touching a deleted object.
        QPointer<FormCopyraight> alive(splash);
        timer->start(0); // fire it now rather than wait for the splash
        QTRY_VERIFY(!alive);
        FormStart* menu = openMainMenu();
        QVERIFY(menu);
        QCOMPARE(menu->windowTitle(), QStringLiteral("Menu' START"));
        // The menu has no close button in its title bar, but a close request can still reach it;
        // closeBoxAsksTheExitQuestion covers that path.
        QVERIFY(!(menu->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!menu->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        // Object name of each button mapped to its tooltip. The hash has no fixed order, which is
        // harmless as each entry is checked by itself.
        const QHash<QString, QString> tips{
            {"Cmd_Associazioni", "Anagrafica Associazioni e Impostazioni"},
            {"Cmd_Aggiornamenti", "Aggiornamenti Trimestrali"},
            {"Cmd_Volontari", "Registro dei volontari"},
            {"Cmd_Backup", "Effettua una copia di salvataggio dell'archivio"},
            {"Cmd_Exit", "Chiude ed esce dal programma"}};
        for (auto tip = tips.begin(); tip != tips.end(); ++tip) {
            auto* button = menu->findChild<QToolButton*>(tip.key());
            // Stops here with the button's name if it is missing, before the pointer is used.
            QVERIFY2(button, qPrintable(tip.key()));
            QCOMPARE(button->toolTip(), tip.value());
            QVERIFY(!button->icon().isNull());
        }
        QVERIFY(folder.dialogs.shown().isEmpty());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // The logo a start shows is the logo file as it is then: the same file shows as at the
    // last start, and a file replaced between two starts (as a file manager copies one over
    // it) shows as it is now, in the splash and in the menu alike.
    void eachStartShowsTheLogoAsItIsNow()
    {
        test::TestFolder folder;
        // One complete start, giving the logo colour on the splash and on the menu. It returns a
        // value, so the QVERIFY and QTRY macros, which leave with a plain return, can't be used
        // inside; hence the hand-written wait, where qWait runs the event loop that lets the timer
        // fire.
        const auto startToMenu = [&folder]() -> std::pair<QColor, QColor> {
            auto* splash = new FormCopyraight(folder.context);
            splash->show();
            splash->load();
            const QColor onSplash = middleColour(splash);
            QPointer<FormCopyraight> alive(splash);
            splash->findChild<QTimer*>(QStringLiteral("Timer1"))->start(0);
            while (alive)
                QTest::qWait(5);
            FormStart* menu = openMainMenu();
            // With no menu the colour stays invalid and the caller's colour check fails, instead
            // of a null pointer being followed here.
            const QColor onMenu = menu ? middleColour(menu) : QColor();
            // cleanup() runs only once the whole test is over, while this test starts three times,
            // so every start clears its own windows and connection.
            test::deleteTopLevelWindows();
            QSqlDatabase::removeDatabase(QString::fromLatin1(ReportDataSource::kConnectionName));
            return {onSplash, onMenu};
        };
        const auto [firstSplash, firstMenu] = startToMenu();
        QVERIFY(isBlue(firstSplash) && isBlue(firstMenu));
        const auto [againSplash, againMenu] = startToMenu();
        QVERIFY(isBlue(againSplash) && isBlue(againMenu));

        const QString logo = folder.file(QStringLiteral("Logo.jpg"));
        QImage red(300, 200, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The format is named because the suffix ".copia" tells QImage nothing about it.
        QVERIFY(red.save(logo + QStringLiteral(".copia"), "JPG"));
        // QFile::rename doesn't overwrite an existing file, so the old logo must go first. The
        // result is the same path with new content, the case in which a picture remembered by path
        // would show stale.
        QVERIFY(QFile::remove(logo));
        QVERIFY(QFile::rename(logo + QStringLiteral(".copia"), logo));
        const auto [newSplash, newMenu] = startToMenu();
        // The colour's name goes into the failure message, so a stale blue logo can be told from
        // an absent one.
        QVERIFY2(isRed(newSplash), qPrintable(newSplash.name()));
        QVERIFY2(isRed(newMenu), qPrintable(newMenu.name()));
        VERIFY_DIALOGS(folder.dialogs);
    }

    void missingLogoIsReportedAndTheMenuStaysUsable()
    {
        test::TestFolder folder;
        QFile::remove(folder.file(QStringLiteral("Logo.jpg")));
        // Queued before load(), since the box is raised and answered inside that call.
        folder.dialogs.answerOk(); // the splash's failure
        auto* splash = new FormCopyraight(folder.context);
        splash->show();
        splash->load();
        QCOMPARE(folder.dialogs.shown().size(), 1);
        QVERIFY(folder.dialogs.last().text.contains(folder.file(QStringLiteral("Logo.jpg"))));
        QCOMPARE(folder.dialogs.last().title, QString());
        QCOMPARE(folder.dialogs.last().icon, Dialogs::Icon::None);

        folder.dialogs.answerOk(); // the menu's own failure
        // Called directly rather than through the timer, so the menu can be looked up on the next
        // line without waiting.
        splash->showMainMenu();
        FormStart* menu = openMainMenu();
        QVERIFY(menu);
        // The total is now two: the splash reported the missing logo once and the menu reports it
        // again for itself.
        QCOMPARE(folder.dialogs.shown().size(), 2);
        QVERIFY(menu->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());

        // Cancelling the exit question shows that the buttons still respond and leaves the menu
        // open.
        folder.dialogs.answerCancel();
        QTest::mouseClick(menu->findChild<QToolButton*>(QStringLiteral("Cmd_Exit")), Qt::LeftButton);
        QVERIFY(menu->isVisible());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // Another program holds the register (a restore, a commit under way): the splash says so
    // at once in a box with Annulla, rather than showing nothing while SQLite waits; the
    // program goes on by itself once the register is free, or not at all on Annulla.
    void busyRegisterIsWaitedForInAWindow_data()
    {
        QTest::addColumn<bool>("released");
        QTest::addColumn<bool>("escape"); // when not released: Esc rather than Annulla
        QTest::newRow("the other program lets go") << true << false;
        QTest::newRow("Annulla") << false << false;
        QTest::newRow("Esc") << false << true;
    }

    void busyRegisterIsWaitedForInAWindow()
    {
        QFETCH(bool, released);
        QFETCH(bool, escape);
        if (test::onServer())
            QSKIP("a server keeps its writers apart itself");
        test::TestFolder folder;
        // A second, separately named connection to the same register file plays the part of the
        // other program.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "altro-programma");
        other.setDatabaseName(folder.registerPath());
        QVERIFY(other.open());
        // Takes the lock immediately, without having to write anything, and holds it until the
        // COMMIT further down.
        QVERIFY(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));

        auto* splash = new FormCopyraight(folder.context);
        QPointer<FormCopyraight> alive(splash);
        // Must be connected before load(), so that a signal sent early is counted too.
        QSignalSpy abandoned(splash, &FormCopyraight::abandoned);
        splash->show();
        splash->load();
        auto* timer = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
        auto* box = splash->findChild<QProgressDialog*>(QStringLiteral("Attesa_Registro"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QVERIFY2(box->labelText().contains(QStringLiteral("altro programma")),
                 qPrintable(box->labelText()));
        // While the register is held the start is suspended: the countdown to the menu hasn't
        // begun and the report data isn't open.
        QVERIFY(!timer->isActive());
        QVERIFY(!folder.reportData.isOpen());

        if (released) {
            // Freeing the lock is all the test does here; no click follows, so the armed timer and
            // the vanished box prove that the splash carried on by itself.
            QVERIFY(QSqlQuery(other).exec("COMMIT"));
            QTRY_VERIFY(timer->isActive());
            QTRY_VERIFY(!splash->findChild<QProgressDialog*>(QStringLiteral("Attesa_Registro")));
            QVERIFY(folder.reportData.isOpen());
            QCOMPARE(abandoned.count(), 0);
        } else {
            if (escape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                auto* annulla = box->findChild<QPushButton*>();
                QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
                QTest::mouseClick(annulla, Qt::LeftButton);
            }
            // Checked without waiting, so the signal must be sent while the click or key is
            // handled. Only the deletion of the splash may come later, through the event loop.
            QCOMPARE(abandoned.count(), 1);
            QTRY_VERIFY(!alive);
            // The lock is released only now, so the splash ended because of the user's answer and
            // not because the register became free.
            QVERIFY(QSqlQuery(other).exec("COMMIT"));
        }
        other.close();
        // removeDatabase needs every QSqlDatabase copy of the connection gone, so the local handle
        // is emptied first.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("altro-programma");
        VERIFY_DIALOGS(folder.dialogs);
    }

    void menuKeepsConnectionOneOpenedBySplash()
    {
        test::TestFolder folder;
        auto* splash = new FormCopyraight(folder.context);
        splash->load();
        // The false argument keeps Qt from opening the connection during the lookup; otherwise the
        // check would create the state it is meant to observe.
        const QSqlDatabase before =
            QSqlDatabase::database(QString::fromLatin1(ReportDataSource::kConnectionName), false);
        QVERIFY(before.isOpen());
        // Snapshot of all connection names before the menu exists, compared after the splash has
        // gone.
        const QStringList opened = QSqlDatabase::connectionNames();
        QPointer<FormCopyraight> alive(splash);
        splash->showMainMenu();
        QVERIFY(openMainMenu());
        QTRY_VERIFY(!alive);
        // Still the same open connection: reopening would have replaced it.
        QVERIFY(before.isOpen());
        // The register connection the splash opened is the menu's now, still open once the
        // splash has gone; none other was opened on the way.
        QCOMPARE(QSqlDatabase::connectionNames(), opened);
        for (const QString& name : opened)
            QVERIFY2(QSqlDatabase::database(name, false).isOpen(), qPrintable(name));
        VERIFY_DIALOGS(folder.dialogs);
    }

    void exitConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK ends the program") << true;
        QTest::newRow("Cancel changes nothing") << false;
    }

    void exitConfirmation()
    {
        QFETCH(bool, confirm);
        test::TestFolder folder;
        auto* menu = new FormStart(folder.context);
        menu->show();
        menu->load();
        // Stands for any window open beside the menu. It is registered with folder.windows, and
        // its lifetime shows whether leaving the program also takes down the other windows.
        auto* other = new QWidget;
        folder.windows.showOrRaise(QStringLiteral("other"), [other] { return other; });
        QPointer<QWidget> otherAlive(other);
        QSignalSpy exited(menu, &FormStart::exitConfirmed);

        folder.dialogs.answer(confirm ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        QTest::mouseClick(menu->findChild<QToolButton*>(QStringLiteral("Cmd_Exit")), Qt::LeftButton);
        const auto& box = folder.dialogs.last();
        // The trailing space is part of the text and is compared as well.
        QCOMPARE(box.text, QStringLiteral("Sicuro di voler uscire dal programma? "));
        QCOMPARE(box.title, QStringLiteral("ATTENZIONE"));
        QCOMPARE(box.icon, Dialogs::Icon::Warning);
        QCOMPARE(box.buttons, Dialogs::Buttons::OkCancel);
        // On OK: one signal, the menu hidden, the other window deleted. On Cancel: no signal, and
        // both windows remain.
        QCOMPARE(exited.size(), confirm ? 1 : 0);
        QCOMPARE(menu->isVisible(), !confirm);
        QTRY_COMPARE(bool(otherAlive), !confirm);
        VERIFY_DIALOGS(folder.dialogs);
    }

    // The window manager's close box (or a logout) asks the exit question, never refuses
    // without a word.
    void closeBoxAsksTheExitQuestion_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK ends the program") << true;
        QTest::newRow("Cancel keeps the menu") << false;
    }

    void closeBoxAsksTheExitQuestion()
    {
        QFETCH(bool, confirm);
        test::TestFolder folder;
        auto* menu = new FormStart(folder.context);
        menu->show();
        menu->load();
        auto* other = new QWidget;
        folder.windows.showOrRaise(QStringLiteral("other"), [other] { return other; });
        QPointer<QWidget> otherAlive(other);
        QSignalSpy exited(menu, &FormStart::exitConfirmed);

        folder.dialogs.answer(confirm ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        // close() returns whether the window accepted the request, so it is true on OK and false
        // on Cancel, when the menu has to ignore the close event.
        QCOMPARE(menu->close(), confirm);
        QCOMPARE(folder.dialogs.last().text, QStringLiteral("Sicuro di voler uscire dal programma? "));
        QCOMPARE(folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
        QCOMPARE(exited.size(), confirm ? 1 : 0);
        QCOMPARE(menu->isVisible(), !confirm);
        QTRY_COMPARE(bool(otherAlive), !confirm);
        VERIFY_DIALOGS(folder.dialogs);
    }

    // Windows opened from the menu open beside it, not over it.
    // A person who does not take the mouse: Tab through the menu's buttons, each drawn with its
    // picture, and Space on "Aggiornamenti Trimestrali" opens the quarterly window.
    void theMenuWorksFromTheKeyboard()
    {
        test::TestFolder folder;
        auto* menu = new FormStart(folder.context);
        menu->show();
        menu->load();
        // Keyboard focus belongs to the active window; without activation focusWidget() may stay
        // null and Tab would lead nowhere.
        QApplication::setActiveWindow(menu);
        QVERIFY(QTest::qWaitForWindowActive(menu));
        auto* wanted = menu->findChild<QToolButton*>(QStringLiteral("Cmd_Aggiornamenti"));
        QStringList visited;
        // Stops as soon as the wanted button has focus, and after 12 presses at the latest, so a
        // broken tab order ends in a failure rather than an endless loop. With nothing focused
        // yet, the key goes to the menu itself.
        for (int presses = 0; presses < 12 && QApplication::focusWidget() != wanted; ++presses) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : menu,
                            Qt::Key_Tab);
            if (auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget())) {
                visited << button->objectName();
                // Asks for the picture at the size the button draws it, which says more than the
                // icon merely being set.
                QVERIFY2(!button->icon().pixmap(button->iconSize()).isNull(),
                         qPrintable(button->objectName()));
            }
        }
        // On failure the message lists the buttons reached, in the order Tab visited them.
        QVERIFY2(QApplication::focusWidget() == wanted, qPrintable(visited.join(", ")));
        QTest::keyClick(wanted, Qt::Key_Space);
        const auto quarterlyShown = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            // Matches by class name, including the namespace, so the window's header isn't needed
            // here.
            return std::any_of(windows.cbegin(), windows.cend(), [](QWidget* window) {
                return window->isVisible() && window->inherits("brevandia::FormAggiorna");
            });
        };
        QTRY_VERIFY(quarterlyShown());
    }

    void openedWindowsLeaveTheMenuInSight_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("association") << "Cmd_Associazioni";
        QTest::newRow("quarterly updates") << "Cmd_Aggiornamenti";
        QTest::newRow("register of volunteers") << "Cmd_Volontari";
    }

    void openedWindowsLeaveTheMenuInSight()
    {
        QFETCH(QString, button);
        test::TestFolder folder;
        auto* menu = new FormStart(folder.context);
        menu->show();
        menu->load();
        QTest::mouseClick(menu->findChild<QToolButton*>(button), Qt::LeftButton);
        QWidget* opened = QApplication::activeWindow();
        // The window is read anew at each attempt, so opened ends up holding the one that passed:
        // not null and not the menu. Opening may take several turns of the event loop.
        QTRY_VERIFY((opened = QApplication::activeWindow()) && opened != menu);
        const QRect screen = menu->screen()->availableGeometry();
        // frameGeometry includes title bar and borders, so the frames may not overlap either.
        // Touching is allowed: columns 0 to 99 and 100 to 199 don't intersect.
        QVERIFY2(!opened->frameGeometry().intersects(menu->frameGeometry()),
                 qPrintable(QStringLiteral("%1 over the menu").arg(opened->objectName())));
        // The available area leaves out task bars and the like; both windows must fit in it whole,
        // so one can't make room by pushing the other off the screen.
        QVERIFY(screen.contains(opened->frameGeometry()));
        QVERIFY(screen.contains(menu->frameGeometry()));
    }
};

// Supplies main() for this test. The .moc include after it is required because a class with
// Q_OBJECT is defined in a source file rather than a header.
QTEST_MAIN_ON_LAPTOP_SCREEN(StartupTest)
#include "StartupTest.moc"
