/*
 * Checks what saving in the categories window does to the stored categories and to the expense
 * items in TabellaSpese that carry their codes. Tests seed categories, then open the window
 * through the Window helper, click a row to modify it or fill the boxes for a new one, and call
 * save(). Answers to expected dialogs are queued beforehand, and the results are read back from
 * the database. The last test also follows the items into the statement's own figures, to see that
 * moved amounts arrive in their row.
 */
#include "CategoryWindow.h"
#include "data/engine/Sql.h"
#include "data/readers/StatementData.h"
#include "statement/StatementRows.h"
#include "support/TopLevelWindows.h"

#include <QLabel>

using namespace brevandia;
using namespace brevandia::test;

namespace {

// Ordering by ID gives the items in the order item() inserted them, so a test can list the
// expected codes by position.
QStringList itemCodes(TestFolder& folder)
{
    QStringList codes;
    QSqlQuery query = exec(folder.db(), "SELECT CodiceCategoria FROM TabellaSpese ORDER BY ID");
    while (query.next())
        codes << query.value(0).toString();
    return codes;
}

// The period's row must already be in TabellaRend: RendID is looked up there by year 2026 and
// TrimID, and would be NULL otherwise. That is why period is bound twice. The amount is in cents,
// so 1000 is 10,00.
void item(TestFolder& folder, int period, const QString& code, const QString& description,
          int cents)
{
    exec(folder.db(),
         "INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, CodiceCategoria, "
         "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, Mesi) VALUES ('2026', (SELECT RendID "
         "FROM TabellaRend WHERE Anno = '2026' AND TrimID = ?), ?, '2026-03-05', ?, ?, ?, 0, 3)",
         {period, period, code, description, cents});
}

} // namespace

