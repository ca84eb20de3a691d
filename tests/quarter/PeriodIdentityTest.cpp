// A period is its year and number: a label typed in other words, or a year typed loosely,
// never makes a second period that shares the first one's RIAs and items.
#include "QuarterFixture.h"

#include "platform/Dialogs.h"

using namespace brevandia;
using Fixture = test::QuarterFixture;

namespace {

// Both the add and the modify test expect this text, so the two refusals have to keep the same
// wording.
const QString kDuplicate = QStringLiteral("Trimestre già inserito nel registro!");
// The refusal of an unknown label lists the accepted ones; the test looks for this list inside the
// message.
const QString kFiveLabels = QStringLiteral(
    "1 Trimestre, 2 Trimestre, 3 Trimestre, 4 Trimestre, 5 Altro periodo");

// Types into an editable combo box as a person does (keyboard for plain letters).
void typeInto(QComboBox* combo, const QString& text)
{
    // Selecting everything first makes the typed keys replace the old text instead of adding to
    // it.
    combo->lineEdit()->selectAll();
    // Key clicks are used only for characters below 128. The full-width 3 is U+FF13, far above
    // that, so a label holding it is set as text instead.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(combo->lineEdit(), text.isEmpty() ? QString() : text);
    else
        combo->setEditText(text);
    // With an empty text no key is sent, so the selected old text would stay in the box without
    // this clear.
    if (text.isEmpty())
        combo->lineEdit()->clear();
}

} // namespace

