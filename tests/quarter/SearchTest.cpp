/*
 * Types queries into the search box with simulated keys, then reads the result list, the outcome
 * label and the period fields to see what each search did. Every test goes through search(), then
 * reads found() or picks, leaves or dismisses the list. The fixture is rebuilt around each test
 * function and data row, so no text, results or loaded period carry over, and the helpers look
 * widgets up by name at each call instead of keeping pointers.
 */
#include "QuarterFixture.h"

#include "../summary/SummaryFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

// The "Cerca" box of the quarterly window: RIAs of every period by number, date, place, type or
// volunteer, typed as a person types them; the one picked opens its period.
class SearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QuarterFixture> fixture_;

    QLineEdit* box() const { return fixture_->text(QStringLiteral("Text_Cerca")); }
    QListWidget* list() const { return fixture_->get<QListWidget>(QStringLiteral("Lista_Cerca")); }
    // Reads the rows in list order whether or not the list is showing, so visibility needs its own
    // check.
    QStringList found() const
    {
        QStringList items;
        for (int row = 0; row < list()->count(); ++row)
            items << list()->item(row)->text();
        return items;
    }
    void search(const QString& text) const
    {
        box()->setFocus();
        box()->clear();
        // The two encodings agree only for plain ASCII: "Ò" is one byte in Latin-1 and two in
        // UTF-8, so "NICCOLÒ" takes the setText branch.
        if (text.toLatin1() == text.toUtf8())
            QTest::keyClicks(box(), text);
        else
            box()->setText(text); // keyClicks cannot type accented letters
        QTest::keyClick(box(), Qt::Key_Return);
    }
    QString outcome() const { return fixture_->get<QLabel>(QStringLiteral("Label_Esito"))->text(); }

