// "Registro dei volontari" as a person uses it: facts typed box after box with Tab, an
// enrolment, a correction of the person chosen in the list, an end of service; bad input
// refused naming the field before any question or entry; the chain's check after a change made
// by hand; the register's pages read back from the PDF; the yearly closing and the comparison
// with it.
#include "../statement/PdfText.h"
#include "data/engine/Sql.h"
#include "data/engine/VolunteerTriggers.h"
#include "data/readers/VolunteerClosing.h"
#include "data/tables/AssociationRecord.h"
#include "data/tables/VolunteerRegister.h"
#include "support/TestFolder.h"
#include "volunteers/VolunteerListModel.h"
#include "support/TopLevelWindows.h"
#include "shell/DemoFolder.h"
#include "volunteers/FormVolontari.h"
#include "data/engine/RegisterConnection.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

namespace {

// A register in a folder of its own with the form open on it. The helpers drive the form with real
// key and mouse events, while folder.db() lets a test write to the register without the form
// knowing.
struct Window
{
    TestFolder folder;
    // A plain pointer, not deleted by this struct: the window is left to the test class's
    // cleanup(). A test may put a second form here once the first is closed.
    FormVolontari* form = nullptr;

    Window()
    {
        // load() fills the list. A test that later writes straight to the register must call it
        // again before looking at the grid.
        form = new FormVolontari(folder.context);
        form->show();
        form->load();
    }
    template <class T> T* get(const char* name) const
    {
        // Controls are found by their object name, so renaming one in the form breaks the tests at
        // run time, not when compiling.
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        // qFatal ends the whole program, so callers can use the result without a check for null.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit* box(const char* name) const { return get<QLineEdit>(name); }
    QTableView* grid() const { return get<QTableView>("Grid_Volontari"); }
    void click(const char* button) const
    {
        // The click is handled before this returns, message boxes included, so the answers to them
        // must be queued before the call.
        QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton);
    }
    // Types into the box that has the focus, then Tab to the next.
    void typeAndTab(const QString& text) const
    {
        // Taken once: the Tab goes to the box that got the text. No box is named, so the order of
        // the calls is itself a check of the tab order.
        QWidget* focused = QApplication::focusWidget();
        // An empty text leaves the box as it is and just moves past it.
        if (!text.isEmpty())
            QTest::keyClicks(focused, text);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QStringList column(int column) const
    {
        // Read from the model and not from the view, so rows scrolled out of sight are included.
        QStringList cells;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            cells << model->index(row, column).data().toString();
        return cells;
    }
    void chooseRow(int row) const
    {
        // A click at the centre of the surname cell. visualRect() is in the viewport's
        // coordinates, so the event goes to the viewport, and the row must be in view for the
        // click to land on it.
        QTableView* g = grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, 1)).center());
    }
    // Counts entries, not people: someone enrolled and then corrected counts as two.
    qint64 entries() { return VolunteerRegister::entries(folder.db()).size(); }
};

} // namespace