// What a change made in the categories window means: the code as typed, a description that
// stays apart from the others, and the items filed under a code that changes.
class CategoryChangesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row too, including one that stopped at a failed check, so no window is
    // carried into the next.
    void cleanup() { deleteTopLevelWindows(); }

    // The code typed last, the completer filling in a row's entry ("CodiceD - D) SPESE ..."),
    // then the save button clicked (or Tab first): the code stored is the one typed.
    void codeTypedLastIsTheCodeStored_data()
    {
        QTest::addColumn<int>("loadRow"); // -1: a new category
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("completed"); // the completer fills in an entry of the list
        QTest::addColumn<bool>("tab");
        QTest::addColumn<int>("answer");     // -1: no question, 0: Annulla, 1: OK
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::newRow("new, a row's code") << -1 << "CodiceD" << true << false << -1 << "CodiceD";
        QTest::newRow("new, a row's code, Tab")
            << -1 << "CodiceA8" << true << true << -1 << "CodiceA8";
        QTest::newRow("modified, a row's code")
            << 0 << "CodiceB3" << true << false << -1 << "CodiceB3";
        // The completer ignores case and still offers the entry, but "codicea7" as typed matches
        // no code, so the question comes up; Annulla then stores nothing.
        QTest::newRow("small letters, Annulla")
            << -1 << "codicea7" << true << false << 0 << QString();
        // No entry begins with "A9", so nothing is completed, and after OK the unknown code is
        // stored as typed.
        QTest::newRow("code of no row, OK") << -1 << "A9" << false << false << 1 << "A9";
    }

    void codeTypedLastIsTheCodeStored()
    {
        QFETCH(int, loadRow);
        QFETCH(QString, typed);
        QFETCH(bool, completed);
        QFETCH(bool, tab);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        TestFolder folder;
        // This single category is row 0, the one a "modified" case loads; a new category therefore
        // lands in row 1.
        seed(folder, "CodiceA2", "Affitto sede", 120000, QVariant());
        Window window(folder);
        if (loadRow >= 0) {
            window.clickRow(loadRow);
        } else {
            // The other boxes are filled first, so that the code is the last thing typed before
            // saving.
            window.description()->setPlainText(QStringLiteral("Manifesti"));
            window.line("Text_SpeseAnnue")->setText(QStringLiteral("300"));
        }
        QVERIFY(window.typeCode(typed));
        QLineEdit* box = window.code()->lineEdit();
        // Proves the starting point of the test: with "CodiceD" typed, the box holds "CodiceD -
        // ..." when completion took place, and the save must cut it back.
        QCOMPARE(box->text().startsWith(typed + QStringLiteral(" - ")), completed);
        // Tab takes the focus out of the box before the save, a second path by which the completed
        // entry could replace the typed code.
        if (tab)
            QTest::keyClick(box, Qt::Key_Tab);
        if (answer >= 0)
            folder.dialogs.answer(answer ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        window.save();

        QCOMPARE(folder.dialogs.shown().size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QVERIFY2(folder.dialogs.last().text.startsWith(
                         QStringLiteral("Il codice \"%1\" non corrisponde").arg(typed)),
                     qPrintable(folder.dialogs.last().text));
        const QList<Row> rows = storedCategories(folder);
        // For a modified category the row is 0 and one category must remain; for a new one the row
        // is 1 and there must be two. Column 1 of a stored row is the code.
        const int row = loadRow >= 0 ? loadRow : 1;
        if (stored.isEmpty()) {
            QCOMPARE(rows.size(), 1);
        } else {
            QCOMPARE(rows.size(), row + 1);
            QCOMPARE(rows[row][1], stored);
            QCOMPARE(window.code()->currentText(), stored); // the code alone, not the entry
        }
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A description is taken when another category has it but for case (accented capitals
    // too) or blanks around it; a category's own may change case, and is stored trimmed.
    void lookAlikeDescriptionIsRefused_data()
    {
        QTest::addColumn<int>("loadRow"); // -1: a new category
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("refusedNaming"); // empty: saved
        QTest::addColumn<QString>("stored");
        const QString insurance = QStringLiteral("ID 1 \"Assicurazioni e fideiussioni\"");
        // The refusal has to name the other category by its ID and its description as stored, not
        // as typed.
        QTest::newRow("new, a blank after")
            << -1 << "Assicurazioni e fideiussioni " << insurance << QString();
        QTest::newRow("new, other capitals")
            << -1 << "ASSICURAZIONI e Fideiussioni" << insurance << QString();
        // "À" against "à" needs a Unicode-aware comparison; SQLite's built-in lower() and NOCASE
        // fold just the ASCII letters.
        QTest::newRow("new, an accented capital")
            << -1 << "PUBBLICITÀ E DIFFUSIONE"
            << "ID 2 \"Pubblicità e diffusione\"" << QString();
        QTest::newRow("modified into another's")
            << 1 << "  assicurazioni e fideiussioni" << insurance << QString();
        // A category is not compared with itself, so a change of case alone goes through, without
        // the trailing blank.
        QTest::newRow("modified, its own in capitals")
            << 0 << "ASSICURAZIONI E FIDEIUSSIONI " << QString() << "ASSICURAZIONI E FIDEIUSSIONI";
        QTest::newRow("new, blanks around") << -1 << "  Cancelleria " << QString() << "Cancelleria";
    }

    void lookAlikeDescriptionIsRefused()
    {
        QFETCH(int, loadRow);
        QFETCH(QString, description);
        QFETCH(QString, refusedNaming);
        QFETCH(QString, stored);
        TestFolder folder;
        seed(folder, "CodiceA8", "Assicurazioni e fideiussioni", 60000, QVariant());
        seed(folder, "CodiceD", "Pubblicità e diffusione", 30000, QVariant());
        const QList<Row> before = storedCategories(folder);
        Window window(folder);
        if (loadRow >= 0)
            window.clickRow(loadRow);
        else
            window.type("CodiceA5", QString(), "100", QString());
        // Set separately for both paths, so new and modified categories get the description,
        // blanks included, in the same way.
        window.description()->setPlainText(description);
        if (!refusedNaming.isEmpty())
            folder.dialogs.answerOk();
        window.save();

        if (refusedNaming.isEmpty()) {
            const QList<Row> rows = storedCategories(folder);
            // Column 2 is the description. Two categories are seeded, so a new one has index 2;
            // value() gives an empty default for a missing row, and the comparison then fails
            // instead of reading out of range.
            QCOMPARE(rows.value(loadRow >= 0 ? loadRow : 2).value(2), stored);
        } else {
            QCOMPARE(folder.dialogs.shown().size(), 1);
            QCOMPARE(folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
            QVERIFY2(folder.dialogs.last().text.contains(refusedNaming),
                     qPrintable(folder.dialogs.last().text));
            // A refusal must leave the whole table as it was, not just the description.
            QCOMPARE(storedCategories(folder), before);
        }
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A register kept from before holds look-alikes: nothing is merged; the window names them
    // each time it opens, until one of each pair is renamed.
    void lookAlikesOfAnOlderRegisterAreNamedUntilRenamed()
    {
        TestFolder folder;
        seed(folder, "CodiceA8", "Assicurazioni e fideiussioni", 60000, QVariant());
        // Differs from ID 1 by its first letter's case and a trailing blank. The second pair, IDs
        // 3 and 4, differs in an accented capital and shares one code, so sharing a code neither
        // hides nor causes the warning.
        seed(folder, "CodiceF", "assicurazioni e fideiussioni ", 0, QVariant());
        seed(folder, "CodiceD", "Pubblicità", 30000, QVariant());
        seed(folder, "CodiceD", "PUBBLICITÀ", 0, QVariant());
        seed(folder, "CodiceB1", "Carburante", 50000, QVariant());
        const QList<Row> before = storedCategories(folder);
        // Queued before the window is built, because the warning comes up while it opens.
        folder.dialogs.answerOk();
        auto window = std::make_unique<Window>(folder);
        QCOMPARE(folder.dialogs.shown().size(), 1);
        const QString named = folder.dialogs.last().text;
        QCOMPARE(folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
        // The trailing blank inside the quotes is expected: the text is shown as stored, which
        // helps to tell the two apart.
        QVERIFY2(named.contains("ID 1 \"Assicurazioni e fideiussioni\" (codice CodiceA8), ID 2 "
                                "\"assicurazioni e fideiussioni \" (codice CodiceF)"),
                 qPrintable(named));
        QVERIFY2(named.contains(QStringLiteral("ID 3 \"Pubblicità\" (codice CodiceD), ID 4 "
                                               "\"PUBBLICITÀ\" (codice CodiceD)")),
                 qPrintable(named));
        QVERIFY(!named.contains("Carburante"));
        QVERIFY(named.contains("Rinominare"));
        QCOMPARE(storedCategories(folder), before);
        QCOMPARE(window->grid()->rowCount(), 5);

        // Saved as it stands, one of a pair is refused, naming the other.
        window->clickRow(0);
        // Nothing was edited in row 0, yet saving it is refused, since ID 2 still has the same
        // description but for case and blanks.
        folder.dialogs.answerOk();
        window->save();
        QVERIFY2(folder.dialogs.last().text.contains("ID 2 \"assicurazioni e fideiussioni \""),
                 qPrintable(folder.dialogs.last().text));
        QCOMPARE(storedCategories(folder), before);

        // Rows 1 and 3 are IDs 2 and 4, one from each pair. No answers are queued, as renaming is
        // enough to make both saves go through quietly.
        window->clickRow(1);
        window->description()->setPlainText(QStringLiteral("Fideiussioni bancarie"));
        window->save();
        window->clickRow(3);
        window->description()->setPlainText(QStringLiteral("Pubblicità sui giornali"));
        window->save();
        QCOMPARE(folder.dialogs.shown().size(), 2); // the load's and the refusal

        // make_unique builds the second window before the first helper is released, so the first
        // form is deleted by hand to have it closed by then.
        delete window->form;
        window = std::make_unique<Window>(folder);
        // The count stays at 2: with no look-alikes left, opening raises no warning.
        QCOMPARE(folder.dialogs.shown().size(), 2);
        VERIFY_DIALOGS(folder.dialogs);
    }

    // The statement warns of items whose code feeds no row and says to correct the category's
    // code: doing so offers to move the items that carry the old code and the category's
    // description, in the same write as the category's change.
    void codeChangeOffersToRefileItems_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("registerRefuses");
        QTest::addColumn<QStringList>("codes"); // of the items, by ID
        QTest::addColumn<QString>("categoryCode");
        const QStringList kept{"A8", "A8", "A8", "A8", "CodiceF"};
        // The fourth item keeps "A8" because its description, "Altra spesa", is not this
        // category's; the fifth was under another code from the start.
        QTest::newRow("OK: the items follow")
            << true << false << QStringList{"CodiceA8", "CodiceA8", "CodiceA8", "A8", "CodiceF"}
            << "CodiceA8";
        // Annulla declines just the move of the items: the category still gets its new code.
        QTest::newRow("Annulla: the items stay") << false << false << kept << "CodiceA8";
        // When moving the items fails, the category's code goes back to "A8" too, which shows that
        // both changes stand or fall together.
        QTest::newRow("OK, the register refuses") << true << true << kept << "A8";
    }

    void codeChangeOffersToRefileItems()
    {
        QFETCH(bool, ok);
        QFETCH(bool, registerRefuses);
        QFETCH(QStringList, codes);
        QFETCH(QString, categoryCode);
        TestFolder folder;
        seed(folder, "A8", "Assicurazione volontari", 60000, QVariant());
        seed(folder, "CodiceF", "Imposte", 0, QVariant());
        // The periods come before the items, whose RendID is looked up in these rows.
        for (int number : {1, 2})
            exec(folder.db(),
                 "INSERT INTO TabellaRend (Anno, TrimID, Periodo, NumMesi) VALUES "
                 "('2026', ?, ?, 3)",
                 {number, QStringLiteral("%1 Trimestre").arg(number)});
        item(folder, 1, "A8", "Assicurazione volontari", 1000);
        item(folder, 1, "A8", "Assicurazione volontari", 2000);
        item(folder, 2, "A8", "Assicurazione volontari", 500);
        item(folder, 2, "A8", "Altra spesa", 700); // another category's, under the same code
        item(folder, 1, "CodiceF", "Imposte", 300);
        // "A8" feeds no row of the statement, so the warning appears. The test ties its wording to
        // the window: what it tells the user to do is what the steps below carry out.
        const QString warning = unplacedCodesWarning(readPeriodExpenses(folder.db(), "2026", 1));
        QVERIFY2(warning.contains("\"Impostazioni spese annuali\"") &&
                     warning.contains("rispondere OK per spostare sotto il nuovo codice"),
                 qPrintable(warning));

        Window window(folder);
        window.clickRow(0);
        QVERIFY(window.typeCode(QStringLiteral("CodiceA8")));
        if (registerRefuses) {
            // Aborts any UPDATE of TabellaSpese but leaves the categories alone, so the failure
            // strikes the move of the items and not the category's own change.
            createRefusingTrigger(folder.db(), "CREATE TRIGGER t BEFORE UPDATE ON TabellaSpese "
                                               "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
        }
        folder.dialogs.answer(ok ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        // A second answer, used after the first: the question comes before the write, the error
        // message after it.
        if (registerRefuses)
            folder.dialogs.answerOk();
        window.save();

        QCOMPARE(folder.dialogs.shown().size(), registerRefuses ? 2 : 1);
        const auto& question = folder.dialogs.shown().first();
        QCOMPARE(question.buttons, Dialogs::Buttons::OkCancel);
        // Three of the four items under "A8" count: two in the first period (1000 and 2000 cents)
        // and one in the second (500). "Altra spesa" is left out by its description.
        QVERIFY2(question.text.contains("da \"A8\" a \"CodiceA8\"") &&
                     question.text.contains("3 voci di spesa di questa categoria hanno ancora "
                                            "il codice \"A8\": 1 Trimestre 2026 (2), "
                                            "2 Trimestre 2026 (1)."),
                 qPrintable(question.text));
        if (registerRefuses)
            QVERIFY(folder.dialogs.last().text.contains("disco pieno"));
        QCOMPARE(itemCodes(folder), codes);
        QCOMPARE(storedCategories(folder).first().value(1), categoryCode);
        if (ok && !registerRefuses) {
            QVERIFY(window.form->findChild<QLabel*>("Label_Esito")
                        ->text()
                        .endsWith("Voci di spesa spostate sotto il codice CodiceA8: 3."));
            // What the warning advised is done: the period's items are all in their row.
            const PeriodExpenses first = readPeriodExpenses(folder.db(), "2026", 1);
            // The item still under "A8" belongs to the second period, so it does not disturb the
            // first one.
            QVERIFY(unplacedCodes(first).isEmpty());
            // 1000 + 2000 cents make 30,00; the 500 of the second period stay out.
            QCOMPARE(first.byCode.value("CodiceA8").text(), QStringLiteral("30,00"));
        }
        VERIFY_DIALOGS(folder.dialogs);
    }
};

QTEST_MAIN(CategoryChangesTest)
#include "CategoryChangesTest.moc"
