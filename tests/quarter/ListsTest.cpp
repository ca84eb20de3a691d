/*
 * Drives the quarterly window through its named controls and checks how RIAs and expense items are
 * listed, totalled, added, modified and deleted. A test seeds the database through its own
 * Fixture, types a year and picks a period label to load the rows, then acts on the boxes, grids
 * and buttons. Results are read back from the window, from the tables by SQL, and from the message
 * boxes, whose answers are queued before the click that raises them. Slots ending in _data supply
 * the rows for the slot of the same name, which Qt Test runs once per row. Amounts are integer
 * cents in the tables and Italian-formatted text on screen, dates ISO text against dd/MM/yyyy.
 */
#include "QuarterFixture.h"

#include "platform/Dialogs.h"
#include "platform/WindowRegistry.h"
#include "ria/FormDettagliRIA.h"

using namespace brevandia;
using Fixture = test::QuarterFixture;

namespace {

// A stored first quarter of 2025, chosen in the window.
qint64 openOnFirstQuarter(Fixture& f)
{
    const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
    f.open();
    // The pick on the next line is what loads the period, so the year must already be in its box.
    f.typeYear("2025");
    f.pick("Combo2", "1 Trimestre");
    return id;
}

} // namespace

class ListsTest : public QObject
{
    Q_OBJECT

private slots:
    void riaListAndContribution()
    {
        Fixture f;
        const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        // Seeded in neither ascending nor descending date order, so the expected rows below can
        // only come from sorting by date, latest first.
        const qint64 march = f.seedRia("2025", 1, "12/A", "2025-03-02", 12.5);
        const qint64 january = f.seedRia("2025", 1, "3", "2025-01-20", 8);
        const qint64 february = f.seedRia("2025", 1, "9", "2025-02-28", 4);
        // The next two rows differ from the chosen period in quarter or in year alone; the exact
        // list comparison below fails if either filter is dropped.
        f.seedRia("2025", 2, "second quarter", "2025-04-02", 1);
        f.seedRia("2024", 1, "last year", "2024-02-02", 1);
        f.seedDetail(march, id, "2025-03-02", 4000);
        f.seedDetail(january, id, "2025-01-20", 2667);
        f.seedDetail(january, id, "2024-12-31", 123456); // any year counts
        // This detail belongs to a listed RIA but is filed under another period id, so its 9,99
        // must stay out of the total: the contribution follows the period id on the detail, not
        // the RIA it hangs from.
        f.seedDetail(february, id + 1, "2025-02-28", 999);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");

        // Columns are tab-separated: RIA id, number, date and hours. The id in front is what ties
        // a grid row to its record.
        QCOMPARE(f.rows("MSFlexGrid1"),
                 (QStringList{QStringLiteral("%1\t12/A\t02/03/2025\t12,5").arg(march),
                              QStringLiteral("%1\t9\t28/02/2025\t4").arg(february),
                              QStringLiteral("%1\t3\t20/01/2025\t8").arg(january)}));
        // 4000 + 2667 + 123456 = 130123 cents, shown with a point for thousands and a comma for
        // decimals.
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("1.301,23"));
        // 1800 twips are 1.25 inches, as an inch has 1440; going through the conversion keeps the
        // check independent of the screen's resolution.
        QCOMPARE(f.grid("MSFlexGrid1")->columnWidth(1), twipsToPixels(1800));

        // A period label with no row empties the grids and the totals: the figures of the
        // period chosen before are not this one's.
        f.pick("Combo2", "3 Trimestre");
        QVERIFY(f.rows("MSFlexGrid1").isEmpty());
        // Blank and zero mean different things: with no period loaded the total is empty, while a
        // loaded period without details shows "0,00", as addLoadClearRia checks.
        QCOMPARE(f.textOf("Text_Contributo"), QString());
        QCOMPARE(f.textOf("Text_TotaleImporto"), QString());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void addLoadClearRia()
    {
        Fixture f;
        openOnFirstQuarter(f);
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("0,00"));
        f.setText("Text_NumRIA", "21");
        f.setText("Text_DataRIA", "5/2/2025");
        f.setText("Text_Ore", "3,5");
        f.click("Com_AddRIA");

