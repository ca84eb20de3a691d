/*
 * Drives the details window of one RIA through its real widgets and then compares three things:
 * the rows in TabellaRIAdettagli, what the window shows, and the dialogs raised. RiaWindow
 * prepares a fresh register with one period and one RIA, opens the window on it, and offers short
 * helpers to type, click and read back. The usual path is to open, fill the team's boxes, add or
 * select a person, press a button, then query the table. Where a dialog is expected, its answer
 * has to be queued before the click that raises it. The tests share no state, since each builds
 * its own RiaWindow.
 */
#include "data/engine/RegisterConnection.h"
#include "ria/FormDettagliRIA.h"
#include "ria/RefundRule.h"
#include "data/values/DateText.h"
#include "data/engine/Sql.h"
#include "platform/ReadOnlyGrid.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace brevandia;

namespace {

// A register with one period and one RIA, a stand-in for the quarterly window holding that
// RIA in its fields, and the details window opened from it as the quarterly window does.
class RiaWindow
{
public:
    // The date text goes only into the values handed to the window. The stored RIA row keeps
    // 2026-03-05 whatever is passed, so a test can give an unreadable date without spoiling the
    // register.
    explicit RiaWindow(const QString& riaDate = QStringLiteral("05/03/2026"))
    {
        // The period goes in first because its key, like the RIA's, is needed to fill the struct
        // that the window is opened with.
        periodId = insertReturningKey(
            folder.db(), "INSERT INTO TabellaRend (Anno, TrimID, Periodo, DataAgg, Descrizione, "
                         "NumMesi) VALUES ('2026', 1, '1 Trimestre', '2026-01-10', '', 3)",
            "RendID", {});
        riaId = insertReturningKey(folder.db(),
                                   "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, "
                                   "TotOreRIA) VALUES ('2026', 1, '12/2026', '2026-03-05', 8)",
                                   "IDria", {});
        quarterly = std::make_unique<QWidget>();
        quarterly->setObjectName(QStringLiteral("FormAggiorna"));
        quarterly->show();
        ria = {riaId, periodId, QStringLiteral("12/2026"), riaDate};
    }

    // The body runs before the members are destroyed, so the window goes while the folder, its
    // database and the quarterly widget still exist. If the window has already deleted itself, the
    // QPointer is null and the delete does nothing.
    ~RiaWindow() { delete window.data(); }

    // Can be called again once the previous window has been deleted, which is how tests check what
    // a reopened window reads back. Changes to the ria member must come before this call, because
    // the window receives it at construction.
    void open()
    {
        window = new FormDettagliRIA(folder.context, quarterly.get(), ria);
        window->load();
        window->show();
        // Disabling is done here, on the opener's side; enabling the quarterly window again is the
        // details window's job when it closes.
        quarterly->setEnabled(false);
    }

    // Looks up by object name and by widget type together, so a combo box or plain text box needs
    // its type spelled out; the default finds line edits.
    template <class T = QLineEdit> T* find(const char* name) const
    {
        T* control = window->findChild<T*>(QLatin1String(name));
        // Stops the run with the missing name rather than letting the caller dereference null.
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QString text(const char* name) const { return find(name)->text(); }
    void set(const char* name, const QString& text) const { find(name)->setText(text); }
    void click(const char* name) const
    {
        // A real mouse click, so a disabled button ignores it. Cmd_Mod starts disabled, and a test
        // has to select a row before clicking it.
        QTest::mouseClick(find<QToolButton>(name), Qt::LeftButton);
    }
    ReadOnlyGrid* grid() const { return find<ReadOnlyGrid>("MSFlexGrid1"); }
    // Returns the cells as displayed, in the order ID, name, start date, start time, end date, end
    // time, hours, reimbursement. Tests index into this, for example [6] for the hours.
    QStringList gridRow(int row) const
    {
        QStringList cells;
        for (int column = 0; column < grid()->columnCount(); ++column)
            cells << grid()->cell(row, column);
        return cells;
    }
    void clickRow(int row) const
    {
        // visualRect gives viewport coordinates, which is why the click is sent to the viewport
        // and not to the grid. The row must exist, since an invalid index has no rectangle to
        // click in.
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Start and end share one date, so an end earlier than the start, such as 22:30 to 01:00,
    // stands for a shift past midnight. The texts are set directly, without the focus changes that
    // make the window copy team times.
    void typePerson(const QString& name, const QString& start, const QString& end) const
    {
        set("Text_CognomeNome", name);
        set("Text_DataIniz", QStringLiteral("05/03/2026"));
        set("Text_OraIniz", start);
        set("Text_DataFine", QStringLiteral("05/03/2026"));
        set("Text_OraFine", end);
    }
    // The new row takes the team's data from whatever the header boxes hold at that moment, so
    // header values have to be set before this call.
    void addPerson(const QString& name, const QString& start, const QString& end) const
    {
        typePerson(name, start, end);
        click("Cmd_Add");
    }

    // One stored column of a detail row.
    QVariant stored(qint64 id, const QString& column)
    {
        // A column name cannot be bound as a parameter, so it is put into the SQL text, while the
        // id is bound. The result stays a QVariant so that callers can tell NULL from an empty
        // text.
        return scalar(folder.db(),
                      QStringLiteral("SELECT %1 FROM TabellaRIAdettagli WHERE ID = ?").arg(column),
                      {id});
    }
    QVariantList storedColumn(const QString& column)
    {
        // Ordering by ID lets tests compare the list with the order in which they added the
        // persons.
        QSqlQuery query =
            exec(folder.db(),
                 QStringLiteral("SELECT %1 FROM TabellaRIAdettagli ORDER BY ID").arg(column));
        QVariantList values;
        while (query.next())
            values << query.value(0);
        return values;
    }
    qint64 rowCount()
    {
        return scalar(folder.db(), "SELECT COUNT(*) FROM TabellaRIAdettagli").toLongLong();
    }
    qint64 lastId()
    {
        // Gives the row added last, as long as ids grow with each insert. On an empty table MAX is
        // NULL and the result is 0.
        return scalar(folder.db(), "SELECT MAX(ID) FROM TabellaRIAdettagli").toLongLong();
    }
    // Everything stored, to show that a refused operation changed nothing.
    QString snapshot()
    {
        QSqlQuery query = exec(folder.db(), "SELECT * FROM TabellaRIAdettagli ORDER BY ID");
        QStringList rows;
        while (query.next()) {
            QStringList values;
            // The bound has to follow the table: a column after the 27th would not be compared.
            for (int column = 0; column < 27; ++column)
                values << query.value(column).toString();
            rows << values.join(QChar('|'));
        }
        return rows.join(QChar('\n'));
    }

    // Declared first so that it is built before anything that uses its database and destroyed
    // after the other members.
    test::TestFolder folder;
    qint64 periodId = 0;
    qint64 riaId = 0;
    // Owned separately so that a test can destroy the quarterly window while the details window is
    // still open.
    std::unique_ptr<QWidget> quarterly;
    // The values the window is opened with. Tests alter them before open(), for instance setting
    // periodId to 0 to play a period that is not stored.
    RiaOfPeriod ria;
    // Becomes null by itself when the window is deleted, whether by a test or by its own closing,
    // so it also serves to detect that deletion.
    QPointer<FormDettagliRIA> window;
};

// The team's line edits that must be empty when the RIA has no persons yet. The two combo boxes
// and the free description are of other widget types and are checked apart.
const char* const kHeaderBoxes[] = {
    "Text_AttivazioneData", "Text_AttivazioneOra", "Text_PartenzaDallaSede",     "Text_PartenzaOra",
    "Text_RientroInSede",   "Text_RientroOra",     "Text_TargaAutomezzo",        "Text_KmPartenza",
    "Text_KmRientro",       "Text_KmTotali",       "Text_LuogoInterventoComune", "Text_Localita"};

} // namespace

// Qt Test runs the private slots as tests and feeds a test from the slot of the same name ending
// in _data, once per row. Renaming one of such a pair without the other breaks the link.
class FormDettagliRIATest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnARiaWithoutPersons()
    {
        RiaWindow ria;
        ria.open();
        QCOMPARE(ria.window->windowTitle(), QStringLiteral("Dettagli RIA"));
        QVERIFY(!ria.quarterly->isEnabled());

