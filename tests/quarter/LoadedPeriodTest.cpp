// The quarterly window keeps the period it loaded: whatever is typed in the year and period
// boxes, the lists, the totals and every write stay with that period until another is loaded.
#include "QuarterFixture.h"

#include "data/tables/RiaTable.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/WindowRegistry.h"
#include "ria/FormDettagliRIA.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLabel>

using namespace brevandia;
using Fixture = test::QuarterFixture;

namespace {

// Two first quarters, 2025 and 2026, each with a RIA, a volunteer and an item.
struct TwoYears
{
    explicit TwoYears(Fixture& f)
    {
        f.seedCategory("CodiceB1", "Carburante", 0);
        p2025 = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo 2025");
        ria2025 = f.seedRia("2025", 1, "5/2025", "2025-02-10", 6);
        f.seedDetail(ria2025, p2025, "2025-02-10", 4000);
        f.seedExpense("2025", p2025, 1, "2025-02-11", "Carburante", 2000);
        p2026 = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo 2026");
        ria2026 = f.seedRia("2026", 1, "1/2026", "2026-02-10", 6);
        f.seedDetail(ria2026, p2026, "2026-02-10", 4000);
        f.seedExpense("2026", p2026, 1, "2026-02-11", "Carburante", 3000);
    }
    qint64 p2025 = 0, ria2025 = 0, p2026 = 0, ria2026 = 0;
};

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void typeYear(const Fixture& f, const QString& year)
{
    typeInto(f.combo("Combo1")->lineEdit(), year);
}

// The window opened and the first quarter of 2026 loaded as a person does: year typed, period
// picked.
void openOnFirstQuarter2026(Fixture& f)
{
    f.open();
    typeYear(f, "2026");
    f.pick("Combo2", "1 Trimestre");
}

// Numbers of the RIAs listed.
QStringList listedRias(const Fixture& f)
{
    QStringList numbers;
    for (const QString& row : f.rows("MSFlexGrid1"))
        numbers << row.section(QChar('\t'), 1, 1);
    return numbers;
}

// A detail row is filed under the period of its RIA's year and number.
qint64 misfiledDetails(Fixture& f)
{
    return scalar(f.db(),
                  "SELECT COUNT(*) FROM TabellaRIAdettagli d JOIN TabellaRIA r ON r.IDria = d.IDria "
                  "LEFT JOIN TabellaRend p ON p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID "
                  "WHERE p.RendID IS NULL OR p.RendID <> d.TrimID")
        .toLongLong();
}

FormDettagliRIA* openDetailsOf(Fixture& f, int row)
{
    f.clickRow("MSFlexGrid1", row);
    f.click("Com_DettagliRIA");
    auto* details = f.folder.context.windows.find<FormDettagliRIA>();
    if (!details)
        qFatal("no details window");
    return details;
}

} // namespace

