/*
 * Drives the quarterly window through the life of a period: loading, choosing, picking months in
 * the frame, adding, changing and deleting. A typical test seeds the register, opens the window,
 * types the year, picks the label, queues the dialog answers, clicks, and reads the register back
 * by query. The order matters: picking a label loads the period of the year shown, and an answer
 * has to be waiting before its dialog appears. The loaded period, whose id is in Text_Index, stays
 * loaded while another year or label is typed, and several tests rest on that difference.
 */
#include "QuarterFixture.h"

#include "platform/Dialogs.h"

using namespace brevandia;
using Fixture = test::QuarterFixture;

namespace {

// Add and modify are both compared with this whole text, so their refusals have to share one
// wording.
const QString kDuplicate = QStringLiteral("Trimestre già inserito nel registro!");

} // namespace

// The fixture's day is 16/12/2026, so a new or cleared window shows that date and the year 2026.
// Tests about 2025 therefore type the year before they pick a label.
class PeriodsTest : public QObject
{
    Q_OBJECT

private slots:
    void loadFillsListsAndDates()
    {
        Fixture f;
        // The periods are seeded out of order and with 2025 twice, so the two entries expected
        // below prove that years are sorted and listed once.
        f.seedPeriod("2025", "2 Trimestre", "2025-06-30", "");
        f.seedPeriod("2023", "1 Trimestre", "2023-03-31", "");
        f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "");
        // Carburante comes after Assicurazione both by name and by code. Its first place in the
        // list below shows that categories keep the order they were added in.
        f.seedCategory("CodiceB1", "Carburante", 0);
        f.seedCategory("CodiceA2", "Assicurazione", 0);
        f.open();

