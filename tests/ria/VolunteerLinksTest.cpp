/*
 * Presses the buttons of the window that ties the names written on RIA rows to people in the
 * register of volunteers, then checks its list, the dialogs shown and the stored rows. Before each
 * test a new folder gets ten unlinked rows and one enrolled person, and the window is loaded on
 * them; afterwards the dialogs are verified and window and folder are dropped. Dialog answers are
 * queued before the click that uses them, in the order the boxes appear. The helpers reach the
 * list and the buttons through one shared window pointer, so a test that opens another window must
 * point it there first.
 */
#include "data/engine/Sql.h"
#include "data/tables/VolunteerRegister.h"
#include "platform/ReadOnlyGrid.h"
#include "ria/FormCollegaVolontari.h"
#include "support/TestFolder.h"
#include "volunteers/FormVolontari.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QAbstractItemView>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

// "Collega volontari" on a register whose rows spell one person in several ways, with a person
// of the register of volunteers for one of them and none for the others.
class VolunteerLinksTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> folder_;
    // Becomes null when the window is destroyed elsewhere, so the delete in cleanup does nothing
    // in that case.
    QPointer<FormCollegaVolontari> window_;
    // The ID that enrolling Rossi Mario returned in init, which linked rows are expected to hold.
    qint64 rossi_ = 0;

    // Leaves IDvolontario out of the insert, so the row starts with no person. Name and date are
    // the parts that vary; the other values are the same for every row.
    void row(const QString& name, const QString& isoDate)
    {
        exec(folder_->db(),
             "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, CognomeNome) "
             "VALUES (1, 1, ?, '1', ?)",
             {isoDate, name});
    }
    ReadOnlyGrid* grid() const { return window_->findChild<ReadOnlyGrid*>("MSFlexGrid1"); }
    QStringList gridRows() const
    {
        QStringList rows;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid()->columnCount(); ++c)
                cells << grid()->cell(r, c);
            rows << cells.join(QChar('|'));
        }
        return rows;
    }
    void click(const char* button) const
    {
        QTest::mouseClick(window_->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    void clickName(const QString& spelling) const
    {
        // The spelling must match to the letter, blanks and capitals included, since "Rossi Mario"
        // and "Rossi  Mario" are separate rows of the list.
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->cell(r, 0) == spelling) {
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                                  grid()->visualRect(grid()->model()->index(r, 1)).center());
                return;
            }
        QFAIL(qPrintable("no name " + spelling));
    }
    // Each row's name and person, "-" when none.
    QStringList links()
    {
        // Ordered by ID, so the result follows the order in which init inserted the rows and not
        // the alphabetical order of the grid.
        QSqlQuery query = exec(folder_->db(), "SELECT CognomeNome, IDvolontario FROM "
                                              "TabellaRIAdettagli ORDER BY ID");
        QStringList found;
        while (query.next())
            found << query.value(0).toString() + QChar('=') +
                         (query.value(1).isNull() ? QStringLiteral("-")
                                                  : query.value(1).toString());
        return found;
    }
    QStringList everyone()
    {
        QStringList people;
        for (const Volunteer& v : VolunteerRegister::current(folder_->db()))
            people << QStringLiteral("%1/%2/%3").arg(v.facts.surname, v.facts.name,
                                                     v.facts.serviceBegan.toString(Qt::ISODate));
        return people;
    }