// The window opens on 2026, the year of most periods seeded here, so several tests pick a label
// without typing a year first.
class PeriodIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void addWithATypedLabelOrYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("firstQuarterStored"); // 2026 "1 Trimestre" on record
        QTest::addColumn<QString>("message");         // empty: added without a word
        QTest::addColumn<QVariantList>("added");      // Anno, TrimID, Periodo of the new row

        // The abbreviation is not read as "1 Trimestre": the answer is the list of labels, not the
        // duplicate message, although that quarter is on record.
        QTest::newRow("abbreviated label") << "2026" << "1 trim." << true << kFiveLabels
                                           << QVariantList{};
        // Case does not matter when a label is matched, but the row stores the standard spelling,
        // "2 Trimestre".
        QTest::newRow("label in capitals, new") << "2026" << "2 TRIMESTRE" << true << QString()
                                                << QVariantList{"2026", 2, "2 Trimestre"};
        QTest::newRow("label in small letters, on record") << "2026" << "1 trimestre" << true
                                                           << kDuplicate << QVariantList{};
        // The blanks around the year are dropped before it is stored. Kept, they would make " 2026
        // " a different year from "2026".
        QTest::newRow("year with blanks") << " 2026 " << "3 Trimestre" << false << QString()
                                          << QVariantList{"2026", 3, "3 Trimestre"};
        // A short year is refused and not completed to 2026.
        QTest::newRow("two-digit year") << "26" << "3 Trimestre" << false
                                        << "quattro cifre" << QVariantList{};
        // Unicode counts this character as a digit with the value 3, so a check that accepted any
        // digit would take the label. Only the plain "3" is valid, here and in the full-width row
        // below.
        QTest::newRow("another script's digit") << "2026" << "٣ Trimestre" << false << kFiveLabels
                                                << QVariantList{};
        QTest::newRow("full-width digit") << "2026" << "３ Trimestre" << false << kFiveLabels
                                          << QVariantList{};
    }

    void addWithATypedLabelOrYear()
    {
        QFETCH(QString, year);
        QFETCH(QString, label);
        QFETCH(bool, firstQuarterStored);
        QFETCH(QString, message);
        QFETCH(QVariantList, added);
        Fixture f;
        if (firstQuarterStored)
            f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        // The count is 1 when the first quarter was seeded and 0 otherwise, so the checks compare
        // with it and not with a fixed number.
        const qint64 before = f.count("TabellaRend");
        f.open();
        typeInto(f.combo("Combo1"), year);
        typeInto(f.combo("Combo2"), label);
        // An empty message stands for an add that shows no dialog, so no answer is queued for it.
        if (!message.isEmpty())
            f.folder.dialogs.answerOk();
        f.click("Com_AddTrim");

        if (message.isEmpty()) {
            QCOMPARE(f.count("TabellaRend"), before + 1);
            // Descending ids put the new row ahead of the seeded quarter.
            QCOMPARE(f.row("SELECT Anno, TrimID, Periodo FROM TabellaRend ORDER BY RendID DESC"),
                     added);
            // The box takes on the stored spelling too: after "2 TRIMESTRE" it shows "2
            // Trimestre".
            QCOMPARE(f.combo("Combo2")->currentText(), added[2].toString());
            QVERIFY(!f.textOf("Text_Index").isEmpty());
        } else {
            QVERIFY2(f.folder.dialogs.last().text.contains(message),
                     qPrintable(f.folder.dialogs.last().text));
            QCOMPARE(f.count("TabellaRend"), before);
            // A refused add loads nothing, not even the period on record that it collided with.
            QCOMPARE(f.textOf("Text_Index"), QString());
        }
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // The third quarter loaded, "2 trimestre" typed and Modify: the second quarter is on
    // record, so nothing moves and nothing merges.
    void modifyOntoATypedLabelOnRecord()
    {
        Fixture f;
        f.seedPeriod("2026", "2 Trimestre", "2026-06-30", "Secondo");
        // RIAs are seeded by year and number with no period id, so two periods sharing both could
        // not be told apart by their RIAs. That is why the modify has to be refused before
        // anything is written.
        const qint64 third = f.seedPeriod("2026", "3 Trimestre", "2026-09-30", "Terzo");
        f.seedRia("2026", 3, "30", "2026-08-01", 4);
        f.seedExpense("2026", third, 3, "2026-08-02", "Affitto", 1000);
        f.open();
        f.pick("Combo2", "3 Trimestre");
        // The label is typed after the third quarter was loaded, so it names the target while the
        // loaded period remains the one to change.
        typeInto(f.combo("Combo2"), QStringLiteral("2 trimestre"));
        f.folder.dialogs.answerOk();
        f.click("Com_ModTrim");
        QCOMPARE(f.folder.dialogs.last().text, kDuplicate);
        QCOMPARE(f.folder.dialogs.shown().size(), 1); // no move question first
        QCOMPARE(f.row("SELECT Periodo, TrimID FROM TabellaRend WHERE RendID = ?", {third}),
                 (QVariantList{"3 Trimestre", 3}));
        // The RIA and the item keep number 3, so the refusal came before any of the period's rows
        // were renumbered.
        QCOMPARE(f.count("TabellaRIA", "TrimID = 3"), 1);
        QCOMPARE(f.count("TabellaSpese", "TrimID = 3"), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A move asks first, naming both periods and what goes with them; Annulla, an empty
    // year or a malformed one change nothing.
    void modifyThatWouldMoveChangesNothingUnlessConfirmed_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("message");
        QTest::newRow("Annulla") << "2027" << true << QString();
        QTest::newRow("empty year") << "" << false << "quattro cifre";
        // The third row has a capital letter O in place of the zero.
        QTest::newRow("year with letters") << "2O27" << false << "quattro cifre";
    }

    void modifyThatWouldMoveChangesNothingUnlessConfirmed()
    {
        QFETCH(QString, year);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        Fixture f;
        const qint64 id = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        const qint64 ria = f.seedRia("2026", 1, "7", "2026-02-10", 5);
        f.seedDetail(ria, id, "2026-02-10", 4000);
        f.seedDetail(ria, id, "2026-02-10", 2000);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        // The year is typed after loading: 2026 stays the period's own year and the typed one is
        // where it would go.
        typeInto(f.combo("Combo1"), year);
        if (asked)
            f.folder.dialogs.answerCancel();
        else
            f.folder.dialogs.answerOk();
        f.click("Com_ModTrim");
        if (asked) {
            // The counts come from the seeded rows: one RIA, its two details as volunteers, and no
            // expense item. The zero is spelled out and not left off.
            QCOMPARE(f.folder.dialogs.last().text,
                     QStringLiteral("Spostare il periodo 1 Trimestre 2026 in 1 Trimestre 2027?\r"
                                    "Con il periodo passano 1 RIA, 2 volontari e 0 voci di spesa.\r "
                                    "Premi OK per confermare - Annulla per uscire"));
        } else {
            QVERIFY2(f.folder.dialogs.last().text.contains(message),
                     qPrintable(f.folder.dialogs.last().text));
        }
        QCOMPARE(f.row("SELECT Anno FROM TabellaRend WHERE RendID = ?", {id}),
                 (QVariantList{"2026"}));
        QCOMPARE(f.count("TabellaRIA", "AnnoRIA = '2026'"), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A new run of months chosen in the frame is the period's months from then on: the
    // proposals spread the annual expense over it.
    void modifyStoresANewRunOfMonths()
    {
        Fixture f;
        // The period starts with Feb. to Mag., four months, so a stored 2 at the end can come only
        // from the new run.
        const qint64 id = f.seedPeriod("2026", "5 Altro periodo", "2026-05-31",
                                       "Periodo di riferimento da Feb. a Mag. 2026", 4);
        f.seedCategory("CodiceA2", "Assicurazione", 120000);
        f.open();
        f.pick("Combo2", "5 Altro periodo");
        QCOMPARE(f.textOf("Text_Mesi"), QStringLiteral("4"));
        f.pick("Combo4", "Gen.");
        f.pick("Combo5", "Feb.");
        // OK in the frame only fills the window's fields; the register changes with the modify
        // below.
        f.click("Com_OK");
        // One answer is enough: year and number stay the same, so there is no move to confirm,
        // only the notice of success.
        f.folder.dialogs.answerOk();
        f.click("Com_ModTrim");
        QCOMPARE(f.row("SELECT NumMesi, Descrizione FROM TabellaRend WHERE RendID = ?", {id}),
                 (QVariantList{2, "Periodo di riferimento da Gen. a Feb. 2026"}));

        // Picking the period again reloads it from the register and opens the frame, which is then
        // left without choosing a new run.
        f.pick("Combo2", "5 Altro periodo");
        f.click("Cmd_ExitFrame");
        f.pick("Combo3", "Assicurazione");
        // The yearly 120000 is 1.200,00, or 100,00 a month, so two months give 200,00. The old
        // four months would have given 400,00.
        QCOMPARE(f.textOf("Text_ImpSpesa"), QStringLiteral("200,00"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // The delete takes the volunteers of the period's RIAs however they were filed (an
    // earlier version filed some with no period), and the question says what goes.
    void deleteTakesTheVolunteersOfItsRias()
    {
        Fixture f;
        const qint64 id = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        const qint64 ria = f.seedRia("2026", 1, "7", "2026-02-10", 5);
        f.seedDetail(ria, id, "2026-02-10", 4000);
        // This detail has no period and a date in another year, so only its RIA ties it to the
        // period being deleted.
        exec(f.db(), "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, Rimborso) "
                     "VALUES (?, NULL, '2025-12-31', 1000)",
             {ria});
        // The second quarter's RIA and its detail have to outlive the delete, which shows that
        // details go by their RIA and not all together.
        const qint64 kept = f.seedRia("2026", 2, "8", "2026-05-10", 5);
        f.seedDetail(kept, 99, "2026-05-10", 4000);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        f.folder.dialogs.answerOk();
        f.click("Com_DelTrim");
        const auto& box = f.folder.dialogs.last();
        // The count of 2 includes the detail filed with no period, so the question and the delete
        // go by the same rule.
        QVERIFY2(box.text.contains(QStringLiteral("1 Trimestre 2026?\rCon il periodo vengono "
                                                  "eliminati 1 RIA, 2 volontari e 0 voci di spesa.")),
                 qPrintable(box.text));
        QCOMPARE(box.buttons, Dialogs::Buttons::OkCancelDefaultCancel);
        // Three details were seeded. The two of the deleted RIA are gone and the one left belongs
        // to the kept RIA, as the next check confirms.
        QCOMPARE(f.count("TabellaRIAdettagli"), 1);
        QCOMPARE(f.count("TabellaRIAdettagli", "IDria = ?", {kept}), 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

QTEST_MAIN(PeriodIdentityTest)
#include "PeriodIdentityTest.moc"