// The tests share one pattern: queue the answers in w.folder.dialogs, click, check the dialogs
// with VERIFY_DIALOGS, then read the messages, the grid and the register. Where a button asks for
// confirmation, shown()[0] is the question and last() the outcome, so clear() is called between
// steps to keep the next step's first dialog at index 0.
class FormVolontariTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each row of data, also when a check
    // has failed, so a window left open does not take the focus from the next test.
    void cleanup() { deleteTopLevelWindows(); }

    // Enrolments typed with Tab from box to box; the occasional volunteer stands after the
    // others; a correction of the person chosen; an end of service; the check says sound.
    void enrolCorrectAndEndAlongThePathOfAPerson()
    {
        Window w;
        // Until the window is on screen there may be no focus widget, and the typing below depends
        // on the focus.
        QVERIFY(QTest::qWaitForWindowExposed(w.form));
        QCOMPARE(QApplication::focusWidget(), w.box("Text_Cognome"));
        w.typeAndTab("Rossi");
        w.typeAndTab("Mario");
        // Typed in small letters on purpose: the list is expected to show it in capitals.
        w.typeAndTab("rssmra80a01h501u");
        w.typeAndTab("Roma");
        w.typeAndTab("01/01/1980");
        w.typeAndTab(""); // past "occasionale", left unchecked
        w.typeAndTab("Via Roma 1, Ovada");
        // One more box is passed over empty between the residence and the start date.
        w.typeAndTab("");
        QCOMPARE(QApplication::focusWidget(), w.box("Text_DataInizio"));
        // Day and month without leading zeros are accepted. The box shows 01/03/2020 when the
        // person is chosen later.
        QTest::keyClicks(QApplication::focusWidget(), "1/3/2020");
        w.folder.dialogs.answerOk(); // enrol?
        w.folder.dialogs.answerOk(); // registered
        w.click("Com_Iscrivi");
        VERIFY_DIALOGS(w.folder.dialogs);
        QVERIFY(w.folder.dialogs.shown()[0].text.contains("Iscrivere Rossi Mario"));
        QCOMPARE(w.folder.dialogs.last().text,
                 QStringLiteral("Iscrizione registrata: Rossi Mario, voce n. 1."));
        QCOMPARE(w.column(3), QStringList{"RSSMRA80A01H501U"});
        w.folder.dialogs.clear();

        w.click("Com_Nuovo");
        QVERIFY(w.box("Text_Cognome")->text().isEmpty());
        // After "Com_Nuovo" the boxes are empty and the focus is back on the surname, so a second
        // person can be typed without the mouse.
        QCOMPARE(QApplication::focusWidget(), w.box("Text_Cognome"));
        w.typeAndTab("Bianchi");
        w.typeAndTab("Anna");
        w.typeAndTab("");
        w.typeAndTab("");
        w.typeAndTab("");
        // Two names and three empty boxes bring the focus to the check box, where the space bar
        // ticks it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // occasionale
        QVERIFY(w.get<QCheckBox>("Check_Occasionale")->isChecked());
        // The focus is set directly, since the way to this box by Tab was tested with the first
        // person.
        w.box("Text_DataInizio")->setFocus();
        QTest::keyClicks(w.box("Text_DataInizio"), "15/06/2024");
        w.folder.dialogs.answerOk();
        w.folder.dialogs.answerOk();
        w.click("Com_Iscrivi");
        VERIFY_DIALOGS(w.folder.dialogs);
        // The occasional volunteer in the section after the others, whatever the alphabet says.
        QCOMPARE(w.column(1), (QStringList{"Rossi", "Bianchi"}));
        // Bianchi would come first by surname. The tick in column 8 is what puts her after Rossi.
        QCOMPARE(w.column(8), (QStringList{"no", "sì"}));
        w.folder.dialogs.clear();

        // The arrow keys move through the list, the boxes following.
        w.chooseRow(0);
        // The mouse gives the grid its current row, 0. Down moves to row 1, Bianchi, and the boxes
        // must follow without another click.
        QTest::keyClick(w.grid(), Qt::Key_Down);
        QCOMPARE(w.box("Text_Cognome")->text(), QStringLiteral("Bianchi"));
        QVERIFY(w.get<QCheckBox>("Check_Occasionale")->isChecked());
        QTest::keyClick(w.grid(), Qt::Key_Up);
        QCOMPARE(w.box("Text_Cognome")->text(), QStringLiteral("Rossi"));
        // Rossi chosen in the list: the boxes show him; a new residence typed over the old.
        w.chooseRow(0);
        QCOMPARE(w.box("Text_LuogoNascita")->text(), QStringLiteral("Roma"));
        QCOMPARE(w.box("Text_DataInizio")->text(), QStringLiteral("01/03/2020"));
        // Without the selection the new address would be inserted into "Via Roma 1, Ovada" instead
        // of replacing it.
        w.box("Text_Residenza")->selectAll();
        QTest::keyClicks(w.box("Text_Residenza"), "Via Molare 7, Ovada");
        w.folder.dialogs.answerOk();
        w.folder.dialogs.answerOk();
        w.click("Com_Rettifica");
        VERIFY_DIALOGS(w.folder.dialogs);
        // Entries are numbered across the whole register, not for each person: the two enrolments
        // took 1 and 2, so Rossi's correction is 3.
        QCOMPARE(w.folder.dialogs.last().text, QStringLiteral("Rettifica registrata: voce n. 3."));
        QCOMPARE(w.column(5)[0], QStringLiteral("Via Molare 7, Ovada"));
        // Column 9 gives the number of the person's latest entry, which for Rossi goes from 1 to
        // 3. The list still has one row for him.
        QCOMPARE(w.column(9)[0], QStringLiteral("3"));
        w.folder.dialogs.clear();

        // No row is clicked again: the correction must leave Rossi chosen, or the end of service
        // would have nobody to refer to.
        QTest::keyClicks(w.box("Text_DataFine"), "31/12/2025");
        w.folder.dialogs.answerOk();
        w.folder.dialogs.answerOk();
        w.click("Com_Cessazione");
        VERIFY_DIALOGS(w.folder.dialogs);
        QVERIFY(w.folder.dialogs.shown()[0].text.contains("cessazione del servizio di Rossi Mario al 31/12/2025"));
        QCOMPARE(w.column(7)[0], QStringLiteral("31/12/2025"));
        // Two people give three counts of 1, because Rossi is counted both among the
        // non-occasional and among those whose service has ended.
        QVERIFY(w.get<QLabel>("Label_Conteggio")->text().contains("Volontari non occasionali: 1; occasionali: 1; con il servizio cessato: 1."));

        const QList<VolunteerEntry> entries = VolunteerRegister::entries(w.folder.db());
        // Two enrolments, a correction and an end: each step added an entry, none replaced an
        // earlier one.
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[2].kind, EntryKind::Correction);
        QCOMPARE(entries[3].kind, EntryKind::End);
        // An entry carries the full facts, not just what changed: the end of service repeats the
        // residence set by the correction.
        QCOMPARE(entries[3].facts.residence, QStringLiteral("Via Molare 7, Ovada"));
        w.folder.dialogs.clear();
        w.folder.dialogs.answerOk();
        w.click("Com_Verifica");
        // The check through the form has to report the same last hash as the register read
        // directly.
        QVERIFY2(w.folder.dialogs.last().text.startsWith(
                     "Registro dei volontari integro: 4 voci, ultima impronta " +
                     entries[3].hash),
                 qPrintable(w.folder.dialogs.last().text));
        VERIFY_DIALOGS(w.folder.dialogs);
    }

    // A register longer than the pages the list reads: every person in their place (the
    // non-occasional first, by surname), the counts of all, and a person far down the list,
    // reached with the keyboard and corrected, still chosen after the list is read again.
    void aLongListIsReadAPageAtATime()
    {
        Window w;
        // Two full pages and 37 rows of a third, so the list has to cross two page boundaries and
        // end on a page that is not full.
        constexpr int people = VolunteerListModel::kPageRows * 2 + 37;
        QStringList regular, occasional;
        {
            // One transaction around the enrolments, so that the hundreds of them are committed
            // together.
            Transaction transaction(w.folder.db());
            // Counting down enrols the people in reverse order of surname, so a list that simply
            // followed the entries would fail.
            for (int i = people - 1; i >= 0; --i) {
                VolunteerFacts facts;
                // Three digits padded with zeros, so Cognome007 sorts before Cognome012 as text
                // just as it does as a number.
                facts.surname = QStringLiteral("Cognome%1").arg(i, 3, 10, QChar('0'));
                // The names switch between capital and small initial. Since no two people share a
                // surname, this must not disturb the order.
                facts.name = i % 2 ? QStringLiteral("Anna") : QStringLiteral("anna");
                facts.serviceBegan = QDate(2020, 1, 1);
                // Numbers 0, 5, 10 and so on are occasional, mixed in among the others, so the
                // list has to separate the two groups.
                facts.occasional = i % 5 == 0;
                (facts.occasional ? occasional : regular) << facts.surname;
                VolunteerRegister::enrol(w.folder.db(), facts);
            }
            transaction.commit();
        }
        // The two lists were filled from the highest number down, so both need sorting before they
        // can serve as the expected order.
        std::sort(regular.begin(), regular.end());
        std::sort(occasional.begin(), occasional.end());
        // The enrolments went straight to the register, and the form shows them after this second
        // load.
        w.form->load();
        QCOMPARE(w.grid()->model()->rowCount(), people);
        // Reading the column visits each row in turn, so the pages beyond the first have to be
        // right too.
        QCOMPARE(w.column(1), regular + occasional);
        QVERIFY(w.get<QLabel>("Label_Conteggio")->text().contains(
            QStringLiteral("Volontari non occasionali: %1; occasionali: %2; con il servizio "
                           "cessato: 0.")
                .arg(regular.size())
                .arg(occasional.size())));

        w.chooseRow(0);
        // Ctrl+End jumps to the last row, an occasional volunteer, far past the first page.
        QTest::keyClick(w.grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.box("Text_Cognome")->text(), occasional.last());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w.grid(), Qt::Key_Up);
        // Three steps up from the last: index size - 1 less 3 is size - 4. In the grid the same
        // person is at row people - 4.
        const QString chosen = occasional.at(occasional.size() - 4);
        QCOMPARE(w.box("Text_Cognome")->text(), chosen);
        w.box("Text_Residenza")->setFocus();
        // These people were enrolled without a residence, so there is no old text to select first.
        QTest::keyClicks(w.box("Text_Residenza"), "Via Molare 7, Ovada");
        w.folder.dialogs.answerOk();
        w.folder.dialogs.answerOk();
        w.click("Com_Rettifica");
        VERIFY_DIALOGS(w.folder.dialogs);
        // Taken after the correction, when the list has been read again: the current row must
        // still be this person's and not have gone back to the top.
        const int row = w.grid()->currentIndex().row();
        QCOMPARE(row, people - 4);
        QCOMPARE(w.grid()->model()->index(row, 1).data().toString(), chosen);
        QCOMPARE(w.grid()->model()->index(row, 5).data().toString(),
                 QStringLiteral("Via Molare 7, Ovada"));
        // The enrolments used the numbers 1 to people, so the correction gets the next one.
        QCOMPARE(w.grid()->model()->index(row, 9).data().toString(),
                 QString::number(people + 1));
    }

    // Each mistake gets one message naming the field, before any question; nothing is written.
    void badInputIsRefusedBeforeAnything_data()
    {
        // Each row gives the one box to spoil, what to type in it, the button to press and a part
        // of the message expected.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("start no date") << "Text_DataInizio" << "31/02/2024" << "Com_Iscrivi"
                                       << "Data inizio: \"31/02/2024\" non è una data";
        QTest::newRow("birth no date") << "Text_DataNascita" << "ieri" << "Com_Iscrivi"
                                       << "Data di nascita: \"ieri\" non è una data";
        // Nothing typed: the box is simply left cleared.
        QTest::newRow("no surname") << "Text_Cognome" << "" << "Com_Iscrivi"
                                    << "Il campo Cognome è vuoto";
        QTest::newRow("no start") << "Text_DataInizio" << "" << "Com_Iscrivi"
                                  << "Il campo Data inizio è vuoto";
        // The same code as Mario Rossi's above except for its last character, X in place of U, so
        // the check character alone is wrong.
        QTest::newRow("wrong check character") << "Text_CodiceFiscale" << "RSSMRA80A01H501X"
                                               << "Com_Iscrivi" << "Codice fiscale: L'ultimo carattere";
        QTest::newRow("short code") << "Text_CodiceFiscale" << "RSSMRA80A01" << "Com_Iscrivi"
                                    << "deve avere 16 caratteri";
        // The text is a valid date by itself. It is refused because the start typed beforehand is
        // 01/01/2020.
        QTest::newRow("end before start") << "Text_DataFine" << "01/01/2019" << "Com_Iscrivi"
                                          << "precedente alla data di inizio";
        // No row has been clicked, and the register is empty, so there is nobody to correct
        // whatever the boxes hold.
        QTest::newRow("correction of nobody") << "Text_Note" << "x" << "Com_Rettifica"
                                              << "Scegliere prima nell'elenco il volontario da rettificare.";
        QTest::newRow("end of nobody") << "Text_DataFine" << "01/01/2025" << "Com_Cessazione"
                                       << "Scegliere prima nell'elenco il volontario che cessa il servizio.";
    }
    void badInputIsRefusedBeforeAnything()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, message);
        Window w;
        // Facts that would be accepted as they stand. Each row then spoils one box, so the message
        // can only come from that mistake.
        const QList<std::pair<const char*, QString>> good{
            {"Text_Cognome", "Verdi"}, {"Text_Nome", "Luca"},
            {"Text_CodiceFiscale", "VRDLCU75C10L219H"}, {"Text_DataInizio", "01/01/2020"}};
        for (const auto& [name, text] : good)
            QTest::keyClicks(w.box(name), text);
        // Emptied first, or the bad text would be added to the good one already there.
        w.box(box.toLatin1())->clear();
        QTest::keyClicks(w.box(box.toLatin1()), typed);
        w.folder.dialogs.answerOk();
        w.click(button.toLatin1());
        // One dialog, the refusal. Had the form asked for confirmation first, there would be two.
        QCOMPARE(w.folder.dialogs.shown().size(), 1);
        QVERIFY2(w.folder.dialogs.last().text.contains(message),
                 qPrintable(w.folder.dialogs.last().text));
        QCOMPARE(w.entries(), 0);
        VERIFY_DIALOGS(w.folder.dialogs);
    }

    // Another computer wrote an entry for the person after the window showed them: the
    // correction is refused, nothing is written, and the boxes show the other entry.
    void correctionAfterAnotherComputersEntryIsRefused()
    {
        Window w;
        VolunteerFacts facts;
        facts.surname = QStringLiteral("Neri");
        facts.name = QStringLiteral("Ugo");
        facts.serviceBegan = QDate(2021, 1, 1);
        // Entry 1, written without the form. The boxes will hold these facts when the row is
        // chosen.
        const qint64 person = VolunteerRegister::enrol(w.folder.db(), facts);
        w.form->load(); // the list read again

        w.chooseRow(0);
        QCOMPARE(w.box("Text_Cognome")->text(), QStringLiteral("Neri"));
        facts.residence = QStringLiteral("Via Lontana 2");
        // Stands for the other computer: entry 2 is written while the form still shows entry 1.
        // The form is deliberately not loaded again, since stale boxes are the case under test.
        VolunteerRegister::correct(w.folder.db(), person, facts);
        // This goes into boxes whose residence is still empty. Registered as it is, the correction
        // would wipe out the residence entry 2 has just added.
        QTest::keyClicks(w.box("Text_Note"), "patente C");
        w.folder.dialogs.answerOk(); // register the correction?
        w.folder.dialogs.answerOk(); // refused
        w.click("Com_Rettifica");
        VERIFY_DIALOGS(w.folder.dialogs);
        QVERIFY2(w.folder.dialogs.last().text.contains("Nel frattempo è stata registrata un'altra "
                                                       "voce per Neri Ugo (n. 2)"),
                 qPrintable(w.folder.dialogs.last().text));
        // The enrolment and the other computer's correction. A third entry would mean that the
        // refused one was written.
        QCOMPARE(w.entries(), 2);
        QCOMPARE(w.box("Text_Residenza")->text(), QStringLiteral("Via Lontana 2"));
        // The boxes were filled again from entry 2, so the note typed before the refusal is gone.
        QCOMPARE(w.box("Text_Note")->text(), QString());
    }

    // Facts typed and not registered: closing asks first; Annulla keeps the window and them.
    void closingWithTypedFactsAsks()
    {
        Window w;
        w.click("Cmd_Exit"); // nothing typed: no question
        QVERIFY(w.folder.dialogs.shown().isEmpty());
        // The first window is closed by now, so a second one is opened on the same register.
        w.form = new FormVolontari(w.folder.context);
        w.form->show();
        w.form->load();
        QTest::keyClicks(w.box("Text_Cognome"), "Gialli");
        w.folder.dialogs.answerCancel();
        w.click("Cmd_Exit");
        // After Annulla the window must still be open, with the surname still typed, so that
        // nothing is lost.
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.box("Text_Cognome")->text(), QStringLiteral("Gialli"));
        QVERIFY(w.folder.dialogs.last().text.contains("non sono stati registrati"));
        w.folder.dialogs.answerOk();
        w.click("Cmd_Exit");
        // Waits, because the window need not be gone the moment the click returns.
        QTRY_VERIFY(!w.form->isVisible());
        VERIFY_DIALOGS(w.folder.dialogs);
    }

    // A change made by hand in the register's file (triggers dropped first) is named.
    void verifyNamesTheEntryChangedByHand()
    {
        Window w;
        VolunteerFacts facts;
        facts.surname = QStringLiteral("Neri");
        facts.name = QStringLiteral("Ugo");
        facts.serviceBegan = QDate(2021, 1, 1);
        VolunteerRegister::enrol(w.folder.db(), facts);
        facts.surname = QStringLiteral("Gialli");
        // The same facts with another surname make a second person, Gialli, as entry 2.
        VolunteerRegister::enrol(w.folder.db(), facts);
        VolunteerTriggers::drop(w.folder.db());
        // One letter of the surname changes and the stored hash does not, so the hash worked out
        // again for entry 2 no longer agrees.
        exec(w.folder.db(), "UPDATE TabellaVolontari SET Cognome = 'Gialla' WHERE ID = 2");
        w.folder.dialogs.answerOk();
        w.click("Com_Verifica");
        VERIFY_DIALOGS(w.folder.dialogs);
        QCOMPARE(w.folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
        QVERIFY(w.folder.dialogs.last().text.contains("la voce n. 2 non corrisponde alla sua impronta"));
    }

    // The printout: pages numbered "Pag. x di y", the association on each, every entry with
    // the moment it was written, the occasional section apart, the last hash on the last page.
    // Then the yearly closing writes the PDF and the hash file, and the register matches it
    // until an entry is changed by hand.
    void printoutAndYearlyClosing()
    {
        Window w;
        // Loaded, changed in two fields and saved back, so the rest of the association's record
        // stays as it was. The register must already have such a record.
        AssociationRecord association = *loadAssociationRecord(w.folder.db());
        association.RagioneSociale = QStringLiteral("Protezione Civile Val Lemme");
        association.CFAss = QStringLiteral("92012345678");
        saveAssociationRecord(w.folder.db(), association);
        // Enough people for at least three pages, which the page numbers need to be tested
        // properly.
        for (int i = 0; i < 60; ++i) {
            VolunteerFacts facts;
            facts.surname = QStringLiteral("Cognome%1").arg(i, 2, 10, QChar('0'));
            facts.name = QStringLiteral("Nome");
            facts.serviceBegan = QDate(2020, 1, 1).addDays(i);
            // Numbers 9, 19 and so on up to 59 are occasional, six in all. That makes Cognome58
            // the last of the others and Cognome09 the first occasional one, as used further down.
            facts.occasional = i % 10 == 9;
            VolunteerRegister::enrol(w.folder.db(), facts);
        }
        // Read once and used to the end of the closing: neither printing nor closing may add an
        // entry, or the last hash compared below would be out of date.
        const QList<VolunteerEntry> entries = VolunteerRegister::entries(w.folder.db());
        const QString pdf = w.folder.file("registro.pdf");
        w.folder.dialogs.chooseFile(pdf);
        w.folder.dialogs.answerOk();
        w.click("Com_PdfRegistro");
        VERIFY_DIALOGS(w.folder.dialogs);
        QString error;
        const PdfText text = readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const int pages = int(text.pages.size());
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page) {
            // Exactly once on each page: 0 would mean a page without its number, 2 one printed
            // twice.
            QCOMPARE(text.find(page, QStringLiteral("Pag. %1 di %2").arg(page).arg(pages)).size(), 1);
            QCOMPARE(text.find(page, "Protezione Civile Val Lemme").size(), 1);
            QCOMPARE(text.find(page, "Codice fiscale 92012345678").size(), 1);
        }
        // The words are joined with single spaces, so a phrase is found even where the page breaks
        // it over two lines. The first entry, for example, reads "Cognome00 Nome (n. 1)".
        QStringList everyWord;
        for (const PdfText::Word& word : text.words)
            everyWord << word.text;
        const QString all = everyWord.join(' ');
        for (const VolunteerEntry& entry : entries) {
            QVERIFY2(all.contains(entry.facts.surname + " Nome (n. " + QString::number(entry.id) + ")"),
                     qPrintable(entry.facts.surname));
            QVERIFY(all.contains(entry.hash));
        }
        // The printout gives the moment in local time, so the stored one is converted before it is
        // compared.
        const QString written = entries.last().writtenAt.toLocalTime().toString("dd/MM/yyyy HH:mm:ss");
        QVERIFY(all.contains(written));
        // The occasional volunteers' section comes after every other entry.
        QVERIFY(all.indexOf("Sezione dei volontari occasionali") > all.indexOf("Cognome58 Nome"));
        // Cognome09 was enrolled among the first ten, yet must come after the section's heading.
        QVERIFY(all.indexOf("Cognome09 Nome") > all.indexOf("Sezione dei volontari occasionali"));
        QCOMPARE(text.find(pages, "Impronta SHA-256 dell'ultima voce: " + entries.last().hash).size(), 1);
        w.folder.dialogs.clear();

        // Printed, to a file from the print box: the same pages.
        const QString printed = w.folder.file("stampa.pdf");
        // The answer here goes to the print box and not to a file box as above.
        w.folder.dialogs.printToFile(printed);
        w.click("Com_StampaRegistro");
        VERIFY_DIALOGS(w.folder.dialogs);
        const PdfText printedText = readPdfText(printed, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(printedText.pages.size(), text.pages.size());
        // arg() replaces both %1 with the same number, so with 3 pages this looks for "Pag. 3 di
        // 3" on the last one.
        QCOMPARE(printedText.find(pages, QStringLiteral("Pag. %1 di %1").arg(pages)).size(), 1);
        w.folder.dialogs.clear();

        // The yearly closing: the year asked, the files named, both written.
        const QString closingPdf = w.folder.file("chiusura 2026.pdf");
        // The closing asks for the year, then for the PDF's name, and ends with a message that
        // gives the last hash.
        w.folder.dialogs.type("2026");
        w.folder.dialogs.chooseFile(closingPdf);
        w.folder.dialogs.answerOk();
        w.click("Com_Chiusura");
        VERIFY_DIALOGS(w.folder.dialogs);
        QVERIFY(w.folder.dialogs.last().text.contains(entries.last().hash));
        // Just the PDF was named. The hash file is expected beside it under the same name, with
        // .txt for .pdf.
        QFile closingText(w.folder.file("chiusura 2026.txt"));
        QVERIFY(closingText.open(QIODevice::ReadOnly));
        // Read back with the parser rather than compared as text, so the check is on what a later
        // comparison would use.
        const std::optional<VolunteerClosing> closing = VolunteerClosings::parse(closingText.readAll());
        QVERIFY(closing);
        QCOMPARE(closing->lastHash, entries.last().hash);
        // Entry 60, the last enrolment, since nothing has been written to the register after it.
        QCOMPARE(closing->lastEntry, entries.last().id);
        QCOMPARE(closing->year, 2026);
        const PdfText closingPages = readPdfText(closingPdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(closingPages.find(1, "chiusura dell'anno 2026").size(), 1);
        w.folder.dialogs.clear();

        w.folder.dialogs.chooseFile(closingText.fileName());
        w.folder.dialogs.answerOk();
        w.click("Com_ConfrontaChiusura");
        VERIFY_DIALOGS(w.folder.dialogs);
        QVERIFY2(w.folder.dialogs.last().text.startsWith(
                     "Il registro dei volontari corrisponde alla chiusura del 2026"),
                 qPrintable(w.folder.dialogs.last().text));
        w.folder.dialogs.clear();

        VolunteerTriggers::drop(w.folder.db());
        // Entry 30 is Cognome29, well within the 60 the closing covers. The hand-made change
        // leaves its stored hash alone.
        exec(w.folder.db(), "UPDATE TabellaVolontari SET Nome = 'Nomi' WHERE ID = 30");
        w.folder.dialogs.chooseFile(closingText.fileName());
        w.folder.dialogs.answerOk();
        w.click("Com_ConfrontaChiusura");
        VERIFY_DIALOGS(w.folder.dialogs);
        QVERIFY2(w.folder.dialogs.last().text.contains("la voce n. 30 non corrisponde"),
                 qPrintable(w.folder.dialogs.last().text));
        // A closing of a register that no longer matches itself is refused.
        w.folder.dialogs.clear();
        w.folder.dialogs.type("2026");
        w.folder.dialogs.chooseFile(w.folder.file("chiusura bis.pdf"));
        w.folder.dialogs.answerOk();
        w.click("Com_Chiusura");
        VERIFY_DIALOGS(w.folder.dialogs);
        QVERIFY(w.folder.dialogs.last().text.contains("La chiusura non è stata scritta."));
        // Neither file may exist: the register has to be checked before the first one is written,
        // so that no half of a closing is left behind.
        QVERIFY(!QFile::exists(w.folder.file("chiusura bis.txt")));
        QVERIFY(!QFile::exists(w.folder.file("chiusura bis.pdf")));
    }

    // The demo register's volunteers are enrolled, one occasional and one whose service ended,
    // with a correction; every row of the demo's RIAs names one of them by key and by name.
    void theDemoRegisterHasItsVolunteers()
    {
        // Declared before the connection and so destroyed after it: the folder is removed once the
        // connection object is gone.
        QTemporaryDir dir;
        writeDemoFolder(dir.path());
        const auto connection = RegisterConnection::open(dir.filePath("registro-demo.sqlite"));
        const QSqlDatabase db = connection->database();
        const QList<Volunteer> people = VolunteerRegister::current(db);
        QCOMPARE(people.size(), 5);
        // Five enrolments, one correction and one end of service make seven entries for five
        // people.
        QCOMPARE(VolunteerRegister::entries(db).size(), 7);
        // Empty when every entry matches its hash. The demo's entries have to form a sound chain
        // like those of a real register.
        QVERIFY(!VolunteerRegister::verify(db).firstBadEntry);
        int occasional = 0, ended = 0;
        for (const Volunteer& v : people) {
            // A bool adds 0 or 1, so the sums count the people. An end date that was never set is
            // not valid and adds nothing.
            occasional += v.facts.occasional;
            ended += v.facts.serviceEnded.isValid();
        }
        QCOMPARE(occasional, 1);
        QCOMPARE(ended, 1);
        // Checked apart from the loop below, where a NULL key would be read as 0 and fail without
        // saying that the link was missing.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TabellaRIAdettagli WHERE IDvolontario IS NULL").toInt(), 0);
        QSqlQuery rows = exec(db, "SELECT CognomeNome, IDvolontario FROM TabellaRIAdettagli");
        int linked = 0;
        while (rows.next()) {
            const std::optional<Volunteer> person = VolunteerRegister::find(db, rows.value(1).toLongLong());
            QVERIFY(person);
            // The name is stored in the row as text besides the key, so the two could differ. The
            // text has to be spelled just as the register shows the person.
            QCOMPARE(person->displayName(), rows.value(0).toString());
            ++linked;
        }
        // Without a minimum, an empty table would pass both checks above.
        QVERIFY(linked >= 10);
    }
};

QTEST_MAIN(FormVolontariTest)
#include "FormVolontariTest.moc"
