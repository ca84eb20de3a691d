/*
 * Exercises the FormAssociazioni window end to end: what its boxes show, which dialogs come up,
 * and what the TabellaAssociazione row with ID 1 holds afterwards. Each test builds its own
 * TestFolder, opens the window directly or through the FormStart menu, finds boxes and buttons by
 * object name, and reads the row back by SQL instead of trusting the window. Order matters: data
 * goes in before load(), which reads the record, and a dialog's answer is queued before the action
 * that raises it. VERIFY_DIALOGS closes the checks on the dialogs.
 */
#include "shell/FormStart.h"
#include "support/TopLevelWindows.h"
#include "registry/FormAssociazioni.h"
#include "registry/FormImpostazioni.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace brevandia;

namespace {

// The order is relied on by position: it is the order of the SELECT in storedRecord(), so index 3
// is RespCognome and index 5 is RespCF, and the expected lists follow it too. Inserting a column
// in the middle shifts those numbers.
const QStringList kColumns{"RagioneSociale", "CFAss",  "IscrRUNTSnum",  "RespCognome",
                           "RespNome",       "RespCF", "RespQualifica", "Note"};

// The text of a box, single or multi-line.
QString boxText(QWidget* window, const QString& name)
{
    // findChild matches the type as well as the name, so a multi-line box gives null here and
    // falls through to the next lookup.
    if (auto* line = window->findChild<QLineEdit*>(name))
        return line->text();
    if (auto* multi = window->findChild<QPlainTextEdit*>(name))
        return multi->toPlainText();
    // Ends the test program, so a misspelt box name cannot pass for an empty box.
    qFatal("no box %s", qPrintable(name));
}

// Replaces the whole content from code, with no key events. For a QLineEdit this emits textChanged
// but not textEdited, unlike the key clicks used where real typing matters.
void setBox(QWidget* window, const QString& name, const QString& text)
{
    if (auto* line = window->findChild<QLineEdit*>(name))
        line->setText(text);
    else
        window->findChild<QPlainTextEdit*>(name)->setPlainText(text);
}

// Turns a column into its box's object name, "RespCF" into "Text_RespCF", so that a loop over
// kColumns can compare stored values with boxes.
QString boxOf(const QString& column)
{
    return column == "Note" ? QStringLiteral("Text_Note") : QStringLiteral("Text_") + column;
}

// The click is delivered synchronously, so the button's slots have run when this returns. A failed
// QVERIFY2 marks the test as failed but leaves only this helper; the calling test goes on to its
// next line.
void click(QWidget* window, const char* button)
{
    auto* found = window->findChild<QToolButton*>(QString::fromLatin1(button));
    QVERIFY2(found, button);
    QTest::mouseClick(found, Qt::LeftButton);
}

// The stored row with ID 1, column by column.
QStringList storedRecord(test::TestFolder& folder)
{
    // Reads past the window, straight from the database. The list is empty when row 1 is missing,
    // and a NULL column comes back as an empty string, so NULL and "" look the same to the
    // callers.
    QSqlQuery query(folder.db());
    query.exec("SELECT " + kColumns.join(", ") + " FROM TabellaAssociazione WHERE ID = 1");
    QStringList values;
    if (query.next())
        for (int column = 0; column < kColumns.size(); ++column)
            values << query.value(column).toString();
    return values;
}

// An UPDATE, so it counts on the test folder's database already holding a row with ID 1; without
// one the statement would succeed and change nothing. The line break in RagioneSociale makes the
// tests cover a multi-line value.
void seedRecord(test::TestFolder& folder)
{
    QSqlQuery query(folder.db());
    QVERIFY(query.exec("UPDATE TabellaAssociazione SET RagioneSociale = 'Gruppo Volontari "
                       "Protezione Civile\nSezione di Prova', CFAss = '90012345678', "
                       "IscrRUNTSnum = '12345', RespCognome = 'Rossi', RespNome = 'Mario', "
                       "RespCF = 'RSSMRA70A01H501U', RespQualifica = 'Presidente', "
                       "Note = 'Convenzione 2026' WHERE ID = 1"));
}

// Returns the window that the registry in folder.windows knows after the click, not one built
// here. Called twice, it shows whether the menu reuses the open window.
FormAssociazioni* openFromMenu(test::TestFolder& folder, FormStart& menu)
{
    click(&menu, "Cmd_Associazioni");
    return folder.windows.find<FormAssociazioni>();
}

// className must carry the namespace, as in "brevandia::FormImpostazioni", because inherits()
// compares it with the meta-object's full name. Hidden windows are not counted.
int openWindows(const char* className)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits(className) && widget->isVisible())
            ++count;
    return count;
}

} // namespace

class AssociationWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Closing with typing not saved asks; Sì saves, No discards, Annulla keeps the window.
    void closingWithUnsavedTypingAsks_data()
    {
        // The answer travels as an int and is cast back to Dialogs::Answer in the test. The rows
        // cover both ways out: the exit button and the window's own close().
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Sì, exit button") << int(Dialogs::Answer::Ok) << false;
        QTest::newRow("No, close box") << int(Dialogs::Answer::No) << true;
        QTest::newRow("Annulla, exit button") << int(Dialogs::Answer::Cancel) << false;
    }
    void closingWithUnsavedTypingAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closeBox);
        test::TestFolder folder;
        seedRecord(folder);
        const QStringList before = storedRecord(folder);
        // A QPointer turns null if closing deletes the window, so the checks further down can ask
        // about it without touching freed memory.
        QPointer<FormAssociazioni> window = new FormAssociazioni(folder.context);
        window->show();
        window->load();
        auto* respCognome = window->findChild<QLineEdit*>("Text_RespCognome");
        respCognome->setFocus();
        // With the loaded "Rossi" selected, the first key replaces it and the box ends as
        // "Bianchi", not "RossiBianchi".
        respCognome->selectAll();
        QTest::keyClicks(respCognome, QStringLiteral("Bianchi"));
        // Queued first, because the question comes up inside the close itself.
        folder.dialogs.answer(Dialogs::Answer(answer));
        if (closeBox)
            window->close();
        else
            click(window, "Cmd_Exit");
        QCOMPARE(folder.dialogs.last().text, QStringLiteral("Salvare le modifiche?"));
        const bool stays = answer == int(Dialogs::Answer::Cancel);
        // A deleted window and a hidden one both count as closed; with Cancel it must still be on
        // screen.
        QCOMPARE(window && window->isVisible(), stays);
        if (stays)
            QCOMPARE(boxText(window, "Text_RespCognome"), QStringLiteral("Bianchi"));
        // Index 3 is RespCognome: "Bianchi" after Ok, still the seeded "Rossi" after No or Cancel.
        QCOMPARE(storedRecord(folder).at(3),
                 answer == int(Dialogs::Answer::Ok) ? QStringLiteral("Bianchi") : before.at(3));
        VERIFY_DIALOGS(folder.dialogs);
        // After Cancel the window is still alive and is deleted here; if closing already deleted
        // it, data() is null and delete does nothing.
        delete window.data();
    }

    void cleanup()
    {
        // Qt Test runs this after each test function and each data row, even when a check returned
        // early, so a window left open does not reach the next test's counts. The test's local
        // TestFolder has already gone out of scope by then.
        test::deleteTopLevelWindows();
    }

    void loadsTheRecordAndTheLogo()
    {
        test::TestFolder folder;
        seedRecord(folder);
        // Set after seeding and before the window opens, so that load() meets a real NULL and has
        // to show it as an empty box.
        QSqlQuery(folder.db()).exec("UPDATE TabellaAssociazione SET RespCF = NULL");
        FormStart menu(folder.context);
        menu.load();
        FormAssociazioni* window = openFromMenu(folder, menu);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Associazioni"));
        QCOMPARE(boxText(window, "Text_ID"), QStringLiteral("1"));
        QStringList expected = storedRecord(folder);
        for (int column = 0; column < kColumns.size(); ++column)
            QCOMPARE(boxText(window, boxOf(kColumns[column])), expected[column]);
        QCOMPARE(boxText(window, "Text_RespCF"), QString()); // a column without a value
        QVERIFY(!window->findChild<QLabel*>("Image1")->pixmap().isNull());

        const QHash<QString, QString> tips{{"Com_Impostazioni", "Impostazioni spese annuali"},
                                           {"Com_ModAss", "Modifica Associazione: salva i dati scritti"},
                                           {"Cmd_Exit", "Esci"}};
        for (auto tip = tips.begin(); tip != tips.end(); ++tip)
            QCOMPARE(window->findChild<QToolButton*>(tip.key())->toolTip(), tip.value());
        VERIFY_DIALOGS(folder.dialogs);
    }

    void save_data()
    {
        QTest::addColumn<QString>("typedId");
        QTest::addColumn<QString>("typedNote");
        QTest::addColumn<QString>("storedNote");
        QTest::newRow("typed note replaces the stored one") << "1"
                                                            << "Nuova nota"
                                                            << "Nuova nota";
        // Notes are the exception: an emptied Text_RespQualifica is stored as an empty text in
        // this same test, while an emptied Text_Note leaves "Convenzione 2026" in place.
        QTest::newRow("empty notes box keeps the stored note") << "1"
                                                               << ""
                                                               << "Convenzione 2026";
        // The number in the box does not choose the row: with "7" typed, the changes land in ID 1
        // and the table still has one row.
        QTest::newRow("another ID shown still writes ID 1") << "7"
                                                            << "Altra"
                                                            << "Altra";
    }

    void save()
    {
        QFETCH(QString, typedId);
        QFETCH(QString, typedNote);
        QFETCH(QString, storedNote);
        test::TestFolder folder;
        seedRecord(folder);
        auto* window = new FormAssociazioni(folder.context);
        window->show();
        window->load();
        setBox(window, "Text_ID", typedId);
        setBox(window, "Text_RagioneSociale", "Associazione Volontari\nProtezione Civile");
        setBox(window, "Text_RespCognome", "Bianchi");
        setBox(window, "Text_RespQualifica", QString());
        setBox(window, "Text_Note", typedNote);

        folder.dialogs.answerOk();
        click(window, "Com_ModAss");
        const auto& box = folder.dialogs.last();
        QCOMPARE(box.text,
                 QStringLiteral("Modifica effettuata con successo e correttamente registrata."));
        QCOMPARE(box.title, QStringLiteral("INFORMAZIONE"));
        QCOMPARE(box.icon, Dialogs::Icon::Information);

        // The boxes left alone must return their seeded values, so a save that blanked or swapped
        // columns would show up here.
        QCOMPARE(storedRecord(folder),
                 (QStringList{"Associazione Volontari\nProtezione Civile", "90012345678", "12345",
                              "Bianchi", "Mario", "RSSMRA70A01H501U", "", storedNote}));
        QSqlQuery rows(folder.db());
        // Rules out a save that inserts a second row, for example one for the typed ID 7.
        rows.exec("SELECT COUNT(*) FROM TabellaAssociazione");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 1);
        // The boxes keep what was typed; the record is not read again.
        QCOMPARE(boxText(window, "Text_Note"), typedNote);
        QCOMPARE(boxText(window, "Text_ID"), typedId);
        VERIFY_DIALOGS(folder.dialogs);
    }

    // The record number does not take the focus on opening: a Backspace typed at once goes
    // into the name, and the save still finds its record.
    void recordNumberIsNotWhereTypingStarts()
    {
        test::TestFolder folder;
        seedRecord(folder);
        FormStart menu(folder.context);
        menu.load();
        FormAssociazioni* window = openFromMenu(folder, menu);
        // Until the window is active, QApplication::focusWidget() may be null, and the next line
        // dereferences it.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text_RagioneSociale"));
        // Moves the cursor off the start, where Backspace would have nothing to delete.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(boxText(window, "Text_ID"), QStringLiteral("1"));
        const QString typed = boxText(window, "Text_RagioneSociale");
        folder.dialogs.answerOk();
        click(window, "Com_ModAss");
        QCOMPARE(folder.dialogs.last().title, QStringLiteral("INFORMAZIONE"));
        // first() is RagioneSociale, so the shortened name must have reached the record.
        QCOMPARE(storedRecord(folder).first(), typed);
        VERIFY_DIALOGS(folder.dialogs);
    }

    void emptyIdSavesNothingAndSaysNothing()
    {
        test::TestFolder folder;
        seedRecord(folder);
        const QStringList before = storedRecord(folder);
        auto* window = new FormAssociazioni(folder.context);
        window->show();
        window->load();
        // An empty ID stops the save, unlike a wrong one such as "7". No answer is queued, since
        // no dialog is expected, not even the success message.
        setBox(window, "Text_ID", QString());
        setBox(window, "Text_RespNome", "Giuseppe");
        click(window, "Com_ModAss");
        QVERIFY(folder.dialogs.shown().isEmpty());
        QCOMPARE(storedRecord(folder), before);
        VERIFY_DIALOGS(folder.dialogs);
    }

    void missingLogoLeavesEveryBoxEmpty()
    {
        test::TestFolder folder;
        seedRecord(folder);
        // Removed before load(), which then reports the file's path and leaves the record out of
        // the boxes.
        QFile::remove(folder.file("Logo.jpg"));
        folder.dialogs.answerOk();
        auto* window = new FormAssociazioni(folder.context);
        window->show();
        window->load();
        QCOMPARE(folder.dialogs.shown().size(), 1);
        QVERIFY(folder.dialogs.last().text.contains(folder.file("Logo.jpg")));
        // The failure box has no title and no icon, which sets it apart from the "INFORMAZIONE"
        // box of a successful save.
        QCOMPARE(folder.dialogs.last().title, QString());
        QCOMPARE(folder.dialogs.last().icon, Dialogs::Icon::None);
        QVERIFY(window->isVisible());
        QCOMPARE(boxText(window, "Text_ID"), QString());
        for (const QString& column : kColumns)
            QCOMPARE(boxText(window, boxOf(column)), QString());
        // Nothing to save over: the save stays silent.
        click(window, "Com_ModAss");
        // Still the one dialog from load(): Text_ID is empty, so the click ends as in
        // emptyIdSavesNothingAndSaysNothing().
        QCOMPARE(folder.dialogs.shown().size(), 1);
        VERIFY_DIALOGS(folder.dialogs);
    }

    void failingSaveIsReportedNotPraised()
    {
        test::TestFolder folder;
        auto* window = new FormAssociazioni(folder.context);
        window->show();
        // Loading comes before the DELETE, so the boxes hold a valid ID and the save really tries
        // to write.
        window->load();
        // The row goes away behind the window's back: the update writes nothing.
        QVERIFY(QSqlQuery(folder.db()).exec("DELETE FROM TabellaAssociazione"));
        folder.dialogs.answerOk();
        click(window, "Com_ModAss");
        QCOMPARE(folder.dialogs.shown().size(), 1);
        QCOMPARE(folder.dialogs.last().title, QString());
        QVERIFY(folder.dialogs.last().text.contains("nessuna modifica"));
        QVERIFY(window->isVisible());
        VERIFY_DIALOGS(folder.dialogs);
    }

    // Another computer saved the record after this window loaded it: this save is refused.
    void recordChangedElsewhereIsNotOverwritten()
    {
        test::TestFolder folder;
        seedRecord(folder);
        auto* window = new FormAssociazioni(folder.context);
        window->show();
        window->load();
        // The other change touches RespCognome while this window edits RespCF, so the refusal does
        // not depend on both sides changing the same column.
        QVERIFY(QSqlQuery(folder.db()).exec("UPDATE TabellaAssociazione SET RespCognome = 'Verdi'"));
        // Taken after the other change, so the later comparison proves that the refused save wrote
        // no column at all.
        const QStringList theirs = storedRecord(folder);
        setBox(window, "Text_RespCF", "VRDLCU80A01H501X");
        folder.dialogs.answerOk();
        click(window, "Com_ModAss");
        QVERIFY2(folder.dialogs.last().text.contains(
                     "un altro computer ha modificato i dati dell'associazione"),
                 qPrintable(folder.dialogs.last().text));
        QCOMPARE(storedRecord(folder), theirs);
        // Reopened, it shows their record, and a save goes through.
        delete window;
        // A new window is what picks up "Verdi". Its save then keeps that surname at index 3 and
        // adds the typed tax code at index 5.
        window = new FormAssociazioni(folder.context);
        window->show();
        window->load();
        setBox(window, "Text_RespCF", "VRDLCU80A01H501X");
        folder.dialogs.answerOk();
        click(window, "Com_ModAss");
        QCOMPARE(storedRecord(folder)[3], QStringLiteral("Verdi"));
        QCOMPARE(storedRecord(folder)[5], QStringLiteral("VRDLCU80A01H501X"));
        VERIFY_DIALOGS(folder.dialogs);
    }

    void exitDiscardsEditsAndReopeningReloads()
    {
        test::TestFolder folder;
        seedRecord(folder);
        FormStart menu(folder.context);
        menu.load();
        FormAssociazioni* window = openFromMenu(folder, menu);
        setBox(window, "Text_RespCognome", "Verdi");
        // The same pointer and the unsaved "Verdi" together show that opening from the menu again
        // neither builds a second window nor reloads the record.
        QCOMPARE(openFromMenu(folder, menu), window); // shown again: brought to the front
        QCOMPARE(boxText(window, "Text_RespCognome"), QStringLiteral("Verdi"));

        QPointer<FormAssociazioni> alive(window);
        folder.dialogs.answerNo(); // "Salvare le modifiche?"
        click(window, "Cmd_Exit");
        // QTRY_VERIFY keeps processing events while it waits, so a deletion deferred to the event
        // loop is accepted as well.
        QTRY_VERIFY(!alive);
        QCOMPARE(storedRecord(folder)[3], QStringLiteral("Rossi"));
        window = openFromMenu(folder, menu);
        QVERIFY(window && window != alive);
        QCOMPARE(boxText(window, "Text_RespCognome"), QStringLiteral("Rossi"));
        VERIFY_DIALOGS(folder.dialogs);
    }

    void settingsWindowIsOneWindow()
    {
        test::TestFolder folder;
        auto* window = new FormAssociazioni(folder.context);
        window->show();
        window->load();
        click(window, "Com_Impostazioni");
        auto* settings = folder.windows.find<FormImpostazioni>();
        QVERIFY(settings && settings->isVisible());
        QCOMPARE(settings->windowTitle(), QStringLiteral("Impostazioni spese annuali"));
        click(window, "Com_Impostazioni");
        QCOMPARE(folder.windows.find<FormImpostazioni>(), settings);
        // The registry lookup alone would miss a second window it does not know of; counting the
        // visible top-level windows catches that.
        QCOMPARE(openWindows("brevandia::FormImpostazioni"), 1);
        VERIFY_DIALOGS(folder.dialogs);
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included after the class.
QTEST_MAIN(AssociationWindowTest)
#include "AssociationWindowTest.moc"
