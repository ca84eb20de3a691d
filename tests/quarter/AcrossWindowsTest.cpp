// The quarterly window with the windows it opens: the RIA details and the statement pages.
#include "QuarterFixture.h"

#include "report/ReportPreviewWindow.h"
#include "ria/FormDettagliRIA.h"

#include <QApplication>

using namespace brevandia;
using Fixture = test::QuarterFixture;

namespace {

// Lists the preview windows now on screen. Hidden ones are left out, so a count of the result is a
// count of the pages the user sees.
QList<report::ReportPreviewWindow*> previews()
{
    QList<report::ReportPreviewWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<report::ReportPreviewWindow*>(widget);
            preview && preview->isVisible())
            found << preview;
    return found;
}

} // namespace

class AcrossWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included, so
    // previews left open cannot be counted by the next one. previews() returns a list of its own,
    // which deleting the windows does not disturb.
    void cleanup()
    {
        for (QWidget* preview : previews())
            delete preview;
    }

    // The user adds a volunteer in the details window; the quarterly window is disabled
    // meanwhile, enabled again by either way of closing, and its next list load counts the
    // new reimbursement.
    void volunteerAddedInDetailsCountsInThePeriod_data()
    {
        // Selects the way of closing. Both rows run the same steps and must end in the same state.
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("exit button") << false;
        QTest::newRow("close box") << true;
    }

    void volunteerAddedInDetailsCountsInThePeriod()
    {
        QFETCH(bool, closeBox);
        Fixture f;
        // The period and its RIA are stored before the window opens, and their keys are kept to
        // find the detail row later.
        const qint64 period = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        const qint64 ria = f.seedRia("2025", 1, "21", "2025-02-05", 6);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        // The starting point: without it, the 20,00 at the end would not prove that the new
        // volunteer was counted.
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("0,00"));
        f.clickRow("MSFlexGrid1", 0);
        f.click("Com_DettagliRIA");

        auto* details = f.folder.windows.find<FormDettagliRIA>();
        QVERIFY(details && details->isVisible());
        // The details window leaves the quarterly one disabled while it is open, so the two cannot
        // be edited at the same time.
        QVERIFY(!f.form->isEnabled());
        // The details must belong to the row clicked: same key, same number, and its date
        // 2025-02-05 shown as 05/02/2025.
        QCOMPARE(details->findChild<QLineEdit*>("Text_IDria")->text(), QString::number(ria));
        QCOMPARE(details->findChild<QLineEdit*>("Text_NumeroRIA")->text(), QStringLiteral("21"));
        QCOMPARE(details->findChild<QLineEdit*>("Text_DataAgg")->text(),
                 QStringLiteral("05/02/2025"));

        // A turn of three hours, from 8:00 to 11:00, expected to bring a reimbursement of 20,00.
        const QHash<QString, QString> person{{"Text_CognomeNome", "Bianchi Anna"},
                                             {"Text_DataIniz", "05/02/2025"},
                                             {"Text_OraIniz", "8:00"},
                                             {"Text_DataFine", "05/02/2025"},
                                             {"Text_OraFine", "11:00"}};
        for (auto field = person.begin(); field != person.end(); ++field)
            details->findChild<QLineEdit*>(field.key())->setText(field.value());
        QTest::mouseClick(details->findChild<QToolButton*>("Cmd_Add"), Qt::LeftButton);
        // The row must be stored as soon as it is added, under both the RIA and the period, not
        // when the window closes.
        QCOMPARE(f.count("TabellaRIAdettagli", "IDria = ? AND TrimID = ?", {ria, period}), 1);
        QCOMPARE(details->findChild<QLineEdit*>("Text_TotRimborso")->text(),
                 QStringLiteral("20,00"));

        // The window is destroyed on closing, which leaves `details` dangling. QPointer turns null
        // at that moment, so it can be tested instead.
        QPointer<FormDettagliRIA> alive(details);
        if (closeBox)
            details->close();
        else
            QTest::mouseClick(details->findChild<QToolButton*>("Cmd_Exit"), Qt::LeftButton);
        // Deletion may wait for the event loop, so this keeps processing events until the window
        // is gone.
        QTRY_VERIFY(!alive);
        QVERIFY(f.form->isEnabled());
        // The total follows as soon as the details window is gone.
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("20,00"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void printShowsBothPagesOverAUsableWindow()
    {
        Fixture f;
        const qint64 period = f.seedPeriod("2025", "2 Trimestre", "2025-06-30",
                                           "2 Trimestre Apr. / Giu. 2025");
        // An expense in the period gives the statement something to show.
        f.seedExpense("2025", period, 2, "2025-05-10", "Affitto", 30000);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "2 Trimestre");
        f.click("Com_Stampa");

        const QList<report::ReportPreviewWindow*> pages = previews();
        // One click opens both pages at once.
        QCOMPARE(pages.size(), 2);
        // The window system reports activation with a delay, so the test waits for an active
        // window before asking which one it is.
        QTRY_VERIFY(QApplication::activeWindow());
        // Page 2 is the one that ends up in front.
        QCOMPARE(QApplication::activeWindow()->objectName(), QStringLiteral("StampaPag2Trimestre"));
        QVERIFY(f.form->isEnabled());
        // The previews are not modal and the quarterly window stays enabled, so the user can go on
        // working with the pages open.
        QVERIFY(!QApplication::activeModalWidget());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // After a delete, or with a label never added, the button stays enabled with no period.
    void printWithoutAPeriodSaysSo()
    {
        Fixture f;
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "3 Trimestre");
        // The answer is prepared before the click, because the message comes up while the click is
        // being handled.
        f.folder.dialogs.answerOk();
        f.click("Com_Stampa");
        // With no such period stored, the click must lead to exactly one message and no preview,
        // and leave the window usable.
        QVERIFY(previews().isEmpty());
        QCOMPARE(f.folder.dialogs.shown().size(), 1);
        QVERIFY(f.form->isEnabled());
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

// Creates the QApplication that the windows, their focus and their modality depend on.
QTEST_MAIN(AcrossWindowsTest)
#include "AcrossWindowsTest.moc"
