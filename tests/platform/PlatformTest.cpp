/*
 * Tests the platform layer with real widgets: the texts, default button and answers of the message
 * boxes, the application's set-up, and the wheel over combo boxes. Modal boxes are answered by a
 * timer started before they open, since opening one blocks the caller. Qt Test runs the slots in
 * the order they are declared and all share one application, so the boxes are checked first,
 * before setUpApplication() changes it for the slots that follow.
 */
#include "platform/ApplicationSetup.h"
#include "platform/ComboWheelGuard.h"
#include "platform/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

using namespace brevandia;

namespace {

// What a real message box showed, read while it was open, and how it was answered.
struct SeenBox
{
    QString title;
    QStringList buttons;
    // Stays empty if the box has no default button.
    QString defaultButton;
};

// Runs `show` (which opens a modal box) and answers the box with `key` once it is up.
SeenBox whileBoxIsOpen(const std::function<void()>& show, Qt::Key key)
{
    SeenBox seen;
    // Declared before it is assigned so that the lambda can capture it by reference and schedule
    // itself again.
    std::function<void()> answer;
    answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer may fire before the box is up, so it tries again every 10 ms. If no message
        // box ever appears, this goes on for as long as show() blocks.
        if (!box || !box->isVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        seen.title = box->windowTitle();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        // Button order depends on the platform's style, so the texts are sorted and the expected
        // lists must be in sorted order too.
        seen.buttons.sort();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        // The key comes last because it closes the box, after which there is nothing left to read.
        QTest::keyClick(box, key);
    };
    // Queued before show(), whose nested event loop runs it. The locals captured by reference
    // remain alive because show() returns only once the box is closed.
    QTimer::singleShot(0, answer);
    show();
    return seen;
}

// Makes one notch of the wheel towards the user at the widget's centre. Qt counts in eighths of a
// degree, so -120 is 15 degrees, and in a combo box it moves one entry down.
QWheelEvent wheelDown(QWidget& over)
{
    const QPointF centre = QRectF(over.rect()).center();
    return QWheelEvent(centre, over.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
}

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    // Before Qt's catalogue is loaded: the program's own boxes speak Italian by themselves.
    void messageBoxesReadItalian_data()
    {
        // The enums are carried as int, which spares them a meta-type declaration, and are cast
        // back in the test.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<int>("answer");
        using B = Dialogs::Buttons;
        using A = Dialogs::Answer;
        QTest::newRow("message") << int(B::Ok) << int(Qt::Key_Return) << QStringList{"OK"} << "OK"
                                 << int(A::Ok);
        QTest::newRow("confirmation, Enter") << int(B::OkCancel) << int(Qt::Key_Return)
                                             << QStringList{"Annulla", "OK"} << "OK" << int(A::Ok);
        // Esc must give Cancel even though OK is the default button.
        QTest::newRow("confirmation, Esc") << int(B::OkCancel) << int(Qt::Key_Escape)
                                           << QStringList{"Annulla", "OK"} << "OK"
                                           << int(A::Cancel);
        // Same two buttons, but Enter now falls on Annulla, so a hasty Enter does not confirm a
        // deletion.
        QTest::newRow("delete question, Enter")
            << int(B::OkCancelDefaultCancel) << int(Qt::Key_Return)
            << QStringList{"Annulla", "OK"} << "Annulla" << int(A::Cancel);
    }

    void messageBoxesReadItalian()
    {
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(QStringList, texts);
        QFETCH(QString, defaultButton);
        QFETCH(int, answer);
        QtDialogs dialogs;
        Dialogs::Answer given = Dialogs::Answer::Ok;
        // message() returns only after the key has closed the box, so `given` and `seen` are both
        // complete when this call ends.
        const SeenBox seen = whileBoxIsOpen(
            [&] {
                given = dialogs.message(QStringLiteral("Eliminare il periodo?\r Premi OK per "
                                                       "confermare - Annulla per uscire"),
                                        QStringLiteral("ATTENZIONE"), Dialogs::Icon::Warning,
                                        Dialogs::Buttons(buttons));
            },
            Qt::Key(key));
        QCOMPARE(seen.buttons, texts);
        QCOMPARE(seen.defaultButton, defaultButton);
        QCOMPARE(int(given), answer);
        QCOMPARE(seen.title, QStringLiteral("ATTENZIONE"));
    }

    void yesAndNoReadItalian()
    {
        // The box is never shown: the texts can be read from its buttons as soon as
        // useItalianButtons() has set them.
        QMessageBox box(QMessageBox::Question, QStringLiteral("ATTENZIONE"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        useItalianButtons(box);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("Sì"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("No"));
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annulla"));
    }

    // The program's set-up: Qt's own boxes in Italian, titles without the program's name.
    void applicationSetUp()
    {
        setUpApplication(*qApp);
        // These texts belong to Qt's own translation contexts, so they come out in Italian only if
        // Qt's catalogue is installed.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
        // family() gives the family asked for, so this holds even where Arial is not installed.
        QCOMPARE(QApplication::font().family(), QStringLiteral("Arial"));
        // No display name of its own: it follows the name, so nothing is appended to titles.
        QCoreApplication::setApplicationName(QStringLiteral("altro"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("altro"));
        // Puts the name back, as the box title checked below depends on it.
        QCoreApplication::setApplicationName(QStringLiteral("Brevandia"));

        QtDialogs dialogs;
        const SeenBox seen = whileBoxIsOpen(
            [&] { dialogs.failure(QStringLiteral("database is locked")); }, Qt::Key_Return);
        QCOMPARE(seen.title, QStringLiteral("Brevandia"));
        QCOMPARE(seen.buttons, QStringList{"OK"});
    }

    // The wheel turned over a closed combo box the user is not in leaves its value alone.
    void wheelOverClosedComboBox_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<int>("expected");
        // The first entry has index 0, so 0 means the wheel was ignored and 1 that it moved one
        // entry on.
        QTest::newRow("list, not focused") << false << false << 0;
        QTest::newRow("typing box, not focused") << true << false << 0;
        QTest::newRow("list, focused") << false << true << 1;
        QTest::newRow("typing box, focused") << true << true << 1;
    }

    void wheelOverClosedComboBox()
    {
        QFETCH(bool, editable);
        QFETCH(bool, focused);
        QFETCH(int, expected);
        ComboWheelGuard::installOn(*qApp);
        QWidget window;
        // Gives the focus somewhere else to be in the rows where the combo box must not have it.
        auto* amount = new QLineEdit(&window);
        auto* combo = new QComboBox(&window);
        combo->setEditable(editable);
        // Adding to an empty combo box selects its first entry, so the test starts from index 0.
        combo->addItems({"Carburante", "Assicurazione", "Telefono"});
        auto* column = new QVBoxLayout(&window);
        column->addWidget(combo);
        column->addWidget(amount);
        window.show();
        // A widget gets the keyboard focus only in an active window, so setFocus() has to wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus); // the wheel gives no focus
        (focused ? static_cast<QWidget*>(combo) : amount)->setFocus();
        QTRY_VERIFY((focused ? static_cast<QWidget*>(combo) : amount)->hasFocus());

        QWheelEvent wheel = wheelDown(*combo);
        // sendEvent() delivers at once and still passes through event filters, so the index can be
        // checked right after it.
        QApplication::sendEvent(combo, &wheel);
        QCOMPARE(combo->currentIndex(), expected);
    }
};

// Widgets need a full QApplication, which this main creates and `qApp` refers to.
QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
