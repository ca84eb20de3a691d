/*
 * Drives the RIA details window with key presses and mouse clicks and checks what comes out: rows
 * of TabellaRIAdettagli, questions shown, certificate PDFs. init() builds a new QuarterFixture
 * with one period and one RIA, which the helpers reach through fixture_, details_ and riaId_. A
 * test seeds people and earlier rows, calls openDetails(), then acts through the window's own
 * boxes and buttons. Dialog answers are queued before the click that raises the dialog, because
 * the dialog is answered while that click is still being handled. cleanup() closes the windows
 * before the fixture goes.
 */
#include "../quarter/QuarterFixture.h"
#include "../statement/PdfText.h"

#include "data/tables/VolunteerRegister.h"
#include "data/values/FiscalCode.h"
#include "report/ReportPreviewWindow.h"
#include "ria/FormDettagliRIA.h"

#include <QAction>
#include <QApplication>

#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

// The volunteer of a new row in the RIA details window, opened from the quarterly window as a
// person opens it: the checks asked before the row is stored.
class VolunteerRowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QuarterFixture> fixture_;
    // Set by openDetails(). A QPointer, so it turns null if the window is destroyed before
    // cleanup() deletes it.
    QPointer<FormDettagliRIA> details_;
    // Goes into TrimID of the detail rows that tests insert by SQL.
    qint64 periodId_ = 0;
    // The RIA of 2 May 2026, number 77: openDetails() opens it, and rowsOfRia() and storedRows()
    // read its rows alone.
    qint64 riaId_ = 0;

    // Callers use the result at once, so a missing box ends the run here. QVERIFY would not do: it
    // leaves by a plain return, which a function with a result cannot have.
    QLineEdit* box(const char* name) const
    {
        QLineEdit* found = details_->findChild<QLineEdit*>(QLatin1String(name));
        if (!found)
            qFatal("no box %s", name);
        return found;
    }
    // Typed as a person types: the name, Tab, the times, then "add".
    void addVolunteer(const QString& name) const
    {
        box("Text_CognomeNome")->setFocus();
        QTest::keyClicks(box("Text_CognomeNome"), name);
        // An open completer list is closed without a pick, so the name stands exactly as typed.
        // The cases with two people of one name depend on this.
        if (QAbstractItemView* list = box("Text_CognomeNome")->completer()->popup(); list->isVisible())
            QTest::keyClick(list, Qt::Key_Escape);
        // Leaving the box by Tab makes the QLineEdit report that editing is finished, as it does
        // for a person.
        QTest::keyClick(box("Text_CognomeNome"), Qt::Key_Tab);
        // Focus is set outright, so the test does not depend on the tab order of the window.
        box("Text_OraIniz")->setFocus();
        QTest::keyClicks(box("Text_OraIniz"), QStringLiteral("08:00"));
        QTest::keyClick(box("Text_OraIniz"), Qt::Key_Tab);
        box("Text_OraFine")->setFocus();
        QTest::keyClicks(box("Text_OraFine"), QStringLiteral("14:00"));
        QTest::mouseClick(details_->findChild<QToolButton*>(QStringLiteral("Cmd_Add")),
                          Qt::LeftButton);
    }
    // Rows under an earlier RIA are left out: after seedDays() has stored 28 of them, one added
    // row still gives 1.
    qint64 rowsOfRia() const
    {
        return fixture_->count("TabellaRIAdettagli", "IDria = ?", {riaId_});
    }
    // Earlier service: one row a day from `first`, `count` days.
    void seedDays(const QDate& first, int count) const
    {
        // All the days hang on one earlier RIA; it is each row's own DataIniz and DataFine that
        // make them consecutive. From 2 April with a count of 30 the rows run from 02/04/2026 to
        // 01/05/2026. These two columns take dd/MM/yyyy, while DataAgg takes the ISO form.
        const qint64 earlier = fixture_->seedRia("2026", 2, "1", first.toString(Qt::ISODate), 8);
        for (int i = 0; i < count; ++i)
            exec(fixture_->db(),
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, CognomeNome, "
                 "DataIniz, OraIniz, DataFine, OraFine, TotaleOre, Rimborso) "
                 "VALUES (?, ?, ?, '1', 'Rossi Mario', ?, '08:00', ?, '14:00', '06.00', 4000)",
                 {earlier, periodId_, first.toString(Qt::ISODate),
                  first.addDays(i).toString("dd/MM/yyyy"), first.addDays(i).toString("dd/MM/yyyy")});
    }
    // Needs the period and the RIA that init() seeds: the year and quarter chosen here must match
    // them, or the RIA is not in the list.
    void openDetails()
    {
        fixture_->open();
        fixture_->typeYear(QStringLiteral("2026"));
        fixture_->pick("Combo2", "2 Trimestre");
        // The RIA of 2 May, the latest of the list.
        QAbstractItemModel* list = fixture_->grid("MSFlexGrid1")->model();
        // The row is found by the RIA's id in column 0 and not by a fixed position, since some
        // tests add an earlier RIA to the same quarter.
        int row = 0;
        while (row < list->rowCount() &&
               fixture_->grid("MSFlexGrid1")->cell(row, 0) != QString::number(riaId_))
            ++row;
        fixture_->clickRow("MSFlexGrid1", row);
        fixture_->click("Com_DettagliRIA");
        details_ = fixture_->folder.windows.find<FormDettagliRIA>();
        QVERIFY(details_);
        // Qt gives keyboard focus to a box only in the active window, so typing has to wait for
        // the activation.
        details_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(details_));
    }

    // A valid codice fiscale from its first fifteen characters.
    static QString fiscalCode(const QString& first15)
    {
        // The check character becomes the sixteenth, so a test can write two different codes for
        // one name without working out their endings by hand.
        return first15 + FiscalCode::checkCharacter(first15);
    }
    // Returns the person's key, which tests compare with IDvolontario. With `ended` left out the
    // date is null, which the tests use for someone still serving.
    qint64 enrol(const QString& surname, const QString& name, const QDate& began,
                 const QDate& ended = {}, const QString& code = {}) const
    {
        VolunteerFacts facts;
        facts.surname = surname;
        facts.name = name;
        facts.serviceBegan = began;
        facts.serviceEnded = ended;
        facts.fiscalCode = code;
        return VolunteerRegister::enrol(fixture_->db(), facts);
    }
    // Name and person key of the RIA's rows, in the order added.
    QStringList storedRows() const
    {
        QSqlQuery query = exec(fixture_->db(),
                               "SELECT CognomeNome, IDvolontario FROM TabellaRIAdettagli "
                               "WHERE IDria = ? ORDER BY ID",
                               {riaId_});
        QStringList rows;
        // A null IDvolontario is written as "-": a row linked to nobody reads "Gialli Ugo|-", a
        // linked one has the key after the bar.
        while (query.next())
            rows << query.value(0).toString() + QChar('|') +
                        (query.value(1).isNull() ? QStringLiteral("-") : query.value(1).toString());
        return rows;
    }

    // Null when no visible preview has this object name. Tests use it both ways: to get the
    // window, and to check that none was shown.
    static report::ReportPreviewWindow* preview(const QString& name)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<report::ReportPreviewWindow*>(widget);
                window && window->isVisible() && window->objectName() == name)
                return window;
        return nullptr;
    }