        // The four values copied from the quarterly window.
        QCOMPARE(ria.text("Text_DataAgg"), QStringLiteral("05/03/2026"));
        QCOMPARE(ria.text("Text_NumeroRIA"), QStringLiteral("12/2026"));
        QCOMPARE(ria.text("Text_IDria"), QString::number(ria.riaId));
        QCOMPARE(ria.text("Text_IndexRIA"), QString::number(ria.periodId));

        // No persons means an empty grid and a total of 0,00, not an empty total.
        QCOMPARE(ria.grid()->rowCount(), 0);
        QCOMPARE(ria.grid()->columnCount(), 8);
        QCOMPARE(ria.text("Text_TotRimborso"), QStringLiteral("0,00"));
        for (const char* name : kHeaderBoxes)
            QVERIFY2(ria.text(name).isEmpty(), name);
        QVERIFY(ria.find<QComboBox>("Combo1")->currentText().isEmpty());
        QVERIFY(ria.find<QComboBox>("Combo2")->currentText().isEmpty());
        QCOMPARE(ria.find<QComboBox>("Combo1")->count(), 4);
        // ALTRO sits at index 4. The test on the free description relies on this when it starts
        // from index 3 and presses Down once.
        QCOMPARE(ria.find<QComboBox>("Combo2")->itemText(4), QStringLiteral("ALTRO"));
        QVERIFY(!ria.find<QPlainTextEdit>("Text_TipoInterAltro")->isVisible());
        // The period key and the selected person's key are kept in hidden boxes, so they can be
        // read like the visible ones.
        QVERIFY(!ria.find("Text_IndexRIA")->isVisible());
        QVERIFY(!ria.find("Text_ID")->isVisible());
        QVERIFY(ria.find("Text_TotRimborso")->isReadOnly());
        // There is nobody to modify until a grid row is clicked.
        QVERIFY(!ria.find<QToolButton>("Cmd_Mod")->isEnabled());
        const QHash<const char*, QString> tips{{"Cmd_DelNominativo", "Elimina dettagli RIA"},
                                               {"Cmd_Mod", "Modifica dettagli RIA"},
                                               {"Cmd_Add", "Aggiungi Nominativi"},
                                               {"Cmd_Exit", "Esci"}};
        // The table is only walked, not searched: its keys are pointers, so a lookup with an equal
        // text at another address could miss.
        for (auto tip = tips.begin(); tip != tips.end(); ++tip) {
            QCOMPARE(ria.find<QToolButton>(tip.key())->toolTip(), tip.value());
            QVERIFY2(!ria.find<QToolButton>(tip.key())->icon().isNull(), tip.key());
        }

        // A click on the empty grid selects nobody.
        QTest::mouseClick(ria.grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!ria.find<QToolButton>("Cmd_Mod")->isEnabled());
        QVERIFY(ria.text("Text_ID").isEmpty());
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // The amounts follow 40,00 for 6 hours, that is 40/6 an hour, with a started hour counted
    // whole in these rows. The stored amount is in whole cents, the shown one has a decimal comma.
    void addStoresThePerson_data()
    {
        // clang-format off
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("kmFrom");
        QTest::addColumn<QString>("kmTo");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("shownRefund");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QVariant>("kmTotali"); // null when without value
        QTest::addColumn<QString>("shownKm");

        // 5 hours 45 count as 6, and 6 * 40/6 gives 40,00. Without odometers the kilometres are
        // NULL in the register and blank on screen, not 0.
        QTest::newRow("no plate, no odometers")
            << "08:00" << "13:45" << "" << "" << "" << "05.45.00" << "40,00" << qint64(4000)
            << QVariant() << "";
        QTest::newRow("flat amount, 6 hours")
            << "08:00" << "14:00" << "" << "" << "" << "06.00.00" << "40,00" << qint64(4000)
            << QVariant() << "";
        // 5 * 40/6 is 33,33 after rounding, the same as for 5 hours without a plate. The
        // kilometres are 270 - 150 = 120.
        QTest::newRow("plate and odometers")
            << "08:00" << "13:00" << "AB123CD" << "150" << "270" << "05.00.00"
            << "33,33" << qint64(3333) << QVariant(120.0) << "120";
        // The end is earlier than the start, so the shift crosses midnight and lasts 2 hours 30;
        // counted as 3 hours it gives 20,00. The dot groups thousands and the comma marks
        // decimals: 1270 - 150,5 = 1119,5.
        QTest::newRow("odometers with a fraction")
            << "22:30" << "01:00" << "AB123CD" << "150,5" << "1.270" << "02.30.00" << "20,00"
            << qint64(2000) << QVariant(1119.5) << "1119,5";
        // clang-format on
    }

