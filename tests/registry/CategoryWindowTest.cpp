/*
 * Drives the categories window through its own controls and compares the rows stored in
 * TabellaCategoriaSpesa with what the grid and the fields show. Each test builds its own
 * TestFolder, seeds or configures it, and only then creates a Window, whose constructor shows and
 * loads the form. Saves go through type() and save(), and Text_ID tells whether the next save adds
 * a row or modifies the one shown. Where a message box is expected, its answer is given before the
 * click that raises it. The refusal tests take a snapshot of the table first and expect the same
 * rows afterwards.
 */
#include "CategoryWindow.h"
#include "support/TopLevelWindows.h"

#include <QHeaderView>
#include <QLabel>

using namespace brevandia;
using namespace brevandia::test;

class CategoryWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Window creates its form with new and has no destructor, so the form outlives the test
        // function. Qt Test calls cleanup() after each data row, also after a failed one, which
        // keeps a leftover window from reaching the next row.
        test::deleteTopLevelWindows();
    }

    void addThenModifySameRow_data()
    {
        // The same amount in three forms: as typed, as the whole cents kept in SpeseAnnue, and as
        // the grid lists it. "1.234,50" has a point for thousands and a comma for decimals, so it
        // is stored as 123450.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("cents");
        QTest::addColumn<QString>("listed");
        QTest::newRow("thousands and decimals") << "1.234,50" << 123450 << "1.234,50";
        QTest::newRow("whole euros") << "1200" << 120000 << "1.200,00";
        QTest::newRow("one decimal") << "12,5" << 1250 << "12,50";
        // Zero is a valid amount and is stored as 0; only an empty field is refused, as
        // refusedInputWritesNothing checks.
        QTest::newRow("zero") << "0" << 0 << "0,00";
    }

    void addThenModifySameRow()
    {
        QFETCH(QString, typed);
        QFETCH(int, cents);
        QFETCH(QString, listed);
        test::TestFolder folder;
        Window window(folder);
        QCOMPARE(window.grid()->rowCount(), 0);
        // A click on the empty grid does nothing.
        QTest::mouseClick(window.grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(window.line("Text_ID")->text(), QString());

        window.type("CodiceA2", "Affitto sede", typed, QString());
        window.save();
        // The number is read from the form and reused below, which proves that the second save
        // kept the same row instead of adding another.
        const QString id = window.line("Text_ID")->text();
        QVERIFY(!id.isEmpty());
        // An add stores an empty note as NULL, which storedCategories shows as "<null>"; the grid
        // shows it as an empty cell.
        QCOMPARE(storedCategories(folder),
                 (QList<Row>{{id, "CodiceA2", "Affitto sede", QString::number(cents), "<null>"}}));
        QCOMPARE(gridRows(window.grid()),
                 (QList<Row>{{id, "CodiceA2", "Affitto sede", listed, ""}}));

        // Text_ID now holds the new row: the next save modifies it, also with an empty note.
        window.type("CodiceA3", "Affitto sede e utenze", "2.000", QString());
        window.save();
        // A modify stores the empty note as an empty string, not as NULL, so the expected value
        // differs from the one after the add. "2.000" is two thousand euros, hence 200000 cents.
        QCOMPARE(storedCategories(folder),
                 (QList<Row>{{id, "CodiceA3", "Affitto sede e utenze", "200000", ""}}));
        QCOMPARE(gridRows(window.grid()),
                 (QList<Row>{{id, "CodiceA3", "Affitto sede e utenze", "2.000,00", ""}}));
        // Saving formats the amount in the grid only: the list has "2.000,00" while the field
        // keeps the user's text.
        QCOMPARE(window.line("Text_SpeseAnnue")->text(), QStringLiteral("2.000")); // as typed
        QVERIFY(folder.dialogs.shown().isEmpty());
        VERIFY_DIALOGS(folder.dialogs);
    }

    void gridListsCategoriesAndClickLoadsOne()
    {
        test::TestFolder folder;
        // Rows are seeded before the Window exists because its constructor loads the grid. The
        // table starts empty, so the IDs follow the order of insertion: 1, 2, 3. The three notes
        // cover a text, NULL and an empty string, and the last two look alike in the grid.
        seed(folder, "CodiceA2", "Affitto sede", 123450, "Contratto 2026");
        seed(folder, "CodiceB1", "Carburante", 0, QVariant());
        seed(folder, "CodiceF", "Assicurazione", 99, "");
        Window window(folder);
        ReadOnlyGrid* grid = window.grid();
        QVERIFY(grid->horizontalHeader()->isHidden());
        QCOMPARE(gridRows(grid),
                 (QList<Row>{{"1", "CodiceA2", "Affitto sede", "1.234,50", "Contratto 2026"},
                             {"2", "CodiceB1", "Carburante", "0,00", ""},
                             {"3", "CodiceF", "Assicurazione", "0,99", ""}}));
        // Widths in twips (1440 to the inch) in column order: ID, code, description, amount, note.
        // They go through twipsToPixels because columnWidth answers in pixels.
        const QList<int> twips{400, 1000, 5200, 900, 3500};
        for (int column = 0; column < twips.size(); ++column)
            QCOMPARE(grid->columnWidth(column), twipsToPixels(twips[column]));

        window.clickRow(0);
        QCOMPARE(window.line("Text_ID")->text(), QStringLiteral("1"));
        QCOMPARE(window.code()->currentText(), QStringLiteral("CodiceA2"));
        QCOMPARE(window.description()->toPlainText(), QStringLiteral("Affitto sede"));
        // The amount is loaded in the grid's format, not as raw cents, so a save right after a
        // click has to read "1.234,50" back as 123450; the last step of this test relies on that.
        QCOMPARE(window.line("Text_SpeseAnnue")->text(), QStringLiteral("1.234,50"));
        QCOMPARE(window.line("Text_Note")->text(), QStringLiteral("Contratto 2026"));
        // A category without a note empties the note of the one loaded before.
        window.clickRow(1);
        QCOMPARE(window.line("Text_ID")->text(), QStringLiteral("2"));
        QCOMPARE(window.line("Text_Note")->text(), QString());

        // Saving what was loaded writes it back unchanged, and adds nothing.
        const QList<Row> before = storedCategories(folder);
        window.clickRow(0);
        window.save();
        QCOMPARE(storedCategories(folder), before);
        VERIFY_DIALOGS(folder.dialogs);
    }

    void refusedInputWritesNothing_data()
    {
        // Each row breaks one rule. For an empty field the message must name the field; for a bad
        // amount or a taken description it must quote the text that was entered.
        QTest::addColumn<int>("loadRow"); // -1: a new category
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("messageContains");
        // A code made only of blanks counts as empty.
        QTest::newRow("empty code") << -1 << "  "
                                    << "Pulizie"
                                    << "100"
                                    << "Codice/Categoria";
        QTest::newRow("empty description") << -1 << "CodiceA4"
                                           << ""
                                           << "100"
                                           << "Descrizione categoria";
        QTest::newRow("empty amount") << -1 << "CodiceA4"
                                      << "Pulizie"
                                      << ""
                                      << "Spese annue";
        QTest::newRow("amount not a number") << -1 << "CodiceA4"
                                             << "Pulizie"
                                             << "cento"
                                             << "\"cento\"";
        // The point only separates thousands: "2.000" is accepted in other tests, while "12.5" is
        // refused rather than read as 12,5 or 125.
        QTest::newRow("point as decimal separator") << -1 << "CodiceA4"
                                                    << "Pulizie"
                                                    << "12.5"
                                                    << "\"12.5\"";
        // The description has to be unique, not just the code: CodiceA4 is used by neither seeded
        // row, yet the save is refused because ID 2 already has "Carburante".
        QTest::newRow("new category, description taken") << -1 << "CodiceA4"
                                                         << "Carburante"
                                                         << "100"
                                                         << "\"Carburante\"";
        // Row 0 keeps its own code and takes the description of ID 2, so the check for duplicates
        // also covers a modify.
        QTest::newRow("modified category, description of another") << 0 << "CodiceA2"
                                                                   << "Carburante"
                                                                   << "100"
                                                                   << "\"Carburante\"";
        QTest::newRow("modified category, bad amount") << 0 << "CodiceA2"
                                                       << "Affitto sede"
                                                       << "1,2,3"
                                                       << "\"1,2,3\"";
    }

    void refusedInputWritesNothing()
    {
        QFETCH(int, loadRow);
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(QString, amount);
        QFETCH(QString, messageContains);
        test::TestFolder folder;
        seed(folder, "CodiceA2", "Affitto sede", 123450, "Contratto 2026");
        seed(folder, "CodiceB1", "Carburante", 50000, QVariant());
        const QList<Row> before = storedCategories(folder);
        Window window(folder);
        if (loadRow >= 0)
            window.clickRow(loadRow);
        // Empty for a new category, "1" when row 0 was clicked. A refused save must leave it
        // alone, or the next save would go to the wrong row.
        const QString shownId = window.line("Text_ID")->text();

        window.type(code, description, amount, "nota");
        // The box is raised inside save(), so its answer has to be ready before the click.
        folder.dialogs.answerOk();
        window.save();
        QCOMPARE(folder.dialogs.shown().size(), 1);
        const auto& box = folder.dialogs.last();
        QCOMPARE(box.title, QStringLiteral("ATTENZIONE"));
        QCOMPARE(box.icon, Dialogs::Icon::Warning);
        QVERIFY2(box.text.contains(messageContains), qPrintable(box.text));
        QCOMPARE(storedCategories(folder), before);
        QCOMPARE(window.grid()->rowCount(), 2);
        QCOMPARE(window.line("Text_ID")->text(), shownId);
        // What was typed is still there to be corrected.
        QCOMPARE(window.line("Text_SpeseAnnue")->text(), amount);
        QVERIFY(window.form->isVisible());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // Another computer changed the category after this window loaded it: the save is refused
    // and theirs stays.
    void categoryChangedElsewhereIsNotOverwritten()
    {
        test::TestFolder folder;
        seed(folder, "CodiceA2", "Affitto sede", 123450, "Contratto 2026");
        Window window(folder);
        window.clickRow(0);
        // Writes straight to the table, behind the window's back: the form still holds 123450
        // while the row now has 99900. No WHERE is needed with a single row seeded.
        QVERIFY(QSqlQuery(folder.db()).exec("UPDATE TabellaCategoriaSpesa SET SpeseAnnue = 99900"));
        // Taken after the update, so the final comparison expects the other computer's 99900 and
        // not the seeded amount or the 150000 typed here.
        const QList<Row> theirs = storedCategories(folder);
        window.type("CodiceA2", "Affitto sede", "1.500", "Contratto 2026");
        folder.dialogs.answerOk();
        window.save();
        QVERIFY2(folder.dialogs.last().text.contains(
                     "un altro computer ha modificato la categoria \"Affitto sede\""),
                 qPrintable(folder.dialogs.last().text));
        QCOMPARE(storedCategories(folder), theirs);
        VERIFY_DIALOGS(folder.dialogs);
    }

    void databaseRefusalWritesNothing_data()
    {
        QTest::addColumn<int>("loadRow"); // -1: a new category
        QTest::addColumn<QString>("trigger");
        // RAISE(ABORT) makes SQLite undo the statement and return the given text as its error,
        // which the message box must then show. Each trigger fires for one kind of statement only,
        // so the row also shows that an add inserts and a modify updates.
        QTest::newRow("add") << -1
                             << "CREATE TRIGGER t BEFORE INSERT ON TabellaCategoriaSpesa "
                                "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END";
        QTest::newRow("modify") << 0
                                << "CREATE TRIGGER t BEFORE UPDATE ON TabellaCategoriaSpesa "
                                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END";
    }

    void databaseRefusalWritesNothing()
    {
        QFETCH(int, loadRow);
        QFETCH(QString, trigger);
        test::TestFolder folder;
        seed(folder, "CodiceA2", "Affitto sede", 123450, "Contratto 2026");
        const QList<Row> before = storedCategories(folder);
        Window window(folder);
        if (loadRow >= 0)
            window.clickRow(loadRow);
        const QString shownId = window.line("Text_ID")->text();
        // Created after seeding, because the insert trigger would otherwise refuse the seeded row
        // too.
        test::createRefusingTrigger(folder.db(), trigger);

        window.type("CodiceD", "Formazione", "300", "nota");
        folder.dialogs.answerOk();
        window.save();
        QCOMPARE(folder.dialogs.shown().size(), 1);
        // A database failure comes in a box without title or icon, unlike the "ATTENZIONE" warning
        // for input the user can correct.
        QCOMPARE(folder.dialogs.last().title, QString());
        QCOMPARE(folder.dialogs.last().icon, Dialogs::Icon::None);
        QVERIFY2(folder.dialogs.last().text.contains("disco pieno"),
                 qPrintable(folder.dialogs.last().text));
        QCOMPARE(storedCategories(folder), before);
        // A refused add shows no record number, so the next save adds again.
        QCOMPARE(window.line("Text_ID")->text(), shownId);
        QCOMPARE(window.code()->currentText(), QStringLiteral("CodiceD"));
        QVERIFY(window.form->isVisible());
        VERIFY_DIALOGS(folder.dialogs);
    }

    void windowWithoutRegisterReportsInsteadOfSaving()
    {
        test::TestFolder folder;
        // Points the settings at a database file that this test does not create. It has to be
        // written before the Window, whose constructor loads the form and already raises the first
        // box.
        folder.writeIni(
            "[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=manca.sqlite\r\n");
        folder.dialogs.answerOk();
        Window window(folder);
        QVERIFY(folder.dialogs.last().text.contains("manca.sqlite"));
        window.type("CodiceD", "Formazione", "300", QString());
        folder.dialogs.answerOk();
        window.save();
        // shown() keeps counting through the test: one box from loading and one from saving.
        QCOMPARE(folder.dialogs.shown().size(), 2);
        QCOMPARE(folder.dialogs.last().title, QString());
        QCOMPARE(window.line("Text_ID")->text(), QString());
        QVERIFY(window.form->isVisible());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // "Nuova categoria" after an add or a grid click: the next save adds, the first category
    // stays as it was.
    void twoCategoriesInARow_data()
    {
        QTest::addColumn<bool>("afterGridClick");
        QTest::newRow("after an add") << false;
        QTest::newRow("after a grid click") << true;
    }

    void twoCategoriesInARow()
    {
        QFETCH(bool, afterGridClick);
        test::TestFolder folder;
        Window window(folder);
        window.type("CodiceA2", "Affitto sede", "1.200", QString());
        window.save();
        // The outcome label gives the new ID and the description, so the user can tell which
        // category was just added.
        QCOMPARE(window.form->findChild<QLabel*>("Label_Esito")->text(),
                 QStringLiteral("Categoria aggiunta (ID 1): Affitto sede."));
        if (afterGridClick)
            window.clickRow(0);
        QTest::mouseClick(window.form->findChild<QToolButton*>("Com_NuovaCategoria"),
                          Qt::LeftButton);
        // With Text_ID empty the next save adds; a number left here would make it overwrite the
        // first category.
        QCOMPARE(window.line("Text_ID")->text(), QString());
        QCOMPARE(window.code()->currentText(), QString());
        QCOMPARE(window.description()->toPlainText(), QString());

        // The second one typed by keyboard, its code picked from the list.
        QTest::keyClicks(window.code()->lineEdit(), QStringLiteral("CodiceA8"));
        window.description()->setPlainText(QStringLiteral("Assicurazione volontari"));
        // Keystrokes are added to what the box already holds, so the 60000 expected below also
        // proves that the button emptied the earlier amount.
        QTest::keyClicks(window.line("Text_SpeseAnnue"), QStringLiteral("600"));
        window.save();
        QCOMPARE(storedCategories(folder),
                 (QList<Row>{{"1", "CodiceA2", "Affitto sede", "120000", "<null>"},
                             {"2", "CodiceA8", "Assicurazione volontari", "60000", "<null>"}}));
        QCOMPARE(window.line("Text_ID")->text(), QStringLiteral("2"));
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A code is picked from the statement's rows or typed; one that feeds no row is saved
    // only when the user accepts that its amounts will be in no row of page 2.
    void codePickedOrTyped_data()
    {
        QTest::addColumn<int>("picked"); // index in the list, -1: typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // -1: no question, 0: Annulla, 1: OK
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        // The index counts from 0 in the combo's list: item 5 is the row A.7, item 9 the row B.3.
        QTest::newRow("picked A.7") << 5 << QString() << -1 << "CodiceA7";
        QTest::newRow("picked B.3") << 9 << QString() << -1 << "CodiceB3";
        QTest::newRow("typed exactly") << -1 << "CodiceA7" << -1 << "CodiceA7";
        // Blanks around the code are dropped before it is compared and stored, so no question is
        // asked.
        QTest::newRow("typed with blanks") << -1 << " CodiceA7 " << -1 << "CodiceA7";
        QTest::newRow("typed short, OK") << -1 << "A7" << 1 << "A7";
        QTest::newRow("typed short, Annulla") << -1 << "A7" << 0 << QString();
        // The comparison is case-sensitive: "codicea7" matches no row of the statement and raises
        // the question, although CodiceA7 exists.
        QTest::newRow("typed in small letters, Annulla") << -1 << "codicea7" << 0 << QString();
    }

    void codePickedOrTyped()
    {
        QFETCH(int, picked);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        test::TestFolder folder;
        Window window(folder);
        QComboBox* code = window.code();
        QCOMPARE(code->count(), 12);
        QCOMPARE(code->itemText(5),
                 QStringLiteral("CodiceA7 - A.7) Posta, telefono e collegamenti telematici"));
        if (picked >= 0) {
            code->setCurrentIndex(picked);
            // setCurrentIndex() alone does not emit activated(), which Qt sends when the user
            // chooses an item. The test emits it so that the form reacts as it does to a real
            // choice and cuts the text down to the code.
            emit code->activated(picked);
            QCOMPARE(code->currentText(), stored); // the code alone, not the row's words
        } else {
            QTest::keyClicks(code->lineEdit(), typed);
        }
        window.description()->setPlainText(QStringLiteral("Telefono"));
        window.line("Text_SpeseAnnue")->setText(QStringLiteral("240"));
        if (answer >= 0)
            folder.dialogs.answer(answer ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        window.save();
        if (answer >= 0) {
            const auto& box = folder.dialogs.last();
            QVERIFY2(box.text.contains(QStringLiteral("non corrisponde a nessuna riga del "
                                                      "rendiconto")),
                     qPrintable(box.text));
            // Cancel is the default button, so pressing Enter without reading does not store a
            // code that feeds no row.
            QCOMPARE(box.buttons, Dialogs::Buttons::OkCancelDefaultCancel);
        }
        const QList<Row> rows = storedCategories(folder);
        // An empty expected code stands for the Annulla answer: the table stays empty and no
        // record number appears, so the form is still on a new category.
        if (stored.isEmpty()) {
            QVERIFY(rows.isEmpty());
            QCOMPARE(window.line("Text_ID")->text(), QString());
        } else {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0][1], stored);
        }
        VERIFY_DIALOGS(folder.dialogs);
    }
};

// QTEST_MAIN sets up the application object that widgets need. The class has Q_OBJECT inside a
// .cpp file, so its .moc has to be included after it.
QTEST_MAIN(CategoryWindowTest)
#include "CategoryWindowTest.moc"