private slots:
    // Qt Test calls this before every test function and again for every data row, so no row sees
    // the people or RIAs of another.
    void init()
    {
        fixture_ = std::make_unique<QuarterFixture>();
        periodId_ = fixture_->seedPeriod("2026", "2 Trimestre", "2026-04-01", "");
        riaId_ = fixture_->seedRia("2026", 2, "77", "2026-05-02", 6);
    }
    void cleanup()
    {
        // The windows are collected before any is deleted. Should deleting one take another with
        // it, its QPointer turns null and the delete does nothing.
        QList<QPointer<QWidget>> previews;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreviewWindow*>(widget))
                previews << widget;
        qDeleteAll(previews);
        // The dialogs belong to the fixture, so they are checked while it still exists.
        VERIFY_DIALOGS(fixture_->folder.dialogs);
        // The details window was opened on the fixture's data, so it goes first. If it was never
        // opened or is already gone, the pointer is null and nothing happens.
        delete details_.data();
        fixture_.reset();
    }

    // The RIA of 2 May after earlier days up to 1 May: the 30th consecutive day is stored
    // without a word, the 31st asks first; answered No, nothing is stored.
    void consecutiveDaysPastThirtyAsk_data()
    {
        QTest::addColumn<int>("earlierDays");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answerYes");
        // The new row counts as a day too: 28 earlier days make it the 29th. answerYes matters
        // only where a question is asked.
        QTest::newRow("29th day") << 28 << false << false;
        QTest::newRow("30th day") << 29 << false << false;
        QTest::newRow("31st day, No") << 30 << true << false;
        QTest::newRow("31st day, Yes") << 30 << true << true;
    }
    void consecutiveDaysPastThirtyAsk()
    {
        QFETCH(int, earlierDays);
        QFETCH(bool, asked);
        QFETCH(bool, answerYes);
        // The start is moved back so that the last seeded day is always 1 May, next to the RIA's 2
        // May. With 30 earlier days it is 2 April, with 29 it is 3 April.
        seedDays(QDate(2026, 5, 2).addDays(-earlierDays), earlierDays);
        openDetails();
        ScriptedDialogs& dialogs = fixture_->folder.dialogs;
        // Ok is the scripted answer for Yes in a Yes/No question.
        if (asked)
            dialogs.answer(answerYes ? Dialogs::Answer::Ok : Dialogs::Answer::No);
        addVolunteer(QStringLiteral("rossi mario"));
        // The row is missing only when the question was answered No. Without a question, or after
        // Yes, there is exactly one.
        QCOMPARE(rowsOfRia(), asked && !answerYes ? 0 : 1);
        if (!asked)
            return;
        const ScriptedDialogs::Shown& question = dialogs.last();
        QCOMPARE(question.title, QStringLiteral("ATTENZIONE"));
        // No is the default button, so pressing Enter without reading does not store the row.
        QCOMPARE(question.buttons, Dialogs::Buttons::YesNoDefaultNo);
        // Named as the rows on record spell it.
        QVERIFY2(question.text.startsWith(QStringLiteral("Con questa riga Rossi Mario supera")),
                 qPrintable(question.text));
        // Both ends count: 29 days from 2 to 30 April and 2 in May make 31.
        QVERIFY2(question.text.contains(QStringLiteral(
                     "- 31 giorni consecutivi di servizio, dal 02/04/2026 al 02/05/2026;")),
                 qPrintable(question.text));
        QVERIFY(question.text.endsWith(QStringLiteral("Registrare comunque?")));
    }
    // The register of volunteers on the RIA of 2 May 2026: enrolled and serving, not yet begun,
    // ended, in no entry at all, two people of one name.
    void enrolmentQuestion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("stored"); // name|person, "" when nothing is stored
        // The part after the bar is a key of the `people` hash in the test, replaced there by the
        // real id; "-" means that the row is linked to nobody.
        QTest::newRow("serving") << "Rossi Mario" << false << false << "Rossi Mario|rossi";
        // Case and repeated blanks do not matter in finding the person, and the row takes the
        // register's spelling.
        QTest::newRow("another case and blanks")
            << "ROSSI  mario" << false << false << "Rossi Mario|rossi";
        QTest::newRow("in no entry, No") << "Gialli Ugo" << true << false << "";
        QTest::newRow("in no entry, Yes") << "Gialli Ugo" << true << true << "Gialli Ugo|-";
        // Her service begins on 1 June, after the RIA of 2 May, so she is asked about; yet the row
        // is linked to her after Yes.
        QTest::newRow("not yet begun, Yes") << "Bianchi Anna" << true << true << "Bianchi Anna|bianchi";
        // His service ended on 30 April, two days before the RIA.
        QTest::newRow("ended, No") << "Verdi Luca" << true << false << "";
        // Both are serving, so there is nothing to ask, but the name alone does not tell which one
        // is meant: the row stays without a person key.
        QTest::newRow("two of one name, not picked") << "Neri Paolo" << false << false << "Neri Paolo|-";
    }
    void enrolmentQuestion()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(bool, answerYes);
        QFETCH(QString, stored);
        const QHash<QString, qint64> people{
            {"rossi", enrol("Rossi", "Mario", {2026, 1, 1}, {}, fiscalCode("RSSMRA80A01H501"))},
            {"bianchi", enrol("Bianchi", "Anna", {2026, 6, 1})},
            {"verdi", enrol("Verdi", "Luca", {2025, 1, 1}, {2026, 4, 30})},
            {"neri1", enrol("Neri", "Paolo", {2025, 1, 1}, {}, fiscalCode("NRIPLA70A01D969"))},
            {"neri2", enrol("Neri", "Paolo", {2025, 1, 1}, {}, fiscalCode("NRIPLA85B02D969"))}};
        openDetails();
        ScriptedDialogs& dialogs = fixture_->folder.dialogs;
        if (asked)
            dialogs.answer(answerYes ? Dialogs::Answer::Ok : Dialogs::Answer::No);
        addVolunteer(typed);
        if (asked) {
            // For these names, which have no earlier rows, the question repeats the name as it was
            // typed.
            QCOMPARE(dialogs.last().text,
                     typed + QStringLiteral(" non è iscritto nel registro dei volontari alla data "
                                            "della RIA: l'assicurazione potrebbe non coprirlo. "
                                            "Registrare comunque?"));
            QCOMPARE(dialogs.last().buttons, Dialogs::Buttons::YesNoDefaultNo);
        }
        QString expected = stored;
        // "Rossi Mario|rossi" gives "rossi", and the expected row becomes the name, the bar and
        // Rossi's id. "-" is not in the hash, so such a row is compared as written.
        const QString who = stored.section(QChar('|'), 1);
        if (people.contains(who))
            expected = stored.section(QChar('|'), 0, 0) + QChar('|') + QString::number(people[who]);
        QCOMPARE(storedRows(), stored.isEmpty() ? QStringList{} : QStringList{expected});
    }

    // Someone enrolled (in the register window, here through its data routine) while the
    // details window stands open is known to it at once: typed, they are stored linked and
    // nobody is asked whether they are enrolled.
    void enrolledWhileTheDetailsWindowIsOpen()
    {
        // The register must not be empty for this test to mean anything: other tests add Rossi
        // Mario with nobody enrolled and expect no question about enrolment.
        enrol("Bianchi", "Anna", {2026, 1, 1});
        openDetails();
        // Enrolled after openDetails() on purpose: people read only once, at opening, would not
        // include him.
        const qint64 verdi = enrol("Verdi", "Carlo", {2026, 3, 1});
        addVolunteer(QStringLiteral("verdi carlo"));
        QVERIFY2(fixture_->folder.dialogs.shown().isEmpty(),
                 qPrintable(fixture_->folder.dialogs.texts().join(" | ")));
        QCOMPARE(storedRows(), QStringList{QStringLiteral("Verdi Carlo|%1").arg(verdi)});
    }

    // A name of earlier rows that nobody enrolled, typed in another case: asked about under the
    // rows' spelling, and stored so.
    void aNameOfEarlierRowsKeepsItsSpelling()
    {
        // Someone has to be enrolled for the question to come; Gialli Ugo himself is known only
        // from the row inserted below, which has no IDvolontario.
        enrol("Rossi", "Mario", {2026, 1, 1});
        const qint64 earlier = fixture_->seedRia("2026", 2, "5", "2026-04-10", 3);
        exec(fixture_->db(),
             "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, CognomeNome) "
             "VALUES (?, ?, '2026-04-10', 'Gialli Ugo')",
             {earlier, periodId_});
        openDetails();
        ScriptedDialogs& dialogs = fixture_->folder.dialogs;
        dialogs.answerOk();
        // Differs from the earlier row in case and in the number of blanks, and is still matched
        // to it.
        addVolunteer(QStringLiteral("GIALLI  ugo"));
        QVERIFY(dialogs.last().text.startsWith(QStringLiteral("Gialli Ugo non è iscritto")));
        QCOMPARE(storedRows(), QStringList{QStringLiteral("Gialli Ugo|-")});
    }

    // A modify that names another person links the row to them; one who is in no entry is
    // asked about first, and No changes nothing.
    void modifyingTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("stored");
        QTest::newRow("another person") << "Bianchi Anna" << false << false << "Bianchi Anna|bianchi";
        // After No the row keeps both its old name and its old link, not just one of them.
        QTest::newRow("in no entry, No") << "Gialli Ugo" << true << false << "Rossi Mario|rossi";
        QTest::newRow("in no entry, Yes") << "Gialli Ugo" << true << true << "Gialli Ugo|-";
        QTest::newRow("the same, other case") << "ROSSI MARIO" << false << false << "Rossi Mario|rossi";
    }
    void modifyingTheName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        QFETCH(bool, answerYes);
        QFETCH(QString, stored);
        const QHash<QString, qint64> people{{"rossi", enrol("Rossi", "Mario", {2026, 1, 1})},
                                            {"bianchi", enrol("Bianchi", "Anna", {2026, 1, 1})}};
        openDetails();
        // The row to be modified. Rossi is enrolled and serving, so adding it raises no question;
        // the answer for the modify is queued only later.
        addVolunteer(QStringLiteral("Rossi Mario"));
        auto* grid = details_->findChild<ReadOnlyGrid*>(QStringLiteral("MSFlexGrid1"));
        // An item view takes its mouse events on the viewport, so the click goes there, at the
        // centre of a cell of the first row. This selects the row that Cmd_Mod will change.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        QLineEdit* name = box("Text_CognomeNome");
        name->setFocus();
        // The typed name must replace whatever text the box holds, not be added to it.
        name->selectAll();
        QTest::keyClicks(name, typed);
        if (QAbstractItemView* list = name->completer()->popup(); list->isVisible())
            QTest::keyClick(list, Qt::Key_Escape);
        QTest::keyClick(name, Qt::Key_Tab);
        ScriptedDialogs& dialogs = fixture_->folder.dialogs;
        if (asked)
            dialogs.answer(answerYes ? Dialogs::Answer::Ok : Dialogs::Answer::No);
        QTest::mouseClick(details_->findChild<QToolButton*>(QStringLiteral("Cmd_Mod")),
                          Qt::LeftButton);
        if (asked)
            QVERIFY(dialogs.last().text.startsWith(typed + QStringLiteral(" non è iscritto")));
        // Here "-" is kept as it is when it is no key of `people`, so one expression covers linked
        // and unlinked rows.
        const QString who = stored.section(QChar('|'), 1);
        const QString expected = stored.section(QChar('|'), 0, 0) + QChar('|') +
                                 (people.contains(who) ? QString::number(people[who]) : who);
        QCOMPARE(storedRows(), QStringList{expected});
    }

    // The list offers the people whose name holds what is typed, a surname within a compound
    // one or a first name alike, as the register holds them at that letter: someone enrolled
    // after the window opened is offered too.
    void theListFollowsWhatIsTyped()
    {
        enrol("De Luca", "Anna", {2025, 1, 1});
        enrol("Rossi", "Mario", {2025, 1, 1});
        openDetails();
        QLineEdit* name = box("Text_CognomeNome");
        name->setFocus();
        QAbstractItemView* list = name->completer()->popup();
        // A hidden list counts as empty even if its model still has rows, since the user sees
        // nothing.
        const auto shown = [&] {
            QStringList names;
            if (list->isVisible())
                for (int row = 0; row < list->model()->rowCount(); ++row)
                    names << list->model()->index(row, 0).data().toString();
            return names;
        };
        // Found inside the compound surname "De Luca", not at the start of the name.
        QTest::keyClicks(name, QStringLiteral("luca"));
        QCOMPARE(shown(), QStringList{QStringLiteral("De Luca Anna")});
        name->selectAll();
        // Typed over the selected text, so "luca" is gone; now the first name matches.
        QTest::keyClicks(name, QStringLiteral("mari"));
        QCOMPARE(shown(), QStringList{QStringLiteral("Rossi Mario")});
        // Enrolled between two letters: the next key makes "mario", and the list must already have
        // him. He comes before Rossi although he was enrolled later.
        enrol("Bianchi", "Mario", {2025, 1, 1});
        QTest::keyClicks(name, QStringLiteral("o"));
        QCOMPARE(shown(), (QStringList{QStringLiteral("Bianchi Mario"), QStringLiteral("Rossi Mario")}));
        // The first Down reaches the first entry and Return takes it, so the box gets Bianchi
        // Mario.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(name->text(), QStringLiteral("Bianchi Mario"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("verdi"));
        QCOMPARE(shown(), QStringList());
    }

    // Two people of one name are told apart in the list by their codes' last characters; the
    // one picked is the one the row names.
    void pickingOneOfTwoOfTheSameName()
    {
        enrol("Neri", "Paolo", {2025, 1, 1}, {}, fiscalCode("NRIPLA70A01D969"));
        // The second person's key is kept: it alone shows at the end which of the two was stored.
        const qint64 second = enrol("Neri", "Paolo", {2025, 1, 1}, {}, fiscalCode("NRIPLA85B02D969"));
        enrol("Rossi", "Mario", {2026, 1, 1});
        openDetails();
        QLineEdit* name = box("Text_CognomeNome");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("neri"));
        QAbstractItemView* list = name->completer()->popup();
        QVERIFY(list->isVisible());
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown << list->model()->index(row, 0).data().toString();
        // Both codes have D969 before the check character, so the five characters shown in the
        // list differ only in the last one.
        const QString code = fiscalCode("NRIPLA85B02D969");
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.contains(QStringLiteral("Neri Paolo (C.F. …%1)").arg(code.right(5))),
                 qPrintable(shown.join(", ")));
        const int wanted = shown.indexOf(QStringLiteral("Neri Paolo (C.F. …%1)").arg(code.right(5)));
        // One Down reaches entry 0, so entry `wanted` needs wanted + 1 presses: two for index 1.
        for (int i = 0; i <= wanted; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // The box shows the plain name without the code, so the choice has to be remembered apart
        // from the text; the stored key below proves that it was.
        QCOMPARE(name->text(), QStringLiteral("Neri Paolo"));
        QTest::keyClick(name, Qt::Key_Tab);
        box("Text_OraIniz")->setText(QStringLiteral("08:00"));
        box("Text_OraFine")->setText(QStringLiteral("12:00"));
        QTest::mouseClick(details_->findChild<QToolButton*>(QStringLiteral("Cmd_Add")),
                          Qt::LeftButton);
        QCOMPARE(storedRows(), QStringList{QStringLiteral("Neri Paolo|%1").arg(second)});
    }

    // The certificate of the row clicked: for this RIA, or for dates typed in two boxes; the
    // PDF saved from its preview holds the day of the RIA.
    void certificateOfTheSelectedVolunteer_data()
    {
        QTest::addColumn<bool>("wholeRange");
        QTest::addColumn<QString>("coverage");
        QTest::newRow("this RIA") << false << "ha prestato servizio nei giorni";
        QTest::newRow("a range of dates") << true << "dal 01/05/2026 al 31/05/2026";
    }
    void certificateOfTheSelectedVolunteer()
    {
        QFETCH(bool, wholeRange);
        QFETCH(QString, coverage);
        openDetails();
        addVolunteer(QStringLiteral("Rossi Mario"));
        QToolButton* certificate = details_->findChild<QToolButton*>(QStringLiteral("Com_Attestato"));
        QVERIFY(certificate);
        ScriptedDialogs& dialogs = fixture_->folder.dialogs;
        // Nobody clicked yet: the window says what to do first.
        dialogs.answerOk();
        // Adding a row does not select it, so the button has no volunteer to work on yet.
        QTest::mouseClick(certificate, Qt::LeftButton);
        QVERIFY(dialogs.last().text.startsWith(QStringLiteral("Seleziona prima")));
        QVERIFY(!preview(QStringLiteral("Attestato1")));

        auto* grid = details_->findChild<ReadOnlyGrid*>(QStringLiteral("MSFlexGrid1"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        // The window asks one question: Ok means this RIA only, No leads to two boxes, first the
        // starting date and then the final one. The dates are queued in that order.
        if (wholeRange) {
            dialogs.answerNo();
            dialogs.type(QStringLiteral("01/05/2026"));
            dialogs.type(QStringLiteral("31/05/2026"));
        } else {
            dialogs.answerOk();
        }
        QTest::mouseClick(certificate, Qt::LeftButton);
        report::ReportPreviewWindow* window = preview(QStringLiteral("Attestato1"));
        QVERIFY(window);
        const QString pdf = fixture_->folder.file(QStringLiteral("attestato.pdf"));
        // File name and closing message are both queued before the action is triggered, because
        // both dialogs come up during trigger().
        dialogs.chooseFile(pdf);
        dialogs.answerOk(); // "Il file PDF è stato salvato"
        window->findChild<QAction*>(QStringLiteral("actionSalvaPdfDocumento"))->trigger();
        QString error;
        const PdfText text = readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The words are joined by single blanks, so a table row can be searched as one string
        // whatever the spacing on the page.
        QStringList words;
        for (const PdfText::Word& word : text.words)
            words << word.text;
        const QString all = words.join(QChar(' '));
        // The last string is the table row of the RIA: its day, start, end, the six hours between
        // 08:00 and 14:00, and the RIA number 77.
        for (const QString& expected : {QStringLiteral("Rossi Mario"), coverage,
                                        QStringLiteral("02/05/2026 08:00 14:00 06:00 77")})
            QVERIFY2(all.contains(expected), qPrintable(expected + " in: " + all));
    }

    // Dates that are no dates, the wrong way round or with no service show no certificate.
    void certificateDatesRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("warning");
        // The first box is refused at once, so the second date is never asked for; it is left
        // empty here and not queued in the test.
        QTest::newRow("not a date") << "1 maggio" << "" << "\"1 maggio\" non è una data";
        QTest::newRow("wrong way round") << "31/05/2026" << "01/05/2026"
                                         << "Il giorno finale (01/05/2026) viene prima";
        // The dates are valid and in order, but the volunteer's only row is of 2 May 2026.
        QTest::newRow("no day of service") << "01/01/2025" << "31/01/2025"
                                           << "Per Rossi Mario non è registrato nessun giorno "
                                              "di servizio dal 01/01/2025 al 31/01/2025";
    }
    void certificateDatesRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, warning);
        openDetails();
        addVolunteer(QStringLiteral("Rossi Mario"));
        auto* grid = details_->findChild<ReadOnlyGrid*>(QStringLiteral("MSFlexGrid1"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        ScriptedDialogs& dialogs = fixture_->folder.dialogs;
        // No chooses the range of dates instead of this RIA.
        dialogs.answerNo();
        dialogs.type(from);
        if (!to.isEmpty())
            dialogs.type(to);
        // Closes the warning, which is then the last dialog shown.
        dialogs.answerOk();
        QTest::mouseClick(details_->findChild<QToolButton*>(QStringLiteral("Com_Attestato")),
                          Qt::LeftButton);
        QVERIFY2(dialogs.last().text.startsWith(warning), qPrintable(dialogs.last().text));
        QVERIFY(!preview(QStringLiteral("Attestato1")));
    }
};

// Makes a main() with a QApplication, which the windows need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(VolunteerRowsTest)
#include "VolunteerRowsTest.moc"