    // Follows one added person from the boxes to the stored row and back to the screen. The empty
    // inputs matter as much as the filled ones, because they must end up as NULL.
    void addStoresThePerson()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, plate);
        QFETCH(QString, kmFrom);
        QFETCH(QString, kmTo);
        QFETCH(QString, hours);
        QFETCH(QString, shownRefund);
        QFETCH(qint64, cents);
        QFETCH(QVariant, kmTotali);
        QFETCH(QString, shownKm);

        RiaWindow ria;
        ria.open();
        ria.find<QComboBox>("Combo1")->setCurrentText(QStringLiteral("ENTE LOCALE"));
        ria.set("Text_Localita", QStringLiteral("Pian dei Prati"));
        ria.set("Text_TargaAutomezzo", plate);
        ria.set("Text_KmPartenza", kmFrom);
        ria.set("Text_KmRientro", kmTo);
        ria.addPerson(QStringLiteral("ROSSI MARIO"), start, end);

        QCOMPARE(ria.rowCount(), 1);
        const qint64 id = ria.lastId();
        QCOMPARE(ria.stored(id, "IDria").toLongLong(), ria.riaId);
        QCOMPARE(ria.stored(id, "TrimID").toLongLong(), ria.periodId);
        // The RIA's date is turned from 05/03/2026 into year-month-day form, whereas the person's
        // own dates are stored as typed.
        QCOMPARE(ria.stored(id, "DataAgg").toString(), QStringLiteral("2026-03-05"));
        QCOMPARE(ria.stored(id, "NumeroRIA").toString(), QStringLiteral("12/2026"));
        QCOMPARE(ria.stored(id, "Combo1").toString(), QStringLiteral("ENTE LOCALE"));
        QCOMPARE(ria.stored(id, "Localita").toString(), QStringLiteral("Pian dei Prati"));
        QCOMPARE(ria.stored(id, "CognomeNome").toString(), QStringLiteral("ROSSI MARIO"));
        QCOMPARE(ria.stored(id, "OraIniz").toString(), start);
        QCOMPARE(ria.stored(id, "OraFine").toString(), end);
        QCOMPARE(ria.stored(id, "TotaleOre").toString(), hours);
        QCOMPARE(ria.stored(id, "Rimborso").toLongLong(), cents);
        // An empty box is stored as NULL, so a missing plate or odometer cannot be taken for a
        // real value or for 0.
        QCOMPARE(ria.stored(id, "TargaAutomezzo").isNull(), plate.isEmpty());
        QCOMPARE(ria.stored(id, "KmPartenza").isNull(), kmFrom.isEmpty());
        QCOMPARE(ria.stored(id, "KmRientro").isNull(), kmTo.isEmpty());
        QCOMPARE(ria.stored(id, "KmTotali").isNull(), kmTotali.isNull());
        if (!kmTotali.isNull())
            QCOMPARE(ria.stored(id, "KmTotali").toDouble(), kmTotali.toDouble());

        // What the window shows: the person's result, the grid line, the total.
        QCOMPARE(ria.text("Text_TotaleOre"), shownHoursText(hours));
        QCOMPARE(ria.text("Text_Rimborso"), shownRefund);
        QCOMPARE(ria.text("Text_KmTotali"), shownKm);
        QCOMPARE(ria.text("Text_CognomeNome"), QStringLiteral("ROSSI MARIO"));
        QCOMPARE(ria.grid()->rowCount(), 1);
        // The expected text is built from the whole cents that were stored, so the grid, the total
        // and the register are held to the same figure. With one person the total equals that
        // person's amount.
        const QString amount = Amount::fromCents(cents).text();
        QCOMPARE(ria.gridRow(0), (QStringList{QString::number(id), "ROSSI MARIO", "05/03/2026",
                                              start, "05/03/2026", end, shownHoursText(hours),
                                              amount}));
        QCOMPARE(ria.text("Text_TotRimborso"), amount);
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // A missing RIA number makes the add return quietly: no row is written and no dialog answer is
    // queued here. This differs from a bad time or number, which is refused with a message.
    void addWithoutRiaNumberDoesNothing()
    {
        RiaWindow ria;
        ria.open();
        ria.set("Text_NumeroRIA", QString());
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "10:00");
        QCOMPARE(ria.rowCount(), 0);
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // Rounding is done per person before summing: 4000 + 667 + 667 = 5334 cents. Summing first and
    // rounding later would give 53,33, and the window would disagree with the sum the period is
    // built from.
    void riaTotalAndPeriodContribution()
    {
        RiaWindow ria;
        ria.open();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");  // 40,00
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "08:00", "09:00"); // 6,67
        ria.addPerson(QStringLiteral("VERDI LUCA"), "08:00", "09:00");   // 6,67
        QCOMPARE(ria.grid()->rowCount(), 3);
        QCOMPARE(ria.gridRow(1)[1], QStringLiteral("BIANCHI ANNA"));
        // The total adds the stored cents: 40 + 6,67 + 6,67, not 40 + 2 * 40/6.
        QCOMPARE(ria.text("Text_TotRimborso"), QStringLiteral("53,34"));
        // What the quarterly window sums for the period.
        QCOMPARE(scalar(ria.folder.db(),
                        "SELECT SUM(Rimborso) FROM TabellaRIAdettagli WHERE TrimID = ?",
                        {ria.periodId})
                     .toLongLong(),
                 qint64(5334));