        QComboBox* years = f.combo("Combo1");
        QCOMPARE(years->count(), 2);
        QCOMPARE(years->itemText(0), QStringLiteral("2023"));
        QCOMPARE(years->itemText(1), QStringLiteral("2025"));
        // The current year is shown although no period of 2026 is on record and the list does not
        // offer it.
        QCOMPARE(years->currentText(), QStringLiteral("2026"));
        QCOMPARE(f.combo("Combo3")->itemText(0), QStringLiteral("Carburante"));
        QCOMPARE(f.combo("Combo3")->itemText(1), QStringLiteral("Assicurazione"));
        QCOMPARE(f.combo("Combo3")->currentText(), QString());
        QCOMPARE(f.combo("Combo2")->currentText(), QString());
        for (const char* date : {"Text_DataAgg", "Text_DataRIA", "Text_DataSpesa"})
            QCOMPARE(f.textOf(date), QStringLiteral("16/12/2026"));
        QCOMPARE(f.textOf("Text_ImpSpesa"), QStringLiteral("0"));
        // Printing and the RIA details wait for a choice: with no period and no RIA there is
        // nothing for them to act on.
        QVERIFY(!f.button("Com_Stampa")->isEnabled());
        QVERIFY(!f.button("Com_DettagliRIA")->isEnabled());
        QVERIFY(!f.get<QGroupBox>("Frame1")->isVisible());
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Aggiorna"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void missingRegisterIsReportedAndButtonsStaySafe()
    {
        Fixture f;
        f.folder.removeRegister();
        // The first message comes up while the window opens, so its answer is queued before
        // open(); the period choice further down needs a second one.
        f.folder.dialogs.answerOk();
        f.open();
        QVERIFY(f.folder.dialogs.last().text.contains(QStringLiteral("non esiste")));
        // A period choice without a register says so instead of failing silently.
        f.folder.dialogs.answerOk();
        f.pick("Combo2", "1 Trimestre");
        QVERIFY(f.folder.dialogs.last().text.contains(QStringLiteral("registro non è aperto")));
        // The window stays open after both messages instead of closing for want of a register.
        QVERIFY(f.form->isVisible());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void choosePeriod_data()
    {
        // "stored" says whether the period is seeded before the window opens, and "rias" is both
        // the number of RIAs seeded for it and the number of rows expected in the list.
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("months");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<int>("rias");

        QTest::newRow("stored quarter") << "1 Trimestre" << true << "Primo trimestre" << "3"
                                        << false << 2;
        // A quarter that is not on record gets a ready description and three months, but no id.
        QTest::newRow("new quarter") << "2 Trimestre" << false << "2 Trimestre Apr. / Giu. 2025"
                                     << "3" << false << 0;
        // The months shown are the stored 4 and not the default 3. The frame opens for "5 Altro
        // periodo" whether or not the period is on record.
        QTest::newRow("stored other period") << "5 Altro periodo" << true
                                             << "Periodo di riferimento da Feb. a Mag. 2025"
                                             << "4" << true << 1;
        // With no range chosen yet there is nothing to describe, so the description stays empty
        // and the months stand at the default 3.
        QTest::newRow("new other period") << "5 Altro periodo" << false << "" << "3" << true << 0;
    }

    void choosePeriod()
    {
        QFETCH(QString, label);
        QFETCH(bool, stored);
        QFETCH(QString, description);
        QFETCH(QString, months);
        QFETCH(bool, frame);
        QFETCH(int, rias);
        Fixture f;
        qint64 id = 0;
        if (stored) {
            // Only labels starting with 5 get four months. The date is the same for all stored
            // rows and is not today's, so the check below can tell a loaded date from the default.
            id = f.seedPeriod("2025", label, "2025-04-02", description,
                              label.startsWith('5') ? 4 : 3);
            // The period number is the label's first character: "5 Altro periodo" gives 5.
            for (int n = 0; n < rias; ++n)
                f.seedRia("2025", label.left(1).toInt(), QString::number(n), "2025-03-01", 2);
            f.seedExpense("2025", id, label.left(1).toInt(), "2025-02-01", "Carburante", 1000);
        }
        // This RIA has the number of "1 Trimestre" but belongs to 2024. If the list went by number
        // alone, the stored quarter would show three RIAs instead of two.
        f.seedRia("2024", 1, "other year", "2024-01-01", 1);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", label);

        QCOMPARE(f.textOf("Text_Index"), stored ? QString::number(id) : QString());
        QCOMPARE(f.memo("Text_Descrizione")->toPlainText(), description);
        QCOMPARE(f.textOf("Text_Mesi"), months);
        // Dates are stored as year-month-day and shown as day/month/year, so 2025-04-02 reads
        // 02/04/2025. A new period keeps today's date.
        QCOMPARE(f.textOf("Text_DataAgg"), stored ? QStringLiteral("02/04/2025")
                                                  : QStringLiteral("16/12/2026"));
        QCOMPARE(f.get<QGroupBox>("Frame1")->isVisible(), frame);
        QCOMPARE(f.rows("MSFlexGrid1").size(), rias);
        QCOMPARE(f.rows("MSFlexGrid2").size(), stored ? 1 : 0);
        // The single item of 1000 hundredths is shown as 10,00. With no period on record the total
        // is empty, not zero.
        QCOMPARE(f.textOf("Text_TotaleImporto"), stored ? QStringLiteral("10,00") : QString());
        // Printing is enabled by the choice itself, even when the chosen period is not on record.
        QVERIFY(f.button("Com_Stampa")->isEnabled());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void customMonths_data()
    {
        QTest::addColumn<QStringList>("picks"); // "4:Feb." picks Feb. in Combo4
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("months");
        QTest::addColumn<bool>("refused");

        // With one end chosen the months stay at the default 3; they are counted only once both
        // ends are known.
        QTest::newRow("start only") << QStringList{"4:Feb."} << "Periodo selezionato:Feb./"
                                    << "3" << false;
        // Both ends count: Feb. is month 2 and Apr. month 4, so 4 - 2 + 1 = 3. The next row, Mar.
        // to Mar., gives 1 by the same sum.
        QTest::newRow("start then end") << QStringList{"4:Feb.", "5:Apr."}
                                        << "Periodo selezionato: Feb. / Apr." << "3" << false;
        QTest::newRow("one month") << QStringList{"4:Mar.", "5:Mar."}
                                   << "Periodo selezionato: Mar. / Mar." << "1" << false;
        QTest::newRow("whole year") << QStringList{"4:Gen.", "5:Dic."}
                                    << "Periodo selezionato: Gen. / Dic." << "12" << false;
        QTest::newRow("end before start") << QStringList{"4:Apr.", "5:Feb."} << "" << "0" << true;
        QTest::newRow("end with no start") << QStringList{"5:Apr."} << "" << "0" << true;
        // Changing the start counts again against the end already chosen: Mar. to Apr. is 2
        // months.
        QTest::newRow("new start checks the end again")
            << QStringList{"4:Feb.", "5:Apr.", "4:Mar."} << "Periodo selezionato: Mar. / Apr."
            << "2" << false;
        // Apr. was a valid end for Feb. but not for Mag., so the range is refused although only
        // its start was changed.
        QTest::newRow("new start after the end")
            << QStringList{"4:Feb.", "5:Apr.", "4:Mag."} << "" << "0" << true;
    }

    void customMonths()
    {
        QFETCH(QStringList, picks);
        QFETCH(QString, shown);
        QFETCH(QString, months);
        QFETCH(bool, refused);
        Fixture f;
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "5 Altro periodo");
        // One answer is enough, because in each refused row only the last pick makes the range
        // wrong.
        if (refused)
            f.folder.dialogs.answerOk();
        // The first character names the combo box, and mid(2) drops it with the colon: "4:Feb."
        // becomes "Feb.".
        for (const QString& pick : picks)
            f.pick(pick.startsWith('4') ? "Combo4" : "Combo5", pick.mid(2));

        QCOMPARE(f.textOf("Text_NuovoPeriodo"), shown);
        QCOMPARE(f.textOf("Text_Mesi"), months);
        if (refused) {
            const auto& box = f.folder.dialogs.last();
            QCOMPARE(box.text, QStringLiteral("Periodo errato! Imposta un periodo corretto."));
            QCOMPARE(box.title, QStringLiteral("ATTENZIONE"));
            QCOMPARE(box.icon, Dialogs::Icon::Critical);
            // A refusal empties both boxes, not just the one picked last, so the next choice
            // starts from nothing.
            QCOMPARE(f.combo("Combo4")->currentText(), QString());
            QCOMPARE(f.combo("Combo5")->currentText(), QString());
        }
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void leavingTheFrame()
    {
        Fixture f;
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "5 Altro periodo");
        // Leaving the frame without OK keeps the default three months and writes no description.
        f.click("Cmd_ExitFrame");
        QVERIFY(!f.get<QGroupBox>("Frame1")->isVisible());
        QCOMPARE(f.textOf("Text_Mesi"), QStringLiteral("3"));
        QCOMPARE(f.memo("Text_Descrizione")->toPlainText(), QString());

        // Choosing the same label again opens the frame again after it was left.
        f.pick("Combo2", "5 Altro periodo");
        f.pick("Combo4", "Feb.");
        f.pick("Combo5", "Apr.");
        f.click("Com_OK");
        QVERIFY(!f.get<QGroupBox>("Frame1")->isVisible());
        // OK builds the description from the two picked months and the year typed in the window.
        QCOMPARE(f.memo("Text_Descrizione")->toPlainText(),
                 QStringLiteral("Periodo di riferimento da Feb. a Apr. 2025"));

        // Another period starts with an empty frame: no range is left from the one before.
        f.pick("Combo2", "1 Trimestre");
        QCOMPARE(f.combo("Combo4")->currentText(), QString());
        QCOMPARE(f.combo("Combo5")->currentText(), QString());
        QCOMPARE(f.textOf("Text_NuovoPeriodo"), QString());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void addPeriod()
    {
        Fixture f;
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "2 Trimestre");
        // The date differs from today's, so the row can hold 2025-07-01 only if the typed date was
        // read and turned round for storage.
        f.setText("Text_DataAgg", "01/07/2025");
        f.click("Com_AddTrim");

        QCOMPARE(f.count("TabellaRend"), 1);
        const QVariantList row = f.row("SELECT RendID, Anno, TrimID, Periodo, DataAgg, "
                                       "Descrizione, NumMesi FROM TabellaRend");
        // The new row's id goes into Text_Index, so the period just added is at once the loaded
        // one.
        QCOMPARE(f.textOf("Text_Index"), row[0].toString());
        QCOMPARE(f.textOf("Text_TrimID"), QStringLiteral("2"));
        // The number 2, the description and the three months were not typed: they follow from the
        // label and year chosen above.
        QCOMPARE(row.mid(1), (QVariantList{"2025", 2, "2 Trimestre", "2025-07-01",
                                            "2 Trimestre Apr. / Giu. 2025", 3}));

        // Nothing was changed since the first add, so this one names the same year and number and
        // has to be refused.
        f.folder.dialogs.answerOk();
        f.click("Com_AddTrim");
        QCOMPARE(f.folder.dialogs.last().text, kDuplicate);
        QCOMPARE(f.folder.dialogs.last().icon, Dialogs::Icon::Warning);
        QCOMPARE(f.count("TabellaRend"), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void addPeriodChecksTheRegister()
    {
        // Chosen under another year, then the year typed: the window holds no period, but
        // the register already has this one.
        Fixture f;
        f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "");
        f.open();
        f.typeYear("2024");
        f.pick("Combo2", "1 Trimestre");
        // Typing the year alone loads nothing, so Text_Index is still empty when Add is clicked. A
        // check of the loaded period only would miss the one on record.
        f.typeYear("2025");
        f.folder.dialogs.answerOk();
        f.click("Com_AddTrim");
        QCOMPARE(f.folder.dialogs.last().text, kDuplicate);
        QCOMPARE(f.count("TabellaRend"), 1);
        // The refusal does not load the existing period either.
        QCOMPARE(f.textOf("Text_Index"), QString());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void badPeriodInputWritesNothing_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("named");
        // This text has the form of a date but names no real day, so checking the form alone would
        // let it through.
        QTest::newRow("not a date") << "1 Trimestre" << "31/02/2025" << "Data aggiornamento";
        QTest::newRow("empty date") << "1 Trimestre" << "" << "Data aggiornamento";
        QTest::newRow("typed label") << "Primo" << "01/04/2025" << "Periodo";
    }

    void badPeriodInputWritesNothing()
    {
        QFETCH(QString, label);
        QFETCH(QString, date);
        QFETCH(QString, named);
        Fixture f;
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        // The label is replaced only after a valid pick, so the window is already set up for a
        // quarter. For the two date rows the text stays the same.
        f.combo("Combo2")->setEditText(label);
        f.setText("Text_DataAgg", date);
        f.folder.dialogs.answerOk();
        f.click("Com_AddTrim");
        // The message has to name the field at fault, so the user knows which one to correct.
        QVERIFY2(f.folder.dialogs.last().text.contains(named),
                 qPrintable(f.folder.dialogs.last().text));
        QCOMPARE(f.count("TabellaRend"), 0);
        QCOMPARE(f.textOf("Text_Index"), QString());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void emptyChoiceDoesNothing()
    {
        Fixture f;
        f.open();
        // The year box shows 2026 here, but a year without a label is not enough to add a period.
        f.click("Com_AddTrim"); // no period label
        f.click("Com_ModTrim"); // no period loaded
        f.click("Com_DelTrim");
        QCOMPARE(f.count("TabellaRend"), 0);
        // All three buttons return without a word, and no answer is queued for them. In
        // particular, delete asks no question when nothing is loaded.
        QVERIFY(f.folder.dialogs.shown().isEmpty());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void modifyCarriesWhatThePeriodHolds()
    {
        Fixture f;
        const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Vecchia", 3);
        const qint64 ria = f.seedRia("2025", 1, "7", "2025-02-10", 5);
        f.seedDetail(ria, id, "2025-02-10", 4000);
        f.seedExpense("2025", id, 1, "2025-02-11", "Carburante", 1250);
        // This RIA already has the target's number, 2, but in 2025. It has to stay where it is
        // while the loaded period's RIA moves to 2024, which the count for 2025 below checks.
        f.seedRia("2025", 2, "untouched", "2025-05-10", 5);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        // Year and label are typed over the loaded period, so 1 Trimestre 2025 is what moves and 2
        // Trimestre 2024 is where it goes. Picking the label instead would load whatever is on
        // record there.
        f.typeYear("2024");
        f.combo("Combo2")->setEditText("2 Trimestre");
        f.memo("Text_Descrizione")->setPlainText("Nuova");
        f.setText("Text_Mesi", "5"); // as a run of months chosen in the frame leaves it
        // Two answers are needed: OK to the question about the move, then OK to the notice of
        // success.
        f.folder.dialogs.answerOk();
        f.folder.dialogs.answerOk();
        f.click("Com_ModTrim");

        // The question is the first dialog shown, and the notice checked below is the last.
        const auto& question = f.folder.dialogs.shown().first();
        QCOMPARE(question.text, QStringLiteral("Spostare il periodo 1 Trimestre 2025 in 2 Trimestre "
                                               "2024?\rCon il periodo passano 1 RIA, 1 volontari e 1 "
                                               "voci di spesa.\r Premi OK per confermare - Annulla "
                                               "per uscire"));
        // Cancel is the default button, so pressing Enter without reading does not move the
        // period.
        QCOMPARE(question.buttons, Dialogs::Buttons::OkCancelDefaultCancel);
        const auto& box = f.folder.dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Modifica effettuata e registrata con successo."));
        QCOMPARE(box.title, QStringLiteral("AVVISO"));
        QCOMPARE(box.icon, Dialogs::Icon::Information);
        QCOMPARE(f.row("SELECT Anno, TrimID, Periodo, Descrizione, NumMesi FROM TabellaRend "
                       "WHERE RendID = ?", {id}),
                 (QVariantList{"2024", 2, "2 Trimestre", "Nuova", 5}));
        // RIAs and items carry the year and number themselves, so both have to be rewritten with
        // the period. Left as they were, they would no longer be found under it.
        QCOMPARE(f.count("TabellaRIA", "AnnoRIA = '2024' AND TrimID = 2"), 1);
        QCOMPARE(f.count("TabellaSpese", "Anno = '2024' AND TrimID = 2"), 1);
        QCOMPARE(f.count("TabellaRIA", "AnnoRIA = '2025' AND TrimID = 2"), 1);
        QCOMPARE(f.textOf("Text_TrimID"), QStringLiteral("2"));

        // Chosen again under its new key, the period shows everything it held.
        f.pick("Combo2", "2 Trimestre");
        // The same id shows that the row was changed in place and not replaced by a new one.
        QCOMPARE(f.textOf("Text_Index"), QString::number(id));
        QCOMPARE(f.rows("MSFlexGrid1").size(), 1);
        QCOMPARE(f.rows("MSFlexGrid2").size(), 1);
        // The detail of 4000 hundredths still counts as 40,00, so the volunteers came along with
        // their RIA.
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("40,00"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void modifyOntoAnotherPeriodIsRefused()
    {
        Fixture f;
        const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.seedPeriod("2025", "2 Trimestre", "2025-06-30", "Secondo");
        f.seedRia("2025", 1, "7", "2025-02-10", 5);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        f.combo("Combo2")->setEditText("2 Trimestre");
        // One answer is enough: the refusal comes in place of the question about the move, not
        // after it.
        f.folder.dialogs.answerOk();
        f.click("Com_ModTrim");
        QCOMPARE(f.folder.dialogs.last().text, kDuplicate);
        QCOMPARE(f.row("SELECT Periodo, TrimID FROM TabellaRend WHERE RendID = ?", {id}),
                 (QVariantList{"1 Trimestre", 1}));
        // The RIA keeps number 1, so nothing was merged into the second quarter.
        QCOMPARE(f.count("TabellaRIA", "TrimID = 1"), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void deletePeriod_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK deletes") << true;
        QTest::newRow("Cancel keeps") << false;
    }

    void deletePeriod()
    {
        QFETCH(bool, confirm);
        Fixture f;
        const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        const qint64 ria = f.seedRia("2025", 1, "7", "2025-02-10", 5);
        f.seedDetail(ria, id, "2025-02-10", 4000);
        f.seedDetail(ria, id, "2024-12-31", 1500); // dated in another year: it goes too
        f.seedExpense("2025", id, 1, "2025-02-11", "Carburante", 1250);
        // A second period of the same year, with a RIA, a detail and an item of its own, shows
        // that the delete takes only what belongs to the first.
        const qint64 other = f.seedPeriod("2025", "2 Trimestre", "2025-06-30", "Secondo");
        const qint64 otherRia = f.seedRia("2025", 2, "8", "2025-05-10", 5);
        f.seedDetail(otherRia, other, "2025-05-10", 4000);
        f.seedExpense("2025", other, 2, "2025-05-11", "Carburante", 1250);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");

        f.folder.dialogs.answer(confirm ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        f.click("Com_DelTrim");
        const auto& box = f.folder.dialogs.last();
        // The counts in the question match the rows seeded for the first quarter; those of the
        // second are left out.
        QCOMPARE(box.text, QStringLiteral("Sicuro di voler eliminare il periodo: 1 Trimestre 2025?\r"
                                          "Con il periodo vengono eliminati 1 RIA, 2 volontari e "
                                          "1 voci di spesa.\r Premi OK per confermare - Annulla "
                                          "per uscire"));
        QCOMPARE(box.icon, Dialogs::Icon::Critical);
        QCOMPARE(box.buttons, Dialogs::Buttons::OkCancelDefaultCancel);

        QCOMPARE(f.count("TabellaRend"), confirm ? 1 : 2);
        QCOMPARE(f.count("TabellaRIA"), confirm ? 1 : 2);
        QCOMPARE(f.count("TabellaSpese"), confirm ? 1 : 2);
        // Of the three details two belong to the deleted RIA, so one is left. On Cancel all three
        // stay.
        QCOMPARE(f.count("TabellaRIAdettagli"), confirm ? 1 : 3);
        QCOMPARE(f.count("TabellaRIAdettagli", "DataAgg = '2024-12-31'"), confirm ? 0 : 1);
        if (confirm) {
            // After the delete the window goes back to how it opened: this year, no label, today's
            // dates and empty lists.
            QCOMPARE(f.combo("Combo1")->currentText(), QStringLiteral("2026"));
            QCOMPARE(f.combo("Combo2")->currentText(), QString());
            QCOMPARE(f.textOf("Text_Index"), QString());
            QCOMPARE(f.textOf("Text_TrimID"), QString());
            QCOMPARE(f.textOf("Text_DataAgg"), QStringLiteral("16/12/2026"));
            QCOMPARE(f.textOf("Text_DataRIA"), QStringLiteral("16/12/2026"));
            QCOMPARE(f.textOf("Text_DataSpesa"), QStringLiteral("16/12/2026"));
            QVERIFY(f.rows("MSFlexGrid1").isEmpty());
            QVERIFY(f.rows("MSFlexGrid2").isEmpty());
            QCOMPARE(f.textOf("Text_TotaleImporto"), QString()); // no period loaded
            // Unlike in a window just opened, printing stays enabled after the delete.
            QVERIFY(f.button("Com_Stampa")->isEnabled());
        } else {
            // After Cancel the period is still loaded and its RIA still listed, so work can go on
            // from there.
            QCOMPARE(f.textOf("Text_Index"), QString::number(id));
            QCOMPARE(f.rows("MSFlexGrid1").size(), 1);
        }
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void deletePeriodIsAllOrNothing()
    {
        Fixture f;
        const qint64 id = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        const qint64 ria = f.seedRia("2025", 1, "7", "2025-02-10", 5);
        f.seedDetail(ria, id, "2025-02-10", 4000);
        f.seedExpense("2025", id, 1, "2025-02-11", "Carburante", 1250);
        // The last of the deletes fails.
        test::createRefusingTrigger(f.db(), "CREATE TRIGGER Blocca BEFORE DELETE ON TabellaRend "
                                            "BEGIN SELECT RAISE(ABORT, 'periodo bloccato'); END");
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        // Two answers are queued: OK to the question, then OK to the message that reports the
        // failure.
        f.folder.dialogs.answerOk();
        f.folder.dialogs.answerOk();
        f.click("Com_DelTrim");
        QVERIFY(f.folder.dialogs.last().text.contains(QStringLiteral("periodo bloccato")));
        // The period's row is the last to go, so its RIA, item and detail were already deleted
        // when the trigger stopped the work. Finding one of each shows that those deletes were
        // undone as well.
        QCOMPARE(f.count("TabellaRend"), 1);
        QCOMPARE(f.count("TabellaRIA"), 1);
        QCOMPARE(f.count("TabellaSpese"), 1);
        QCOMPARE(f.count("TabellaRIAdettagli"), 1);
        // The period stays loaded after the failure, in step with the register that still holds
        // it.
        QCOMPARE(f.textOf("Text_Index"), QString::number(id));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void deleteTakesTheLoadedPeriodNotTheTypedYear()
    {
        Fixture f;
        f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.seedRia("2025", 1, "7", "2025-02-10", 5);
        // The 2024 period has the same label and number as the loaded one, so only the year tells
        // their rows apart.
        const qint64 kept = f.seedPeriod("2024", "1 Trimestre", "2024-03-31", "Primo 2024");
        f.seedRia("2024", 1, "3", "2024-02-10", 5);
        f.seedExpense("2024", kept, 1, "2024-02-11", "Carburante", 1250);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        // The box now names a period that is really on record, so a delete that went by the typed
        // year would find rows to remove, and the wrong ones.
        f.typeYear("2024");
        f.folder.dialogs.answerOk();
        f.click("Com_DelTrim");
        QCOMPARE(f.count("TabellaRend"), 1);
        QCOMPARE(f.row("SELECT RendID FROM TabellaRend"), (QVariantList{kept}));
        // The RIAs are checked for both years: going by the wrong year would remove the one of
        // 2024 and leave that of 2025 behind.
        QCOMPARE(f.count("TabellaRIA", "AnnoRIA = '2024'"), 1);
        QCOMPARE(f.count("TabellaRIA", "AnnoRIA = '2025'"), 0);
        // No period is loaded after the delete: the lists show nothing, not the rows of the
        // year typed since.
        QVERIFY(f.rows("MSFlexGrid1").isEmpty());
        QVERIFY(f.rows("MSFlexGrid2").isEmpty());
        QCOMPARE(f.textOf("Text_TotaleImporto"), QString());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void exitClosesTheWindow()
    {
        Fixture f;
        f.open();
        f.click("Cmd_Exit");
        // The window may go only once events are handled, so the check is repeated for a while
        // until the pointer turns null.
        QTRY_VERIFY(f.form.isNull());
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

// Widgets need an application object, which QTEST_MAIN creates before it runs the tests.
QTEST_MAIN(PeriodsTest)
#include "PeriodsTest.moc"