private slots:
    void init()
    {
        fixture_ = std::make_unique<QuarterFixture>();
        SummaryRegister(fixture_->db()).fill();
        // The doubled quote is SQL escaping and stores Costa d'Ovada, so the "locality" row below
        // searches with an apostrophe in its text.
        exec(fixture_->db(), "UPDATE TabellaRIAdettagli SET Localita = 'Costa d''Ovada' "
                             "WHERE Combo2 = 'PRESIDIO SOR'");
        fixture_->open();
        // Keys go where the focus is only in the active window.
        fixture_->form->activateWindow();
        // Activation is asynchronous, hence the wait; if it fails here, QTest skips the test
        // function.
        QVERIFY(QTest::qWaitForWindowActive(fixture_->form));
    }
    // Runs after a failed test too. Without it, init() would build the next fixture while the old
    // one still existed.
    void cleanup() { fixture_.reset(); }

    void findsByEveryKindOfText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers"); // the RIA numbers listed, latest first
        QTest::newRow("number") << "0012" << QStringList{"0012"};
        QTest::newRow("date") << "01/02/2025" << QStringList{"0012"};
        QTest::newRow("town, other case") << "MOLARE" << QStringList{"20"};
        QTest::newRow("locality") << "costa d'" << QStringList{"30"};
        QTest::newRow("type") << "nivologica" << QStringList{"1"};
        QTest::newRow("volunteer in two spellings") << "rossi mario"
                                                    << QStringList{"1", "20", "13", "0012"};
        QTest::newRow("accented, in capitals") << "NICCOLÒ" << QStringList{"13", "0012"};
        QTest::newRow("blanks around") << "  verdi " << QStringList{"30", "40"};
        // In an SQL LIKE pattern "_" stands for any one character, so 0_12 would match 0012, and
        // "%" would match everything. Both must be taken literally and find nothing.
        QTest::newRow("underscore is no wildcard") << "0_12" << QStringList{};
        QTest::newRow("percent is no wildcard") << "%" << QStringList{};
    }
    void findsByEveryKindOfText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        search(typed);
        QStringList listed;
        // Field 1 between blanks is the number: "RIA 20 del 01/05/2025 ..." gives "20". The
        // comparison below therefore checks order as well as content.
        for (const QString& item : found())
            listed << item.section(QChar(' '), 1, 1);
        QCOMPARE(listed, numbers);
        QCOMPARE(list()->isVisible(), !numbers.isEmpty());
        if (numbers.isEmpty())
            QVERIFY2(outcome().startsWith(QStringLiteral("Nessuna RIA trovata")), qPrintable(outcome()));
        VERIFY_DIALOGS(fixture_->folder.dialogs);
    }

    void itemsSayWhereAndWhat()
    {
        search(QStringLiteral("molare"));
        QCOMPARE(found(), QStringList{"RIA 20 del 01/05/2025 - 2 Trimestre 2025 - ALLERTA "
                                      "IDROGEOLOGICA - Molare - Rossi Mario"});
    }

    // Down arrow into the list, Enter on the RIA: its period is loaded and the RIA selected.
    void keyboardPickOpensThePeriod()
    {
        search(QStringLiteral("rossi"));
        QTest::keyClick(box(), Qt::Key_Down);
        QVERIFY(list()->hasFocus());
        // The first Down only moved into the list; this one goes on to the second result, RIA 20,
        // whose date 01/05/2025 falls in the second quarter.
        QTest::keyClick(list(), Qt::Key_Down);
        QTest::keyClick(list(), Qt::Key_Return);
        QVERIFY(!list()->isVisible());
        QCOMPARE(fixture_->combo("Combo1")->currentText(), QStringLiteral("2025"));
        QCOMPARE(fixture_->combo("Combo2")->currentText(), QStringLiteral("2 Trimestre"));
        QCOMPARE(fixture_->textOf("Text_Index"),
                 scalar(fixture_->db(), "SELECT RendID FROM TabellaRend WHERE Anno = '2025' AND "
                                        "TrimID = 2").toString());
        QCOMPARE(fixture_->textOf("Text_NumRIA"), QStringLiteral("20"));
        QCOMPARE(fixture_->grid("MSFlexGrid1")->selectedRowIndex(), 0);
        QCOMPARE(fixture_->textOf("Text_Contributo"), QStringLiteral("40,00"));
        VERIFY_DIALOGS(fixture_->folder.dialogs);
    }

    void clickPickOpensAnotherPeriodWithoutItsMonthsBox()
    {
        fixture_->pick("Combo2", "1 Trimestre"); // another period loaded before
        search(QStringLiteral("esercitazione"));
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list widget.
        const QRect item = list()->visualItemRect(list()->item(0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(fixture_->combo("Combo2")->currentText(), QStringLiteral("5 Altro periodo"));
        QCOMPARE(fixture_->textOf("Text_NumRIA"), QStringLiteral("40"));
        QVERIFY(!fixture_->get<QGroupBox>("Frame1")->isVisible());
        VERIFY_DIALOGS(fixture_->folder.dialogs);
    }

    // Another box clicked, or the text typed anew: the results go.
    void leavingOrChangingTheSearchClosesTheList()
    {
        search(QStringLiteral("rossi"));
        QTest::mouseClick(fixture_->text("Text_NumRIA"), Qt::LeftButton);
        QVERIFY(!list()->isVisible());

        search(QStringLiteral("rossi"));
        QTest::keyClick(box(), Qt::Key_Down); // into the list: it stays
        QVERIFY(list()->isVisible());
        box()->setFocus();
        // setFocus() with its default reason selects nothing, so Backspace removes just the last
        // letter, leaving "ross".
        QTest::keyClick(box(), Qt::Key_Backspace);
        QVERIFY(!list()->isVisible());
        QTest::keyClick(box(), Qt::Key_Return);
        QCOMPARE(found().size(), 4); // "ross" finds the same RIAs again
        VERIFY_DIALOGS(fixture_->folder.dialogs);
    }

    void escapeClosesTheListAndKeepsTheText()
    {
        search(QStringLiteral("rossi"));
        QVERIFY(list()->isVisible());
        QTest::keyClick(box(), Qt::Key_Escape);
        QVERIFY(!list()->isVisible());
        QCOMPARE(box()->text(), QStringLiteral("rossi"));
        // No period was loaded before the search, so an empty index shows that Escape opened none.
        QCOMPARE(fixture_->textOf("Text_Index"), QString());
        VERIFY_DIALOGS(fixture_->folder.dialogs);
    }
};

// Supplies main() with a QApplication; the moc include below is needed because the Q_OBJECT class
// is defined in a .cpp.
QTEST_MAIN(SearchTest)
#include "SearchTest.moc"