        // Opening again shows the same persons and total.
        delete ria.window.data();
        // The old window is deleted first, so this one starts from the register and cannot show
        // values left over in the boxes.
        ria.open();
        QCOMPARE(ria.grid()->rowCount(), 3);
        QCOMPARE(ria.text("Text_TotRimborso"), QStringLiteral("53,34"));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // When a team departure or return box loses focus, its value passes to the matching person box
    // if that one is empty. The values are typed with key events because setting the text in code
    // does not leave the box.
    void leavingDepartureAndReturnCopiesThemToThePerson()
    {
        RiaWindow ria;
        ria.open();
        QApplication::setActiveWindow(ria.window);
        // Keyboard focus is given only within an active window, so without this wait the hasFocus
        // checks below could fail.
        QVERIFY(QTest::qWaitForWindowActive(ria.window));
        ria.set("Text_OraIniz", QStringLiteral("07:00")); // typed for this person: it stays
        ria.set("Text_CognomeNome", QStringLiteral("ROSSI MARIO"));
        const QList<std::pair<const char*, QString>> typed{{"Text_PartenzaDallaSede", "05/03/2026"},
                                                           {"Text_PartenzaOra", "08:00"},
                                                           {"Text_RientroInSede", "06/03/2026"}};
        for (const auto& [name, text] : typed) {
            QLineEdit* box = ria.find(name);
            box->setFocus();
            QVERIFY(box->hasFocus());
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
            // Confirms that Tab really left the box, since leaving it is what starts the copy.
            QVERIFY(!box->hasFocus());
        }
        QCOMPARE(ria.text("Text_DataIniz"), QStringLiteral("05/03/2026"));
        // The departure time 08:00 was left after 07:00 had been typed for the person, and it must
        // not replace it. The two dates were empty and are filled.
        QCOMPARE(ria.text("Text_OraIniz"), QStringLiteral("07:00"));
        QCOMPARE(ria.text("Text_DataFine"), QStringLiteral("06/03/2026"));

        // Going from the return time straight to the add button leaves the box too, before
        // the add reads the person.
        QLineEdit* returnTime = ria.find("Text_RientroOra");
        returnTime->setFocus();
        QTest::keyClicks(returnTime, QStringLiteral("01:30"));
        ria.click("Cmd_Add");
        QCOMPARE(ria.text("Text_OraFine"), QStringLiteral("01:30"));
        const qint64 id = ria.lastId();
        QCOMPARE(ria.stored(id, "PartenzaOra").toString(), QStringLiteral("08:00"));
        QCOMPARE(ria.stored(id, "DataIniz").toString(), QStringLiteral("05/03/2026"));
        QCOMPARE(ria.stored(id, "OraIniz").toString(), QStringLiteral("07:00"));
        QCOMPARE(ria.stored(id, "DataFine").toString(), QStringLiteral("06/03/2026"));
        QCOMPARE(ria.stored(id, "OraFine").toString(), QStringLiteral("01:30"));
        // From 07:00 on the 5th to 01:30 on the 6th is 17 hours to midnight plus 1 hour 30.
        QCOMPARE(ria.stored(id, "TotaleOre").toString(), QStringLiteral("18.30.00"));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // A volunteer picked from the list keeps the times stored for them when the user only
    // passes through the team's boxes; a box still holding the team's value follows the team.
    void passingThroughTeamBoxesKeepsThePersonsTimes()
    {
        RiaWindow ria;
        ria.open();
        QApplication::setActiveWindow(ria.window);
        QVERIFY(QTest::qWaitForWindowActive(ria.window));
        // The team works 08:00 to 12:00. The first person differs from that at both ends, the
        // second matches it, which gives the two cases compared below.
        ria.set("Text_PartenzaOra", QStringLiteral("08:00"));
        ria.set("Text_RientroOra", QStringLiteral("12:00"));
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "09:30", "11:00");  // joined late
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "08:00", "12:00"); // the team's times
        ria.clickRow(0); // ROSSI MARIO, listed first
        QCOMPARE(ria.text("Text_CognomeNome"), QStringLiteral("ROSSI MARIO"));

        // Tab through the departure and return boxes without typing.
        for (const char* name : {"Text_PartenzaOra", "Text_RientroOra"}) {
            // The box is entered and left unchanged. If leaving alone were enough to copy, 09:30
            // and 11:00 would become 08:00 and 12:00, and the next modify would store them.
            QLineEdit* box = ria.find(name);
            box->setFocus();
            QVERIFY(box->hasFocus());
            QTest::keyClick(box, Qt::Key_Tab);
        }
        QCOMPARE(ria.text("Text_OraIniz"), QStringLiteral("09:30"));
        QCOMPARE(ria.text("Text_OraFine"), QStringLiteral("11:00"));
        ria.click("Cmd_Mod");
        const qint64 rossi = scalar(ria.folder.db(), "SELECT ID FROM TabellaRIAdettagli WHERE "
                                                     "CognomeNome = 'ROSSI MARIO'").toLongLong();
        QCOMPARE(ria.stored(rossi, "OraIniz").toString(), QStringLiteral("09:30"));
        // 09:30 to 11:00. A modify writes hours and minutes only, while an add also writes
        // seconds, as in 02.30.00.
        QCOMPARE(ria.stored(rossi, "TotaleOre").toString(), QStringLiteral("01.30"));

        // BIANCHI ANNA holds the team's times: a new team return time is hers too.
        ria.clickRow(1);
        QCOMPARE(ria.text("Text_CognomeNome"), QStringLiteral("BIANCHI ANNA"));
        QLineEdit* returnTime = ria.find("Text_RientroOra");
        returnTime->setFocus();
        // Selecting the old text makes the typed time replace it instead of being added to it.
        returnTime->selectAll();
        QTest::keyClicks(returnTime, QStringLiteral("13:00"));
        QTest::keyClick(returnTime, Qt::Key_Tab);
        // Her end was 12:00, equal to the team's return before the edit, so it moves to 13:00
        // along with it.
        QCOMPARE(ria.text("Text_OraFine"), QStringLiteral("13:00"));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // What is not a time is refused naming the box, before anything is stored.
    void badTimeIsRefusedNamingTheBox_data()
    {
        // The last column is the label the message must name, so a wrong end must not be reported
        // against the start.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("box");
        QTest::newRow("hour alone") << "8" << "12:00" << "Ora di inizio";
        QTest::newRow("no separator") << "0800" << "12:00" << "Ora di inizio";
        QTest::newRow("comma") << "8,30" << "12:00" << "Ora di inizio";
        // A shift past midnight is written with an end earlier than the start, such as 01:00, and
        // not with hours beyond the day.
        QTest::newRow("past midnight") << "8:00" << "25:00" << "Ora di fine";
        QTest::newRow("a word") << "otto" << "13:00" << "Ora di inizio";
        // Refused on an add, where there is no earlier time to fall back on. On a modify the same
        // empty box means keeping the stored time.
        QTest::newRow("empty end") << "8:00" << "" << "Ora di fine";
    }