        // The typed text is normalised on its way to the table: "5/2/2025" becomes 2025-02-05 and
        // "3,5" the number 3.5. Year and quarter come from the loaded period, not from the RIA
        // boxes.
        QCOMPARE(f.row("SELECT AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA FROM TabellaRIA"),
                 (QVariantList{"2025", 1, "21", "2025-02-05", 3.5}));
        // An empty Text_IDria means that no RIA is selected, so the window is back in the state
        // for entering a new one.
        for (const char* field : {"Text_NumRIA", "Text_Ore", "Text_IDria"})
            QCOMPARE(f.textOf(field), QString());
        QCOMPARE(f.textOf("Text_DataRIA"), QStringLiteral("5/2/2025")); // ready for the next
        QCOMPARE(f.rows("MSFlexGrid1").size(), 1);

        f.clickRow("MSFlexGrid1", 0);
        QVERIFY(!f.textOf("Text_IDria").isEmpty());
        QCOMPARE(f.textOf("Text_NumRIA"), QStringLiteral("21"));
        // Loading from the grid rewrites the date with two-digit day and month, so it differs from
        // the "5/2/2025" that was typed.
        QCOMPARE(f.textOf("Text_DataRIA"), QStringLiteral("05/02/2025"));
        QCOMPARE(f.textOf("Text_Ore"), QStringLiteral("3,5"));
        QVERIFY(f.button("Com_DettagliRIA")->isEnabled());

