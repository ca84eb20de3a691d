/*
 * Drives the name box with simulated key presses and clicks, then checks the list the completer
 * offers and the rows that reach TabellaRIAdettagli. Before each test init() seeds a new register,
 * walks the quarterly window to one RIA and opens its details window, which the helpers reach
 * through details_. stored() bypasses the window and queries the database by riaId_. cleanup()
 * drops the window and the register, so names added by one test are not proposed in the next.
 */
#include "../quarter/QuarterFixture.h"
#include "../summary/SummaryFixture.h"

#include "ria/FormDettagliRIA.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

// The volunteer box of the RIA details window, opened from the quarterly window on a register
// that already holds names: it proposes them, and a name typed in another case becomes the one
// on record, whether the person leaves the box or clicks "add" straight away.
class NameCompletionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QuarterFixture> fixture_;
    // Goes null by itself if the window is destroyed during a test, so cleanup() can delete it in
    // either case.
    QPointer<FormDettagliRIA> details_;

    QLineEdit* nameBox() const
    {
        return details_->findChild<QLineEdit*>(QStringLiteral("Text_CognomeNome"));
    }
    QLineEdit* box(const char* name) const
    {
        return details_->findChild<QLineEdit*>(QLatin1String(name));
    }
    // Reads the completer's filtered model, not its source: only the names that match what is
    // typed now, in the order of the list. Type into the box first.
    QStringList proposed() const
    {
        QStringList names;
        QAbstractItemModel* model = nameBox()->completer()->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }
    // The names stored for the RIA, in the order added.
    QStringList stored(qint64 riaId) const
    {
        QSqlQuery query = exec(fixture_->db(),
                               "SELECT CognomeNome FROM TabellaRIAdettagli WHERE IDria = ? "
                               "ORDER BY ID",
                               {riaId});
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }
    // setText() moves no focus and sends no keys, so the name box still has the focus when
    // clickAdd() follows.
    void typeTimes() const
    {
        box("Text_OraIniz")->setText(QStringLiteral("08:00"));
        box("Text_OraFine")->setText(QStringLiteral("10:00"));
    }
    void clickAdd() const
    {
        QTest::mouseClick(details_->findChild<QToolButton*>(QStringLiteral("Cmd_Add")),
                          Qt::LeftButton);
    }

    qint64 riaId_ = 0;

private slots:
    void init()
    {
        fixture_ = std::make_unique<QuarterFixture>();
        SummaryRegister(fixture_->db()).fill();
        const qint64 period = fixture_->seedPeriod("2026", "2 Trimestre", "2026-04-01", "");
        riaId_ = fixture_->seedRia("2026", 2, "77", "2026-05-02", 2);
        Q_UNUSED(period);
        fixture_->open();
        fixture_->typeYear(QStringLiteral("2026"));
        fixture_->pick("Combo2", "2 Trimestre");
        // Year and quarter match the seeded period, so row 0 is the RIA seeded above;
        // stored(riaId_) relies on the window showing that one.
        fixture_->clickRow("MSFlexGrid1", 0);
        fixture_->click("Com_DettagliRIA");
        details_ = fixture_->folder.windows.find<FormDettagliRIA>();
        QVERIFY(details_);
        // Keys go where the focus is only in the active window.
        details_->activateWindow();
        // Activation is asynchronous: without the wait setFocus() may not take effect before the
        // first key.
        QVERIFY(QTest::qWaitForWindowActive(details_));
        nameBox()->setFocus();
    }
    void cleanup()
    {
        VERIFY_DIALOGS(fixture_->folder.dialogs);
        // The window goes before the fixture that holds the register it was opened on.
        delete details_.data();
        fixture_.reset();
    }

    void proposesOneEntryAPerson_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("surname, small letters") << "ross" << QStringList{"Rossi Mario"};
        QTest::newRow("first name") << "MARIO" << QStringList{"Rossi Mario"};
        QTest::newRow("accent kept") << "nicc" << QStringList{"Niccolò Bianchi"};
        // "an" is inside Fantasma and Bianchi and starts Anna, so names match at any position and
        // in any case, and come in alphabetical order.
        QTest::newRow("common letters") << "an" << QStringList{"Fantasma", "Niccolò Bianchi",
                                                               "Verdi Anna"};
    }
    void proposesOneEntryAPerson()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        // Real key events, because a completer does not open its list on setText().
        QTest::keyClicks(nameBox(), typed);
        QVERIFY(nameBox()->completer()->popup()->isVisible());
        QCOMPARE(proposed(), names);
    }

    void pickingFromTheListStoresTheNameOnRecord()
    {
        QTest::keyClicks(nameBox(), QStringLiteral("nicc"));
        QAbstractItemView* popup = nameBox()->completer()->popup();
        // Nothing is selected when the list opens: Down takes the first entry, Return accepts it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(nameBox()->text(), QStringLiteral("Niccolò Bianchi"));
        typeTimes();
        clickAdd();
        QCOMPARE(stored(riaId_), QStringList{"Niccolò Bianchi"});
    }

    // Typed whole in another case: with Tab the box shows the name on record; clicking "add"
    // straight from the box stores it too.
    void aNameTypedInAnotherCaseBecomesTheOneOnRecord_data()
    {
        QTest::addColumn<bool>("tab");
        QTest::newRow("Tab out of the box") << true;
        QTest::newRow("add clicked from the box") << false;
    }
    void aNameTypedInAnotherCaseBecomesTheOneOnRecord()
    {
        QFETCH(bool, tab);
        // Both the case and the run of three blanks differ from the name on record.
        QTest::keyClicks(nameBox(), QStringLiteral("rossi   MARIO"));
        // Closes the list, so that the name is corrected by the box itself and not by a pick.
        QTest::keyClick(nameBox()->completer()->popup(), Qt::Key_Escape);
        if (tab) {
            QTest::keyClick(nameBox(), Qt::Key_Tab);
            QCOMPARE(nameBox()->text(), QStringLiteral("Rossi Mario"));
        }
        typeTimes();
        clickAdd();
        QCOMPARE(stored(riaId_), QStringList{"Rossi Mario"});
    }

    void aNewNameIsKeptAsTypedAndProposedNext()
    {
        QTest::keyClicks(nameBox(), QStringLiteral("Gialli Luca"));
        typeTimes();
        clickAdd();
        QCOMPARE(stored(riaId_), QStringList{"Gialli Luca"});
        // The same window stays open: the name just added must be proposed without opening it
        // again.
        nameBox()->clear();
        nameBox()->setFocus();
        QTest::keyClicks(nameBox(), QStringLiteral("gial"));
        QCOMPARE(proposed(), QStringList{"Gialli Luca"});
    }
};

QTEST_MAIN(NameCompletionTest)
#include "NameCompletionTest.moc"