    void badTimeIsRefusedNamingTheBox()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, box);
        RiaWindow ria;
        ria.open();
        // The click does not return until its dialog is answered, so the answer has to be waiting
        // beforehand.
        ria.folder.dialogs.answerOk();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), start, end);
        QCOMPARE(ria.rowCount(), 0);
        const QString shown = ria.folder.dialogs.last().text;
        // The message has to name the box and also show the two accepted ways of writing a time,
        // with a colon or a dot.
        QVERIFY2(shown.contains(box) && shown.contains(QStringLiteral("8:30 oppure 8.30")),
                 qPrintable(shown));

        // The same on a modify of a stored person: the stored times stay.
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "10:00");
        ria.clickRow(0);
        ria.set("Text_OraIniz", start);
        ria.set("Text_OraFine", end);
        // An empty end counts as good here because a modify keeps the stored one. So with start
        // 8:00 and no end, no dialog is expected and the start is stored as typed.
        const bool typedBad = !TimeText::parse(start) || (!end.isEmpty() && !TimeText::parse(end));
        if (typedBad)
            ria.folder.dialogs.answerOk();
        ria.click("Cmd_Mod");
        // With start 8:00 and end 25:00 the start is readable, yet it stays 08:00 in the register:
        // one bad box holds back the whole modify, not just its own value.
        QCOMPARE(ria.stored(ria.lastId(), "OraIniz").toString(),
                 typedBad ? QStringLiteral("08:00") : start);
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // Volunteers are filed under a stored period, or their reimbursement counts nowhere.
    void addWithoutAStoredPeriodIsRefused()
    {
        RiaWindow ria;
        // Set before open(), since the window takes the period from this struct. The rest of the
        // input is good, so the refusal can come only from the period.
        ria.ria.periodId = 0;
        ria.open();
        ria.folder.dialogs.answerOk();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "10:00");
        QCOMPARE(ria.rowCount(), 0);
        QVERIFY(ria.folder.dialogs.last().text.contains(QStringLiteral("periodo del registro")));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // The second add leaves that person's values in the boxes, so clicking row 0 has to replace
    // them and a click that did nothing would be noticed.
    void gridClickLoadsThePerson()
    {
        RiaWindow ria;
        ria.open();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "13:00");
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "09:00", "10:30");
        // Typed but not saved, and different from what is stored, so reloading the header on a
        // click would show up as a lost edit.
        ria.set("Text_Localita", QStringLiteral("non ancora salvata"));
        ria.clickRow(0);
        QVERIFY(ria.find<QToolButton>("Cmd_Mod")->isEnabled());
        // The hidden ID box takes the key from the grid's first column. Modify and delete later
        // depend on it to know whose row is meant.
        QCOMPARE(ria.text("Text_ID"), ria.gridRow(0)[0]);
        QCOMPARE(ria.text("Text_CognomeNome"), QStringLiteral("ROSSI MARIO"));
        QCOMPARE(ria.text("Text_OraIniz"), QStringLiteral("08:00"));
        QCOMPARE(ria.text("Text_OraFine"), QStringLiteral("13:00"));
        QCOMPARE(ria.text("Text_TotaleOre"), QStringLiteral("05:00"));
        QCOMPARE(ria.text("Text_Rimborso"), QStringLiteral("33,33"));
        // The header boxes are not touched by a click.
        QCOMPARE(ria.text("Text_Localita"), QStringLiteral("non ancora salvata"));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // A modify makes two kinds of change: the team's data goes to all the rows of the RIA, the
    // person's data only to the selected row. Three persons are stored and the middle one is
    // selected, so a spill to either neighbour would be seen.
    void modifyRewritesTheHeaderOfEveryRow()
    {
        RiaWindow ria;
        ria.open();
        ria.find<QComboBox>("Combo1")->setCurrentText(QStringLiteral("ENTE LOCALE"));
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "13:45");
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "08:00", "09:00");
        ria.addPerson(QStringLiteral("VERDI LUCA"), "08:00", "10:00");

        ria.clickRow(1);
        ria.find<QComboBox>("Combo1")->setCurrentText(QStringLiteral("REGIONE LIGURIA"));
        ria.set("Text_TargaAutomezzo", QStringLiteral("AB123CD"));
        ria.set("Text_KmPartenza", QStringLiteral("150"));
        ria.set("Text_KmRientro", QStringLiteral("270"));
        ria.set("Text_CognomeNome", QString()); // emptied: keeps the stored name
        ria.set("Text_OraFine", QStringLiteral("13:45"));
        ria.click("Cmd_Mod");

        const QVariantList sources = ria.storedColumn("Combo1");
        QCOMPARE(sources, QVariantList(3, QStringLiteral("REGIONE LIGURIA")));
        QCOMPARE(ria.storedColumn("TargaAutomezzo"), QVariantList(3, QStringLiteral("AB123CD")));
        // 270 - 150 = 120, written to the rows of the other two persons as well because odometers
        // belong to the team.
        QCOMPARE(ria.storedColumn("KmTotali"), QVariantList(3, 120.0));
        QCOMPARE(ria.storedColumn("CognomeNome"),
                 (QVariantList{"ROSSI MARIO", "BIANCHI ANNA", "VERDI LUCA"}));
        // The first 13:45 was stored by the add, the second comes from this modify, and 10:00
        // shows that the third row was left alone.
        QCOMPARE(ria.storedColumn("OraFine"), (QVariantList{"13:45", "13:45", "10:00"}));
        // Only the selected person's hours change, written without seconds.
        QCOMPARE(ria.storedColumn("TotaleOre"), (QVariantList{"05.45.00", "05.45", "02.00.00"}));
        // 5 hours 45 give 4000 cents for the first two, and 2 * 40/6 gives 1333 for the third. The
        // total shown below is their sum, 9333 cents.
        QCOMPARE(ria.storedColumn("Rimborso"), (QVariantList{4000, 4000, 1333}));
        QCOMPARE(ria.text("Text_TotaleOre"), QStringLiteral("05:45"));
        QCOMPARE(ria.text("Text_Rimborso"), QStringLiteral("40,00"));
        QCOMPARE(ria.text("Text_KmTotali"), QStringLiteral("120"));
        // The grid and the total are refreshed by the modify itself, without reopening the window.
        QCOMPARE(ria.gridRow(1)[6], QStringLiteral("05:45"));
        QCOMPARE(ria.text("Text_TotRimborso"), QStringLiteral("93,33"));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    void modifyWithEmptiedTimesKeepsTheStoredHours()
    {
        // An emptied box keeps the stored time; the hours and the reimbursement are those of
        // the times kept, not of two empty boxes.
        RiaWindow ria;
        ria.open();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "13:00");
        ria.clickRow(0);
        ria.set("Text_OraIniz", QString());
        ria.set("Text_OraFine", QString());
        ria.click("Cmd_Mod");
        const qint64 id = ria.lastId();
        QCOMPARE(ria.stored(id, "OraIniz").toString(), QStringLiteral("08:00"));
        QCOMPARE(ria.stored(id, "OraFine").toString(), QStringLiteral("13:00"));
        // 08:00 to 13:00 is 5 hours, hence 3333 cents. Missing seconds show that the value was
        // written again by the modify and is not the 05.00.00 left by the add.
        QCOMPARE(ria.stored(id, "TotaleOre").toString(), QStringLiteral("05.00"));
        QCOMPARE(ria.stored(id, "Rimborso").toLongLong(), qint64(3333));

        // A start typed anew counts with the stored end.
        ria.set("Text_OraIniz", QStringLiteral("12:00"));
        // The person is still selected after the first modify, so no new click is needed. 12:00 to
        // the stored 13:00 is 1 hour, 667 cents.
        ria.click("Cmd_Mod");
        QCOMPARE(ria.stored(id, "TotaleOre").toString(), QStringLiteral("01.00"));
        QCOMPARE(ria.stored(id, "Rimborso").toLongLong(), qint64(667));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // An add stores the current header in the new row and leaves earlier rows as they were, unlike
    // a modify, so rows of one RIA may hold different team data.
    void addAfterAHeaderChangeTouchesOnlyTheNewRow()
    {
        RiaWindow ria;
        ria.open();
        ria.set("Text_Localita", QStringLiteral("Prima"));
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "10:00");
        ria.set("Text_Localita", QStringLiteral("Seconda"));
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "08:00", "10:00");
        QCOMPARE(ria.storedColumn("Localita"), (QVariantList{"Prima", "Seconda"}));
        QCOMPARE(ria.text("Text_Localita"), QStringLiteral("Seconda")); // the last row read
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // Both answers are run because a cancelled delete has to leave the row, the grid, the total
    // and the selection as they were.
    void deleteAsksNamingThePerson_data()
    {
        // clang-format off
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Cancel keeps the row") << false;
        QTest::newRow("OK removes the row") << true;
        // clang-format on
    }

    void deleteAsksNamingThePerson()
    {
        QFETCH(bool, confirm);
        RiaWindow ria;
        ria.open();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "08:00", "09:00");
        ria.clickRow(1);

        // The answer must be waiting before the delete button is clicked, because the question
        // comes up inside that click.
        ria.folder.dialogs.answer(confirm ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        ria.click("Cmd_DelNominativo");
        QCOMPARE(ria.folder.dialogs.shown().size(), 1);
        const auto& box = ria.folder.dialogs.last();
        QCOMPARE(box.text, QStringLiteral("Sicuro di voler eliminare questo nominativo? BIANCHI "
                                          "ANNA\r Premi OK per confermare - Annulla per uscire"));
        QCOMPARE(box.title, QStringLiteral("ATTENZIONE"));
        QCOMPARE(box.icon, Dialogs::Icon::Warning);
        // Cancel is the default button, so pressing Enter without reading does not delete.
        QCOMPARE(box.buttons, Dialogs::Buttons::OkCancelDefaultCancel);

        QCOMPARE(ria.rowCount(), confirm ? 1 : 2);
        QCOMPARE(ria.grid()->rowCount(), confirm ? 1 : 2);
        // 40,00 alone once the second person is gone, or 40,00 + 6,67 = 46,67 if kept.
        QCOMPARE(ria.text("Text_TotRimborso"),
                 confirm ? QStringLiteral("40,00") : QStringLiteral("46,67"));
        QCOMPARE(ria.text("Text_CognomeNome").isEmpty(), confirm);
        // The key is emptied together with the name. That is what leaves nobody selected, so a
        // second delete cannot hit a row that is gone.
        QCOMPARE(ria.text("Text_ID").isEmpty(), confirm);
        QCOMPARE(ria.text("Text_Rimborso"), QStringLiteral("6,67")); // kept either way
        // Still enabled with nobody selected, because a modify can then rewrite the team's data on
        // the remaining rows.
        QVERIFY(ria.find<QToolButton>("Cmd_Mod")->isEnabled());

        // With nobody selected, the button says what to select, and deletes nothing.
        if (confirm) {
            ria.folder.dialogs.answerOk();
            ria.click("Cmd_DelNominativo");
            QCOMPARE(ria.folder.dialogs.shown().size(), 2);
            QVERIFY(ria.folder.dialogs.last().text.startsWith(QStringLiteral("Seleziona prima")));
            QCOMPARE(ria.rowCount(), 1);
        }
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // After a delete there is no selected person, so a modify has only the header to write.
    void modifyAfterDeleteRewritesOnlyTheHeader()
    {
        RiaWindow ria;
        ria.open();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "08:00", "09:00");
        ria.clickRow(1);
        ria.folder.dialogs.answerOk();
        ria.click("Cmd_DelNominativo");
        ria.set("Text_Localita", QStringLiteral("Dopo"));
        // This typed person must be ignored: not added as a new row, and not written over the one
        // that remains.
        ria.typePerson(QStringLiteral("NESSUNO"), "08:00", "08:10");
        ria.click("Cmd_Mod");
        QCOMPARE(ria.storedColumn("Localita"), QVariantList{"Dopo"});
        QCOMPARE(ria.storedColumn("CognomeNome"), QVariantList{"ROSSI MARIO"});
        QCOMPARE(ria.storedColumn("Rimborso"), QVariantList{4000});
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // The free description is shown when the user picks ALTRO from the list and hidden when
    // another type is picked. Setting the index in code is not a pick, so the test uses it to take
    // up a position and then presses Down.
    void typeAltroShowsTheDescription()
    {
        RiaWindow ria;
        ria.open();
        auto* type = ria.find<QComboBox>("Combo2");
        auto* other = ria.find<QPlainTextEdit>("Text_TipoInterAltro");
        type->setCurrentIndex(3);
        QTest::keyClick(type, Qt::Key_Down); // picks "ALTRO"
        QCOMPARE(type->currentText(), QStringLiteral("ALTRO"));
        QVERIFY(other->isVisible());
        other->setPlainText(QStringLiteral("Taglio piante cadute"));
        QTest::keyClick(type, Qt::Key_Down); // picks the next type
        QVERIFY(!other->isVisible());

        // Typing the type in is not picking it, whether confirmed with Enter or by leaving.
        for (const Qt::Key confirm : {Qt::Key_Tab, Qt::Key_Return}) {
            // Starts from another type in both rounds, so typing ALTRO is a real change of text.
            type->setCurrentIndex(5);
            type->setFocus();
            type->lineEdit()->selectAll();
            QTest::keyClicks(type->lineEdit(), QStringLiteral("ALTRO"));
            QTest::keyClick(type->lineEdit(), confirm);
            QCOMPARE(type->currentText(), QStringLiteral("ALTRO"));
            QVERIFY(!other->isVisible());
        }
        // A pick after typing still counts.
        type->setCurrentIndex(3);
        QTest::keyClick(type, Qt::Key_Down);
        QVERIFY(other->isVisible());
        // From index 4 to 5, away from ALTRO, so the box must hide again.
        QTest::keyClick(type, Qt::Key_Down);
        QVERIFY(!other->isVisible());

        // Still stored while hidden.
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "10:00");
        QCOMPARE(ria.stored(ria.lastId(), "TipoInterAltro").toString(),
                 QStringLiteral("Taglio piante cadute"));

        // Filling the type from the register does not show the box.
        exec(ria.folder.db(), "UPDATE TabellaRIAdettagli SET Combo2 = 'ALTRO'");
        delete ria.window.data();
        ria.open();
        QCOMPARE(ria.find<QComboBox>("Combo2")->currentText(), QStringLiteral("ALTRO"));
        QVERIFY(!ria.find<QPlainTextEdit>("Text_TipoInterAltro")->isVisible());
        QCOMPARE(ria.find<QPlainTextEdit>("Text_TipoInterAltro")->toPlainText(),
                 QStringLiteral("Taglio piante cadute"));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // Covers both buttons and three boxes. The field column is the label that the message must
    // quote, which is not the box's object name.
    void badNumberIsRefusedNamingTheBox_data()
    {
        // clang-format off
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("add, departure") << "Cmd_Add" << "Text_KmPartenza" << "centocinquanta"
                                        << "Km Partenza";
        // The dot groups thousands, as in 1.270, so 12.5 is not read as twelve and a half.
        QTest::newRow("add, return") << "Cmd_Add" << "Text_KmRientro" << "12.5" << "Km Rientro";
        // The total is checked as typed here, with both odometers empty so that there is nothing
        // to compute it from.
        QTest::newRow("add, typed total") << "Cmd_Add" << "Text_KmTotali" << "dieci"
                                          << "Km totali";
        QTest::newRow("modify, departure") << "Cmd_Mod" << "Text_KmPartenza" << "1,2,3"
                                           << "Km Partenza";
        QTest::newRow("modify, return") << "Cmd_Mod" << "Text_KmRientro" << "abc"
                                        << "Km Rientro";
        // clang-format on
    }

    void badNumberIsRefusedNamingTheBox()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, field);
        RiaWindow ria;
        ria.open();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");
        ria.clickRow(0);
        // Taken before any box is changed. The later comparison covers the header and the person
        // together.
        const QString before = ria.snapshot();

        // The locality and the person are changed to good values along with the bad number. If any
        // part were written before the check, the snapshot would differ.
        ria.set("Text_Localita", QStringLiteral("cambiata"));
        // The temporary byte array lives until the end of the call, so its pointer may be passed
        // directly but not kept for later.
        ria.set(box.toLatin1().constData(), text);
        ria.typePerson(QStringLiteral("BIANCHI ANNA"), "08:00", "09:00");
        ria.folder.dialogs.answerOk();
        ria.click(button.toLatin1().constData());

        QCOMPARE(ria.folder.dialogs.shown().size(), 1);
        const auto& warning = ria.folder.dialogs.last();
        QCOMPARE(warning.title, QStringLiteral("ATTENZIONE"));
        QVERIFY2(warning.text.contains(QStringLiteral("\"%1\"").arg(field)),
                 qPrintable(warning.text));
        QVERIFY(warning.text.contains(text));
        QCOMPARE(ria.snapshot(), before);
        QVERIFY(ria.window && ria.window->isVisible());
        QCOMPARE(ria.text(box.toLatin1().constData()), text); // nothing typed is lost
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    void badRiaDateIsRefused()
    {
        // The bad date reaches the window only through the values it is opened with. Opening
        // raises no dialog; the text is judged when the add has to convert it.
        RiaWindow ria(QStringLiteral("5 marzo"));
        ria.open();
        ria.folder.dialogs.answerOk();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");
        QCOMPARE(ria.rowCount(), 0);
        QVERIFY(ria.folder.dialogs.last().text.contains(QStringLiteral("Data RIA")));
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // Each row makes one kind of access fail inside the database, after the input has passed the
    // window's own checks. RAISE(ABORT) undoes just the statement that met it, so earlier
    // statements of the same operation go back only if the whole operation is rolled back.
    void databaseFailureWritesNothing_data()
    {
        // clang-format off
        QTest::addColumn<QString>("button"); // empty for a grid click
        QTest::addColumn<QString>("sabotage");
        QTest::newRow("add") << "Cmd_Add"
                             << "CREATE TRIGGER t BEFORE INSERT ON TabellaRIAdettagli "
                                "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END";
        // The header of every row is written before the person: a failure on the person
        // must take the header back too.
        QTest::newRow("modify, failing on the person")
            << "Cmd_Mod"
            << "CREATE TRIGGER t BEFORE UPDATE OF TotaleOre ON TabellaRIAdettagli "
               "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END";
        QTest::newRow("delete") << "Cmd_DelNominativo"
                                << "CREATE TRIGGER t BEFORE DELETE ON TabellaRIAdettagli "
                                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END";
        // With the table under another name the read behind a grid click fails, without any write
        // being involved.
        QTest::newRow("grid click") << ""
                                    << "ALTER TABLE TabellaRIAdettagli RENAME TO Altrove";
        // clang-format on
    }

    void databaseFailureWritesNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, sabotage);
        RiaWindow ria;
        ria.open();
        ria.find<QComboBox>("Combo1")->setCurrentText(QStringLiteral("ENTE LOCALE"));
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");
        ria.addPerson(QStringLiteral("BIANCHI ANNA"), "08:00", "09:00");
        ria.clickRow(1);
        // Taken before the sabotage and before the header is changed, so it is the state the
        // register has to come back to.
        const QString before = ria.snapshot();
        if (sabotage.startsWith(QStringLiteral("CREATE TRIGGER")))
            test::createRefusingTrigger(ria.folder.db(), sabotage);
        else
            exec(ria.folder.db(), sabotage);

        // An unsaved header change gives the modify something to write on both rows. If it
        // survived the failure on the person, the snapshot would show it.
        ria.find<QComboBox>("Combo1")->setCurrentText(QStringLiteral("AUTONOMA"));
        if (button == QStringLiteral("Cmd_DelNominativo"))
            ria.folder.dialogs.answerOk(); // the confirmation
        // Answers are used in the order they are queued, so for a delete the confirmation has to
        // come before this one.
        ria.folder.dialogs.answerOk();     // the failure
        if (button.isEmpty())
            ria.clickRow(0);
        else
            ria.click(button.toLatin1().constData());

        const auto& failure = ria.folder.dialogs.last();
        QVERIFY2(failure.text.startsWith(QStringLiteral("Il registro ha rifiutato l'operazione")),
                 qPrintable(failure.text));
        QCOMPARE(failure.icon, Dialogs::Icon::None);
        QVERIFY(ria.window && ria.window->isVisible());
        // After the grid click case the table no longer has its name, so a snapshot cannot be
        // read.
        if (!button.isEmpty())
            QCOMPARE(ria.snapshot(), before);
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    void loadFailureIsShownAndTheWindowStays()
    {
        RiaWindow ria;
        // Done before open(), so the failure hits the first load and not a later action.
        ria.folder.removeRegister();
        ria.folder.dialogs.answerOk();
        ria.open();
        QCOMPARE(ria.folder.dialogs.shown().size(), 1);
        QCOMPARE(ria.folder.dialogs.last().icon, Dialogs::Icon::None);
        QVERIFY(ria.window->isVisible());
        QVERIFY(ria.text("Text_IDria").isEmpty()); // the rest of the load was skipped

        // The buttons cannot write anywhere, and say so rather than fail silently.
        ria.set("Text_NumeroRIA", QStringLiteral("1"));
        // The skipped load left these boxes empty, and an add without a RIA number returns
        // silently. Filling them takes the add as far as the register, where it has to report the
        // trouble.
        ria.set("Text_IDria", QStringLiteral("1"));
        ria.folder.dialogs.answerOk();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");
        QVERIFY(ria.folder.dialogs.last().text.contains(QStringLiteral("registro")));
        ria.click("Cmd_Exit");
        // Leaving must still work without a register, otherwise the quarterly window would stay
        // disabled.
        QVERIFY(ria.quarterly->isEnabled());
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    void closingEnablesTheQuarterlyWindow_data()
    {
        // clang-format off
        QTest::addColumn<bool>("exitButton");
        QTest::newRow("Exit button") << true;
        QTest::newRow("close box") << false;
        // clang-format on
    }

    // Both ways out have to end in the same state, so the enabling cannot depend on the button
    // alone.
    void closingEnablesTheQuarterlyWindow()
    {
        QFETCH(bool, exitButton);
        RiaWindow ria;
        ria.open();
        QVERIFY(!ria.quarterly->isEnabled());
        if (exitButton)
            ria.click("Cmd_Exit");
        else
            QVERIFY(ria.window->close());
        QVERIFY(ria.quarterly->isEnabled());
        // The quarterly window is enabled at once, but the deletion may wait for the event loop.
        // The macro keeps processing events until the QPointer turns null or the time runs out.
        QTRY_VERIFY(!ria.window); // deleted on close, with its connection
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    // Another computer changed or deleted the volunteer's row after this window loaded it:
    // a modify or delete here is refused and the other's work stays.
    void rowChangedElsewhereIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("otherWrites");
        QTest::addColumn<QString>("said");
        // The message must use the name this window loaded, not the new one, because that is the
        // person the user sees here.
        QTest::newRow("modified there, modify here")
            << "Cmd_Mod" << "UPDATE TabellaRIAdettagli SET CognomeNome = 'VERDI LUCA'"
            << "un altro computer ha modificato la riga di ROSSI MARIO";
        // A change to the end time alone is enough to stop the delete, even though the name still
        // matches.
        QTest::newRow("modified there, delete here")
            << "Cmd_DelNominativo" << "UPDATE TabellaRIAdettagli SET OraFine = '15:00'"
            << "un altro computer ha modificato la riga di ROSSI MARIO";
        QTest::newRow("deleted there, modify here")
            << "Cmd_Mod" << "DELETE FROM TabellaRIAdettagli"
            << "un altro computer ha eliminato la riga di ROSSI MARIO";
    }

    // The order matters: the row is selected here, then changed through a second connection, and
    // only then is the button pressed, so the window works from values that are out of date.
    void rowChangedElsewhereIsNotOverwritten()
    {
        QFETCH(QString, button);
        QFETCH(QString, otherWrites);
        QFETCH(QString, said);
        RiaWindow ria;
        ria.open();
        ria.addPerson(QStringLiteral("ROSSI MARIO"), "08:00", "14:00");
        ria.clickRow(0);
        QStringList before;
        {
            // The inner block ends the second connection and its query before the button is
            // clicked, so neither can hold the database when this window tries to write.
            const auto other = RegisterConnection::open(ria.folder.registerAddress());
            exec(other->database(), otherWrites);
            // Read after the other's write, so the list holds the other's work, which is what has
            // to survive.
            QSqlQuery rows = exec(other->database(), "SELECT CognomeNome, OraFine FROM TabellaRIAdettagli");
            while (rows.next())
                before << rows.value(0).toString() + " " + rows.value(1).toString();
        }
        // Gives the modify a change of its own, so a wrong overwrite would be visible in the end
        // time.
        ria.set("Text_OraFine", QStringLiteral("16:00"));
        // A delete asks for confirmation first and finds the conflict afterwards, so it needs two
        // answers where a modify needs one.
        if (button == QStringLiteral("Cmd_DelNominativo"))
            ria.folder.dialogs.answerOk(); // the confirmation
        ria.folder.dialogs.answerOk();     // the refusal
        ria.click(button.toLatin1().constData());
        QVERIFY2(ria.folder.dialogs.last().text.contains(said), qPrintable(ria.folder.dialogs.last().text));
        QStringList after;
        QSqlQuery rows = exec(ria.folder.db(), "SELECT CognomeNome, OraFine FROM TabellaRIAdettagli");
        while (rows.next())
            after << rows.value(0).toString() + " " + rows.value(1).toString();
        // When the row was deleted elsewhere both lists are empty, which also shows that the
        // modify did not bring it back.
        QCOMPARE(after, before);
        VERIFY_DIALOGS(ria.folder.dialogs);
    }

    void closingAfterTheQuarterlyWindowIsGone()
    {
        RiaWindow ria;
        ria.open();
        // The details window has to outlive the quarterly one, so it cannot be its child, and
        // closing it must not reach for a widget that no longer exists.
        ria.quarterly.reset();
        QVERIFY(ria.window->close());
        VERIFY_DIALOGS(ria.folder.dialogs);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file, and without it the meta-object code
// would be missing at link time.
QTEST_MAIN(FormDettagliRIATest)
#include "FormDettagliRIATest.moc"