private slots:
    void init()
    {
        folder_ = std::make_unique<TestFolder>();
        // Four rows, three spellings of one person: capitals and a doubled blank make the
        // difference. The dates are out of order on purpose of the checks, so first and last dates
        // can't be taken from insertion order.
        row("Rossi Mario", "2026-02-01");
        row("ROSSI MARIO", "2026-01-15");
        row("Rossi  Mario", "2026-04-10");
        row("Rossi Mario", "2026-03-01");
        row("Bianchi Anna", "2026-06-01");
        row("Bianchi Anna", "2026-05-02");
        row("GIALLI  UGO", "2026-02-20");
        row("Gialli Ugo", "2026-03-03");
        // A single word, which can't be split into surname and name.
        row("Fantasma", "2026-01-01");
        row("De Luca Carla", "2026-07-01");
        VolunteerFacts facts;
        facts.surname = QStringLiteral("Rossi");
        facts.name = QStringLiteral("Mario");
        facts.serviceBegan = QDate(2025, 1, 1);
        // Enrolled before the window loads, so that the list already has someone to propose for
        // the Rossi rows.
        rossi_ = VolunteerRegister::enrol(folder_->db(), facts);
        window_ = new FormCollegaVolontari(folder_->context);
        window_->show();
        window_->load();
    }
    void cleanup()
    {
        VERIFY_DIALOGS(folder_->dialogs);
        // The window was built on the folder's context, so it goes before the folder does.
        delete window_.data();
        folder_.reset();
    }

    void listsEachNameWithItsProposal()
    {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Collega volontari"));
        // The cells are the spelling, its number of rows, the first and last date, and the
        // proposed person. Rows are grouped by exact spelling: "Rossi Mario" has two, from 01/02
        // to 01/03, while "ROSSI MARIO" keeps its own line yet gets the same proposal.
        QCOMPARE(gridRows(),
                 (QStringList{"Bianchi Anna|2|02/05/2026|01/06/2026|nessuno: non iscritto",
                              "De Luca Carla|1|01/07/2026|01/07/2026|nessuno: non iscritto",
                              "Fantasma|1|01/01/2026|01/01/2026|nessuno: non iscritto",
                              "GIALLI  UGO|1|20/02/2026|20/02/2026|nessuno: non iscritto",
                              "Gialli Ugo|1|03/03/2026|03/03/2026|nessuno: non iscritto",
                              "ROSSI MARIO|1|15/01/2026|15/01/2026|Rossi Mario",
                              "Rossi  Mario|1|10/04/2026|10/04/2026|Rossi Mario",
                              "Rossi Mario|2|01/02/2026|01/03/2026|Rossi Mario"}));
    }

    // The proposed links are shown, and written only on OK: every spelling of Rossi Mario.
    void linkingTheProposedOnes_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Annulla") << false;
        QTest::newRow("OK") << true;
    }
    void linkingTheProposedOnes()
    {
        QFETCH(bool, ok);
        ScriptedDialogs& dialogs = folder_->dialogs;
        // Answers the question; on OK a second box follows with the result and needs its own
        // answer. Cancel leads to no second box.
        dialogs.answer(ok ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        if (ok)
            dialogs.answerOk(); // how many were linked
        const QStringList before = links();
        click("Com_CollegaProposti");
        // The first box is the question, whichever answer it got; last() would be the result box
        // after OK.
        const QString question = dialogs.shown().at(0).text;
        for (const QString& line : {QStringLiteral("- \"ROSSI MARIO\" (1 riga) a Rossi Mario"),
                                    QStringLiteral("- \"Rossi  Mario\" (1 riga) a Rossi Mario"),
                                    QStringLiteral("- \"Rossi Mario\" (2 righe) a Rossi Mario")})
            QVERIFY2(question.contains(line), qPrintable(question));
        QVERIFY(!question.contains(QStringLiteral("Bianchi")));
        if (!ok) {
            // After Cancel both the stored links and the eight listed names must be as they were.
            QCOMPARE(links(), before);
            QCOMPARE(grid()->rowCount(), 8);
            return;
        }
        // One row each for "ROSSI MARIO" and "Rossi  Mario", two for "Rossi Mario": 1 + 1 + 2 = 4.
        QCOMPARE(dialogs.last().text, QStringLiteral("Collegate al registro dei volontari 4 righe."));
        const QString r = QString::number(rossi_);
        QCOMPARE(links(), (QStringList{"Rossi Mario=" + r, "ROSSI MARIO=" + r, "Rossi  Mario=" + r,
                                       "Rossi Mario=" + r, "Bianchi Anna=-", "Bianchi Anna=-",
                                       "GIALLI  UGO=-", "Gialli Ugo=-", "Fantasma=-",
                                       "De Luca Carla=-"}));
        // The three linked spellings leave the list: 8 - 3 = 5.
        QCOMPARE(grid()->rowCount(), 5);
    }

    // The unmatched names enrolled in one go: spellings of one name are one person, named in
    // small letters, service from the first RIA; a single word is left for the user.
    void enrollingTheUnmatchedOnes()
    {
        ScriptedDialogs& dialogs = folder_->dialogs;
        // One answer confirms the enrolment, the other closes the result box.
        dialogs.answerOk();
        dialogs.answerOk();
        click("Com_IscriviNonTrovati");
        const QString question = dialogs.shown().at(0).text;
        for (const QString& line :
             {QStringLiteral("- cognome Bianchi, nome Anna, in servizio dal 02/05/2026 (2 righe: "
                             "\"Bianchi Anna\")"),
              QStringLiteral("- cognome De Luca, nome Carla, in servizio dal 01/07/2026"),
              QStringLiteral("- cognome Gialli, nome Ugo, in servizio dal 20/02/2026 (2 righe: "
                             "\"GIALLI  UGO\", \"Gialli Ugo\")"),
              QStringLiteral("Non si iscrivono, perché non si distinguono cognome e nome o manca "
                             "la data della RIA: \"Fantasma\".")})
            QVERIFY2(question.contains(line), qPrintable(line + "\nin\n" + question));
        // Rossi already has a person to propose, so he must not be offered for enrolment a second
        // time.
        QVERIFY(!question.contains(QStringLiteral("Rossi")));
        // Bianchi has two rows, De Luca one and Gialli two over both spellings, which makes five
        // rows for three people.
        QCOMPARE(dialogs.last().text,
                 QStringLiteral("Iscritte nel registro dei volontari 3 persone; collegate 5 righe."));
        // Service begins at the earliest date of the grouped rows: Gialli gets 20 February from
        // "GIALLI  UGO", not 3 March from "Gialli Ugo". Rossi keeps the date he was enrolled with.
        QCOMPARE(everyone(), (QStringList{"Bianchi/Anna/2026-05-02", "De Luca/Carla/2026-07-01",
                                          "Gialli/Ugo/2026-02-20", "Rossi/Mario/2025-01-01"}));
        QCOMPARE(scalar(folder_->db(), "SELECT COUNT(*) FROM TabellaRIAdettagli WHERE "
                                       "IDvolontario IS NULL")
                     .toInt(),
                 5); // Rossi's four, not linked by this action, and Fantasma
        // The register must still verify after the new enrolments, with no bad entry found.
        QCOMPARE(VolunteerRegister::verify(folder_->db()).firstBadEntry, std::nullopt);
    }

    // One name by hand: nothing without a name clicked or a person chosen; then the chosen one.
    void linkingOneByHand()
    {
        ScriptedDialogs& dialogs = folder_->dialogs;
        dialogs.answerOk();
        click("Com_CollegaScelto");
        QVERIFY(dialogs.last().text.startsWith(QStringLiteral("Seleziona prima dall'elenco")));
        // Fantasma has no proposed person, so the next press gets past the first check and stops
        // at the missing choice in the box.
        clickName(QStringLiteral("Fantasma"));
        dialogs.answerOk();
        click("Com_CollegaScelto");
        QVERIFY(dialogs.last().text.startsWith(QStringLiteral("Scegli nella casella")));
        auto* people = window_->findChild<QComboBox*>("Combo_Volontario");
        people->setCurrentIndex(people->findText(QStringLiteral("Rossi Mario")));
        // Two answers again: one for the confirmation, one for the box that follows it.
        dialogs.answerOk();
        dialogs.answerOk();
        click("Com_CollegaScelto");
        // Index 2 is the confirmation, as the two refusals above took 0 and 1.
        QCOMPARE(dialogs.shown().at(2).text,
                 QStringLiteral("Si collegano le righe di \"Fantasma\" (1 riga) a Rossi Mario.\n\n"
                                "Confermare?"));
        QVERIFY(links().contains("Fantasma=" + QString::number(rossi_)));
        // Fantasma had a single row, now linked, so one name leaves the list: 8 - 1 = 7.
        QCOMPARE(grid()->rowCount(), 7);
    }

    // Opened from the register window, whose list shows the people enrolled here at once.
    void openedFromTheRegisterOfVolunteers()
    {
        // The window from init goes first, so the one found below can only be the one the button
        // opens.
        delete window_.data();
        auto* registerWindow = new FormVolontari(folder_->context);
        registerWindow->show();
        registerWindow->load();
        auto* list = registerWindow->findChild<QAbstractItemView*>("Grid_Volontari");
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 1);
        QTest::mouseClick(registerWindow->findChild<QPushButton*>("Com_CollegaVolontari"),
                          Qt::LeftButton);
        // From here grid() and click() act on the newly opened window, and cleanup deletes it.
        window_ = folder_->windows.find<FormCollegaVolontari>();
        QVERIFY(window_);
        QVERIFY(window_->isVisible());
        QCOMPARE(grid()->rowCount(), 8);
        folder_->dialogs.answerOk();
        folder_->dialogs.answerOk();
        click("Com_IscriviNonTrovati");
        // Rossi plus the three people just enrolled, with no reload of the register window asked
        // for by the test.
        QCOMPARE(list->model()->rowCount(), 4);
        // cleanup knows only the linking window, so the register window has to be deleted here,
        // while the folder it was built on still exists.
        delete registerWindow;
    }
};

QTEST_MAIN(VolunteerLinksTest)
#include "VolunteerLinksTest.moc"