        // The answer has to be queued before the click, because the message box is raised and
        // answered while the click is being handled.
        f.folder.dialogs.answerOk();
        f.click("Com_AddRIA");
        // The selected RIA's own number: the message says how to change it or add another.
        QVERIFY(f.folder.dialogs.last().text.startsWith(QStringLiteral("RIA già inserita nel registro!")));
        QVERIFY(f.folder.dialogs.last().text.contains(QStringLiteral("Modifica")));
        QCOMPARE(f.folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
        QCOMPARE(f.count("TabellaRIA"), 1);

        // Clearing drops the selection and with it access to the details, but the list stays as it
        // was because nothing is reloaded or deleted.
        f.click("Com_CancellaCampi");
        QCOMPARE(f.textOf("Text_IDria"), QString());
        QCOMPARE(f.textOf("Text_NumRIA"), QString());
        QVERIFY(!f.button("Com_DettagliRIA")->isEnabled());
        QCOMPARE(f.rows("MSFlexGrid1").size(), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void modifyRia()
    {
        Fixture f;
        f.seedRia("2025", 1, "21", "2025-02-05", 3);
        openOnFirstQuarter(f);
        f.clickRow("MSFlexGrid1", 0);
        f.setText("Text_NumRIA", "21bis");
        f.setText("Text_Ore", "6");
        f.click("Com_ModRIA");
        // The date was not retyped: it went from the table to the box as 05/02/2025 and must come
        // back as the same ISO date.
        QCOMPARE(f.row("SELECT NumRIA, DataRIA, TotOreRIA FROM TabellaRIA"),
                 (QVariantList{"21bis", "2025-02-05", 6.0}));
        // A successful modify also drops the selection, so a further change needs the row to be
        // clicked again.
        QCOMPARE(f.textOf("Text_IDria"), QString());
        QVERIFY(!f.button("Com_DettagliRIA")->isEnabled());
        QVERIFY(f.rows("MSFlexGrid1").first().endsWith("\t21bis\t05/02/2025\t6"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void deleteRiaTakesItsDetails_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void deleteRiaTakesItsDetails()
    {
        QFETCH(bool, confirm);
        Fixture f;
        const qint64 ria = f.seedRia("2025", 1, "21", "2025-02-05", 3);
        const qint64 kept = f.seedRia("2025", 1, "22", "2025-02-06", 3);
        openOnFirstQuarter(f);
        // The details are filed under the period id, which is known here only once the period is
        // loaded and its id is in Text_Index.
        const qint64 id = f.textOf("Text_Index").toLongLong();
        f.seedDetail(ria, id, "2025-02-05", 4000);
        f.seedDetail(ria, id, "2025-02-05", 2000);
        f.seedDetail(kept, id, "2025-02-06", 1000);
        // The details were seeded behind the window's back; picking the same label again reloads
        // the period so that the total includes them: 4000 + 2000 + 1000 = 7000 cents.
        f.pick("Combo2", "1 Trimestre");
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("70,00"));

        f.clickRow("MSFlexGrid1", 1); // "21", the earlier date
        QCOMPARE(f.textOf("Text_NumRIA"), QStringLiteral("21"));
        // The same queued answer drives both rows; the checks below then compare the deleted state
        // with the untouched one.
        f.folder.dialogs.answer(confirm ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        f.click("Com_DelRIA");
        const auto& box = f.folder.dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Sicuro di voler eliminare questa RIA? 21\r Premi OK per "
                                          "confermare - Annulla per uscire"));
        QCOMPARE(box.icon, Dialogs::Icon::Warning);
        // Cancel is the default button, so pressing Enter by reflex does not delete the RIA and
        // its details.
        QCOMPARE(box.buttons, Dialogs::Buttons::OkCancelDefaultCancel);

        QCOMPARE(f.count("TabellaRIA"), confirm ? 1 : 2);
        // OK removes the two details of "21" and keeps the one of "22", which leaves 1000 cents,
        // or "10,00". Cancel leaves all three and the total of 70,00.
        QCOMPARE(f.count("TabellaRIAdettagli"), confirm ? 1 : 3);
        QCOMPARE(f.textOf("Text_Contributo"), confirm ? QStringLiteral("10,00")
                                                      : QStringLiteral("70,00"));
        // After Cancel the RIA stays selected, so the user can carry on with it.
        QCOMPARE(f.textOf("Text_IDria"), confirm ? QString() : QString::number(ria));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void badRiaInputWritesNothing_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hours");
        // Text the message must contain, so that a refusal for the wrong reason fails the test
        // too.
        QTest::addColumn<QString>("named");
        QTest::newRow("not a date") << "1 Trimestre" << "32/01/2025" << "2" << "Data RIA";
        QTest::newRow("empty date") << "1 Trimestre" << "" << "2" << "Data RIA";
        QTest::newRow("hours not a number") << "1 Trimestre" << "01/02/2025" << "due"
                                            << "Totale ore intervento";
        // A point is no decimal separator here: half past eight, or a thousand and a half?
        QTest::newRow("hours as a time") << "1 Trimestre" << "01/02/2025" << "8.30"
                                         << "Totale ore intervento";
        QTest::newRow("hours grouped") << "1 Trimestre" << "01/02/2025" << "1.500"
                                       << "Totale ore intervento";
        // Qt's number conversion accepts "inf" as infinity, so a check that the text converts is
        // not enough; the value must be finite as well.
        QTest::newRow("hours not finite") << "1 Trimestre" << "01/02/2025" << "inf"
                                          << "Totale ore intervento";
        QTest::newRow("hours negative") << "1 Trimestre" << "01/02/2025" << "-2"
                                        << "Totale ore intervento";
        QTest::newRow("no period label") << "" << "01/02/2025" << "2" << "Periodo";
    }

    void badRiaInputWritesNothing()
    {
        QFETCH(QString, label);
        QFETCH(QString, date);
        QFETCH(QString, hours);
        QFETCH(QString, named);
        Fixture f;
        f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.open();
        f.typeYear("2025");
        // The empty label is not an entry to pick, so the combo's text is emptied directly and no
        // period gets loaded.
        if (label.isEmpty())
            f.combo("Combo2")->setEditText(label);
        else
            f.pick("Combo2", label);
        f.setText("Text_NumRIA", "5");
        f.setText("Text_DataRIA", date);
        f.setText("Text_Ore", hours);
        f.folder.dialogs.answerOk();
        f.click("Com_AddRIA");
        // The message actually shown is printed on failure, which tells a wrong field from a wrong
        // wording.
        QVERIFY2(f.folder.dialogs.last().text.contains(named),
                 qPrintable(f.folder.dialogs.last().text));
        QCOMPARE(f.count("TabellaRIA"), 0);
        QCOMPARE(f.textOf("Text_NumRIA"), QStringLiteral("5")); // what was typed stays
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void detailsButtonOpensTheDetailsWindow()
    {
        Fixture f;
        f.seedRia("2025", 1, "21", "2025-02-05", 3);
        openOnFirstQuarter(f);
        f.click("Com_DettagliRIA"); // disabled: nothing opens
        QVERIFY(!f.folder.windows.find<FormDettagliRIA>());
        f.clickRow("MSFlexGrid1", 0);
        f.click("Com_DettagliRIA");
        auto* details = f.folder.windows.find<FormDettagliRIA>();
        QVERIFY(details);
        QVERIFY(details->isVisible());
        // The quarterly window is disabled while the details are open, so its selection cannot be
        // changed underneath them.
        QVERIFY(!f.form->isEnabled());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void expenseListAndTotal()
    {
        Fixture f;
        const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        const qint64 early = f.seedExpense("2025", id, 1, "2025-01-10", "Carburante", 1000);
        const qint64 late = f.seedExpense("2025", id, 1, "2025-03-10", "Assicurazione", 250);
        // Filed under another period id and quarter, so neither its row nor its 9,99 may appear.
        f.seedExpense("2025", id + 1, 2, "2025-04-10", "Altro periodo", 999);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        QCOMPARE(f.rows("MSFlexGrid2"),
                 (QStringList{QStringLiteral("%1\t10/03/2025\tAssicurazione\t2,50").arg(late),
                              QStringLiteral("%1\t10/01/2025\tCarburante\t10,00").arg(early)}));
        // 1000 + 250 = 1250 cents.
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("12,50"));
        QCOMPARE(f.textOf("Text_DataSpesa"), QString());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void proposedAmount_data()
    {
        QTest::addColumn<qint64>("annualCents");
        QTest::addColumn<QString>("label"); // empty: no period chosen yet
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("annual");

        // The proposal is the annual expense times the months of the period over twelve: 120000 ×
        // 3 / 12 = 30000 cents. No period is seeded in this test, so the label alone is enough to
        // give the number of months.
        QTest::newRow("quarter") << qint64(120000) << "1 Trimestre" << QStringList() << "300,00"
                                 << "1.200,00";
        // Both end months count: March to July is five months, and 120000 × 5 / 12 = 50000 cents.
        QTest::newRow("five months") << qint64(120000) << "5 Altro periodo"
                                     << QStringList{"Mar.", "Lug."} << "500,00" << "1.200,00";
        // Rounding may happen only at the end: 100000 × 3 / 12 is exactly 25000 cents, whereas a
        // monthly share rounded first, 8333 × 3, would give 249,99.
        QTest::newRow("rounded to cents") << qint64(100000) << "1 Trimestre" << QStringList()
                                          << "250,00" << "1.000,00";
        // The same month at both ends counts as one: 10000 / 12 = 833.33 cents, rounded to 8,33.
        QTest::newRow("a third") << qint64(10000) << "5 Altro periodo"
                                 << QStringList{"Gen.", "Gen."} << "8,33" << "100,00";
        // With nothing to propose, the amount already typed must survive instead of being
        // overwritten with zero.
        QTest::newRow("no annual expense keeps the amount")
            << qint64(0) << "1 Trimestre" << QStringList() << "77,00" << "0,00";
        // Without a period the number of months is unknown, so no amount is proposed, though the
        // annual expense is still shown.
        QTest::newRow("no period chosen keeps the amount")
            << qint64(120000) << "" << QStringList() << "77,00" << "1.200,00";
    }

    void proposedAmount()
    {
        QFETCH(qint64, annualCents);
        QFETCH(QString, label);
        QFETCH(QStringList, range);
        QFETCH(QString, amount);
        QFETCH(QString, annual);
        Fixture f;
        f.seedCategory("CodiceB1", "Carburante", annualCents);
        f.open();
        f.typeYear("2025");
        if (!label.isEmpty())
            f.pick("Combo2", label);
        if (!range.isEmpty()) {
            f.pick("Combo4", range[0]);
            f.pick("Combo5", range[1]);
        }
        // The amount is a marker put in just before the category is picked: if it is still 77,00
        // afterwards, the pick proposed nothing. The period comes earlier because loading one
        // empties the category.
        f.setText("Text_ImpSpesa", "77,00");
        f.pick("Combo3", "Carburante");
        QCOMPARE(f.textOf("Text_ImpSpesa"), amount);
        QCOMPARE(f.textOf("Text_SpeseAnnue"), annual);
        QCOMPARE(f.textOf("Text_CodiceCategoria"), QStringLiteral("CodiceB1"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void addLoadModifyExpense()
    {
        Fixture f;
        f.seedCategory("CodiceB1", "Carburante", 120000);
        const qint64 id = openOnFirstQuarter(f);
        f.setText("Text_DataSpesa", "15/02/2025");
        f.pick("Combo3", "Carburante");
        // Typed after the category, since picking that one proposes an amount, here 120000 × 3 /
        // 12 = 300,00, which would replace the text.
        f.setText("Text_ImpSpesa", "1.234,5");
        f.memo("Text_PezzeGiustSpese")->setPlainText("Fattura 12");
        f.click("Com_AddSpesa");

        // Besides what was typed, the row stores the loaded period's id and quarter, the
        // category's code and annual expense, and the period's length of 3 months. "1.234,5"
        // becomes 123450 cents.
        QCOMPARE(f.row("SELECT Anno, RendID, TrimID, Data, CodiceCategoria, DescrizioneCategoria, "
                       "ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi FROM TabellaSpese"),
                 (QVariantList{"2025", id, 1, "2025-02-15", "CodiceB1", "Carburante", 123450,
                               120000, "Fattura 12", 3}));
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("1.234,50"));
        QCOMPARE(f.textOf("Text_IDspesa"), QString());
        QCOMPARE(f.textOf("Text_DataSpesa"), QStringLiteral("15/02/2025")); // ready for the next
        // Unlike the date, the amount and the category are reset, so the next item cannot take
        // them over unnoticed.
        QCOMPARE(f.textOf("Text_ImpSpesa"), QStringLiteral("0"));
        QCOMPARE(f.combo("Combo3")->currentText(), QString());

        f.clickRow("MSFlexGrid2", 0);
        QVERIFY(!f.textOf("Text_IDspesa").isEmpty());
        QCOMPARE(f.textOf("Text_DataSpesa"), QStringLiteral("15/02/2025"));
        // Loading an item also sets its category, yet the stored amount must win over the 300,00
        // that picking this category would propose.
        QCOMPARE(f.textOf("Text_ImpSpesa"), QStringLiteral("1.234,50"));
        QCOMPARE(f.textOf("Text_SpeseAnnue"), QStringLiteral("1.200,00"));
        QCOMPARE(f.combo("Combo3")->currentText(), QStringLiteral("Carburante"));
        QCOMPARE(f.memo("Text_PezzeGiustSpese")->toPlainText(), QStringLiteral("Fattura 12"));

        // With an item selected, adding is refused instead of storing a copy; changing it goes
        // through Com_ModSpesa, as below.
        f.folder.dialogs.answerOk();
        f.click("Com_AddSpesa");
        QCOMPARE(f.folder.dialogs.last().text,
                 QStringLiteral("Voce di spesa già inserita nel registro!"));
        QCOMPARE(f.count("TabellaSpese"), 1);

        f.setText("Text_ImpSpesa", "80");
        f.click("Com_ModSpesa");
        QCOMPARE(f.row("SELECT ImportoSpesa FROM TabellaSpese"), (QVariantList{8000}));
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("80,00"));

        // The row is clicked again so that the clear button has a loaded item to work on.
        f.clickRow("MSFlexGrid2", 0);
        f.click("Com_CancellaCampiSpese");
        QCOMPARE(f.textOf("Text_IDspesa"), QString());
        // Clearing puts a date in the box instead of leaving it blank, and the category code
        // survives, as checked below.
        QCOMPARE(f.textOf("Text_DataSpesa"), QStringLiteral("16/12/2026"));
        QCOMPARE(f.textOf("Text_SpeseAnnue"), QStringLiteral("0"));
        QCOMPARE(f.textOf("Text_CodiceCategoria"), QStringLiteral("CodiceB1"));
        QCOMPARE(f.rows("MSFlexGrid2").size(), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void deleteExpense_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void deleteExpense()
    {
        QFETCH(bool, confirm);
        Fixture f;
        const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.seedExpense("2025", id, 1, "2025-01-10", "Carburante", 1000);
        f.seedExpense("2025", id, 1, "2025-03-10", "Assicurazione", 250);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        // Row 0 is Assicurazione, the later date, so the question below must name that item and
        // not the one seeded first.
        f.clickRow("MSFlexGrid2", 0);
        f.folder.dialogs.answer(confirm ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        f.click("Com_DelSpesa");
        QCOMPARE(f.folder.dialogs.last().text,
                 QStringLiteral("Sicuro di voler eliminare questa voce di spesa? Assicurazione del "
                                "10/03/2025, euro 2,50\r Premi OK per confermare - Annulla per "
                                "uscire"));
        QCOMPARE(f.folder.dialogs.last().icon, Dialogs::Icon::Warning);
        QCOMPARE(f.count("TabellaSpese"), confirm ? 1 : 2);
        // OK takes 250 cents off 1250 and leaves 1000; Cancel leaves the sum untouched.
        QCOMPARE(f.textOf("Text_TotaleImporto"), confirm ? QStringLiteral("10,00")
                                                         : QStringLiteral("12,50"));
        // The item's id is emptied only when the deletion went through; after Cancel it stays
        // selected.
        QCOMPARE(f.textOf("Text_IDspesa").isEmpty(), confirm);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void badExpenseInputWritesNothing_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("named");
        // A real date in the tables' own ISO form is still refused, because the box takes
        // day/month/year.
        QTest::newRow("not a date") << "2025-02-01" << "10,00" << "Data Spesa";
        QTest::newRow("empty date") << "" << "10,00" << "Data Spesa";
        QTest::newRow("amount not a number") << "01/02/2025" << "dieci" << "Importo";
        // The point groups thousands here, so "12.5" is refused and not read as 12,50 or 125.
        QTest::newRow("point as decimals") << "01/02/2025" << "12.5" << "Importo";
    }

    void badExpenseInputWritesNothing()
    {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(QString, named);
        Fixture f;
        // An annual expense of zero makes no proposal, so the category pick does not interfere
        // with the amount under test.
        f.seedCategory("CodiceB1", "Carburante", 0);
        openOnFirstQuarter(f);
        f.pick("Combo3", "Carburante");
        f.setText("Text_DataSpesa", date);
        f.setText("Text_ImpSpesa", amount);
        f.folder.dialogs.answerOk();
        f.click("Com_AddSpesa");
        QVERIFY2(f.folder.dialogs.last().text.contains(named),
                 qPrintable(f.folder.dialogs.last().text));
        QCOMPARE(f.count("TabellaSpese"), 0);
        // The refused text stays in the box for the user to correct.
        QCOMPARE(f.textOf("Text_ImpSpesa"), amount);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void addExpenseNeedsPeriodAndCategory()
    {
        Fixture f;
        f.seedCategory("CodiceB1", "Carburante", 0);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre"); // no such period in the register
        f.pick("Combo3", "Carburante");
        f.folder.dialogs.answerOk();
        f.click("Com_AddSpesa");
        QCOMPARE(f.count("TabellaSpese"), 0);
        QVERIFY2(f.folder.dialogs.last().text.contains(
                     QStringLiteral("Il periodo 1 Trimestre 2025 non è ancora nel registro")),
                 qPrintable(f.folder.dialogs.last().text));

        f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        // The label has not changed, but picking it again looks the period up afresh and finds the
        // one just seeded.
        f.pick("Combo2", "1 Trimestre");
        f.click("Com_AddSpesa"); // the category was emptied by the reload
        QCOMPARE(f.count("TabellaSpese"), 0);
        // Still only the message from the first attempt: without a category the second click
        // writes nothing and raises no box, which is why no second answer was queued.
        QCOMPARE(f.folder.dialogs.shown().size(), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

// Supplies main() and runs the slots. The .moc include after it is needed because the Q_OBJECT
// class is defined in a source file; without it the class's meta-object code would be missing at
// link time.
QTEST_MAIN(ListsTest)
#include "ListsTest.moc"