class LoadedPeriodTest : public QObject
{
    Q_OBJECT

private slots:
    // A year typed without loading it changes nothing the window shows or writes: the RIA
    // deleted is the one selected, and the lists stay on the loaded period.
    void typedYearNeverSwitchesTheLists_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete a RIA") << "Com_DelRIA";
        QTest::newRow("delete an item") << "Com_DelSpesa";
        QTest::newRow("click an item") << "MSFlexGrid2";
    }
    void typedYearNeverSwitchesTheLists()
    {
        QFETCH(QString, action);
        Fixture f;
        const TwoYears seed(f);
        openOnFirstQuarter2026(f);
        typeInto(f.text("Text_NumRIA"), "throwaway");
        typeInto(f.text("Text_DataRIA"), "01/03/2026");
        f.click("Com_AddRIA");
        f.clickRow("MSFlexGrid1", 0);
        f.clickRow("MSFlexGrid2", 0);
        typeYear(f, "2025");
        QCOMPARE(f.get<QLabel>("Label_Esito")->text(),
                 QStringLiteral("Periodo mostrato: 1 Trimestre 2026 — premere Invio per caricare "
                                "1 Trimestre 2025"));
        if (action.startsWith("Com_")) {
            f.folder.dialogs.answerOk();
            f.click(action);
        } else {
            f.clickRow(action, 0);
        }
        QCOMPARE(f.textOf("Text_Index"), QString::number(seed.p2026));
        QVERIFY(!listedRias(f).contains("5/2025"));
        QVERIFY(listedRias(f).contains("1/2026"));
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("40,00"));
        // With 2026 typed back, the details of a listed RIA file their volunteer under 2026.
        typeYear(f, "2026");
        const int row = int(listedRias(f).indexOf("1/2026"));
        FormDettagliRIA* details = openDetailsOf(f, row);
        auto* name = details->findChild<QLineEdit*>("Text_CognomeNome");
        typeInto(name, "Verdi Anna");
        typeInto(details->findChild<QLineEdit*>("Text_OraIniz"), "08:00");
        typeInto(details->findChild<QLineEdit*>("Text_OraFine"), "11:00");
        QTest::mouseClick(details->findChild<QToolButton*>("Cmd_Add"), Qt::LeftButton);
        QCOMPARE(misfiledDetails(f), 0);
        QCOMPARE(f.count("TabellaRIAdettagli", "TrimID = ?", {seed.p2025}), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Enter in the year box loads the period typed, and only then do the lists follow it.
    void enterLoadsTheTypedPeriod()
    {
        Fixture f;
        const TwoYears seed(f);
        openOnFirstQuarter2026(f);
        typeYear(f, "2025");
        QCOMPARE(listedRias(f), QStringList{"1/2026"});
        QTest::keyClick(f.combo("Combo1")->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.textOf("Text_Index"), QString::number(seed.p2025));
        QCOMPARE(listedRias(f), QStringList{"5/2025"});
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("20,00"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A blank typed after the year is not another year: the period and its rows are shown, and
    // what is added there is listed.
    void paddedYearShowsItsRows()
    {
        Fixture f;
        const TwoYears seed(f);
        f.open();
        typeYear(f, "2026 ");
        f.pick("Combo2", "1 Trimestre");
        QCOMPARE(f.textOf("Text_Index"), QString::number(seed.p2026));
        QCOMPARE(listedRias(f), QStringList{"1/2026"});
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("30,00"));
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("40,00"));
        typeInto(f.text("Text_NumRIA"), "2/2026");
        typeInto(f.text("Text_DataRIA"), "01/03/2026");
        f.click("Com_AddRIA");
        QCOMPARE(listedRias(f).size(), 2);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A RIA's modify keeps it in its period, even when called with another period's key.
    void riaModifyNeverMovesItsPeriod()
    {
        Fixture f;
        const TwoYears seed(f);
        QVERIFY_THROWS_EXCEPTION(
            Failure, RiaTable::modify(f.db(), seed.ria2025,
                                      {{"2026", 1}, "5/2025", "10/02/2025", "6"}));
        QCOMPARE(f.row("SELECT AnnoRIA, TrimID FROM TabellaRIA WHERE IDria = ?", {seed.ria2025}),
                 (QVariantList{"2025", 1}));
        QCOMPARE(misfiledDetails(f), 0);
    }

    // "+" adds a new RIA when the number typed is not the selected RIA's; a number already in
    // the period is refused, saying what to do.
    void addAfterWorkingOnARia()
    {
        Fixture f;
        const TwoYears seed(f);
        openOnFirstQuarter2026(f);
        f.clickRow("MSFlexGrid1", 0);
        typeInto(f.text("Text_NumRIA"), "2/2026");
        f.click("Com_AddRIA");
        QCOMPARE(f.count("TabellaRIA", "AnnoRIA = '2026'"), 2);
        QCOMPARE(f.count("TabellaRIA", "NumRIA = '1/2026'"), 1); // the selected one unchanged
        f.click("Com_CancellaCampi");
        typeInto(f.text("Text_NumRIA"), "1/2026");
        typeInto(f.text("Text_DataRIA"), "01/03/2026");
        f.folder.dialogs.answerOk();
        f.click("Com_AddRIA");
        QVERIFY(f.folder.dialogs.last().text.startsWith("RIA già inserita nel registro!"));
        QVERIFY(f.folder.dialogs.last().text.contains("Modifica"));
        QCOMPARE(f.count("TabellaRIA", "AnnoRIA = '2026'"), 2);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // After Modifica moves the period to another label, the window stays on it.
    void movedPeriodStaysLoaded()
    {
        Fixture f;
        const TwoYears seed(f);
        openOnFirstQuarter2026(f);
        f.combo("Combo2")->setCurrentIndex(1); // "2 Trimestre", typed over without loading
        f.folder.dialogs.answerOk(); // move it
        f.folder.dialogs.answerOk(); // done
        f.click("Com_ModTrim");
        QCOMPARE(f.textOf("Text_Index"), QString::number(seed.p2026));
        QCOMPARE(f.row("SELECT TrimID FROM TabellaRend WHERE RendID = ?", {seed.p2026}),
                 (QVariantList{2}));
        QCOMPARE(listedRias(f), QStringList{"1/2026"});
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("40,00"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // The details window belongs to its quarterly window: closing that one closes it first;
    // the next one opens on the RIA selected, and its totals follow every volunteer added.
    void detailsWindowFollowsItsQuarterlyWindow_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("close box") << true;
        QTest::newRow("exit button") << false;
    }
    void detailsWindowFollowsItsQuarterlyWindow()
    {
        QFETCH(bool, closeBox);
        Fixture f;
        const TwoYears seed(f);
        const qint64 second = f.seedRia("2026", 1, "2/2026", "2026-01-05", 2);
        openOnFirstQuarter2026(f);
        QPointer<FormDettagliRIA> first = openDetailsOf(f, int(listedRias(f).indexOf("2/2026")));
        QCOMPARE(first->riaId(), second);
        QVERIFY(!f.form->isEnabled());
        if (closeBox)
            f.form->close();
        else
            QTest::mouseClick(f.button("Cmd_Exit"), Qt::LeftButton); // disabled: nothing
        if (closeBox) {
            QVERIFY(!first);
            QTRY_VERIFY(!f.form);
            openOnFirstQuarter2026(f);
        } else {
            QVERIFY(first);
            QTest::mouseClick(first->findChild<QToolButton*>("Cmd_Exit"), Qt::LeftButton);
            QVERIFY(f.form->isEnabled());
        }
        FormDettagliRIA* details = openDetailsOf(f, int(listedRias(f).indexOf("1/2026")));
        QCOMPARE(details->riaId(), seed.ria2026);
        typeInto(details->findChild<QLineEdit*>("Text_CognomeNome"), "Neri Luca");
        typeInto(details->findChild<QLineEdit*>("Text_OraIniz"), "08:00");
        typeInto(details->findChild<QLineEdit*>("Text_OraFine"), "16:00");
        QTest::mouseClick(details->findChild<QToolButton*>("Cmd_Add"), Qt::LeftButton);
        QCOMPARE(f.count("TabellaRIAdettagli", "IDria = ?", {seed.ria2026}), 2);
        QCOMPARE(f.count("TabellaRIAdettagli", "IDria = ?", {second}), 0);
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("80,00"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A name typed in full opens the list of names on record; one click on "+" adds the
    // volunteer, as the user meant, instead of only closing the list.
    void oneClickAddsWhileTheNameListIsOpen()
    {
        Fixture f;
        const TwoYears seed(f);
        openOnFirstQuarter2026(f);
        FormDettagliRIA* details = openDetailsOf(f, 0);
        details->activateWindow();
        typeInto(details->findChild<QLineEdit*>("Text_OraIniz"), "08:00");
        typeInto(details->findChild<QLineEdit*>("Text_OraFine"), "09:00");
        auto* name = details->findChild<QLineEdit*>("Text_CognomeNome");
        typeInto(name, "rossi mario");
        QWidget* list = name->completer()->popup();
        QTRY_VERIFY(list->isVisible());
        // The list holds the pointer: the click over "+" reaches the list first.
        auto* add = details->findChild<QToolButton*>("Cmd_Add");
        const QPoint over = list->mapFromGlobal(add->mapToGlobal(add->rect().center()));
        QTest::mouseClick(list, Qt::LeftButton, {}, over);
        QVERIFY(!list->isVisible());
        QCOMPARE(f.count("TabellaRIAdettagli", "IDria = ? AND CognomeNome = 'Rossi Mario'",
                         {seed.ria2026}),
                 2);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // An expense item is a cost: a negative amount is refused, naming it.
    void negativeAmountIsRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("add") << "Com_AddSpesa";
        QTest::newRow("modify") << "Com_ModSpesa";
    }
    void negativeAmountIsRefused()
    {
        QFETCH(QString, button);
        Fixture f;
        const TwoYears seed(f);
        openOnFirstQuarter2026(f);
        if (button == "Com_ModSpesa")
            f.clickRow("MSFlexGrid2", 0);
        else
            f.pick("Combo3", "Carburante");
        typeInto(f.text("Text_ImpSpesa"), "-12,50");
        f.folder.dialogs.answerOk();
        f.click(button);
        QVERIFY2(f.folder.dialogs.last().text.contains("negativo"),
                 qPrintable(f.folder.dialogs.last().text));
        QCOMPARE(f.count("TabellaSpese", "ImportoSpesa < 0"), 0);
        QCOMPARE(f.count("TabellaSpese"), 2);
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

QTEST_MAIN(LoadedPeriodTest)
#include "LoadedPeriodTest.moc"
