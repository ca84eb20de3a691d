// The "Storico modifiche" window along the path a person takes: a RIA changed in the quarterly
// window, then its history asked for from there; the loaded period's; some days typed, a wrong
// one refused naming its box.
#include "QuarterFixture.h"
#include "data/engine/JournalTables.h"
#include "quarter/FormStorico.h"
#include "support/TopLevelWindows.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace brevandia;
using Fixture = test::QuarterFixture;

namespace {

// The visibility test passes over a history window that was closed but not yet deleted. Null when
// none is open, which callers check before use.
FormStorico* historyWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<FormStorico*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// A missing control ends the whole run through qFatal(), so callers use the result without a null
// check.
template <class T> T* control(FormStorico* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The "Modifica" column, newest first.
QStringList changes(FormStorico* window)
{
    auto* grid = control<QTableWidget>(window, "Lista_Storico");
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, 3)->text();
    return texts;
}

QString outcome(FormStorico* window)
{
    return control<QLabel>(window, "Label_Esito")->text();
}

} // namespace

class HistoryWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, failed ones too, so that historyWindow(), which takes the
    // first visible window, does not find one left by an earlier test.
    void cleanup() { test::deleteTopLevelWindows(); }

    void historyOfTheSelectedRiaAndOfThePeriod()
    {
        Fixture f;
        const qint64 period = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.seedRia("2025", 1, "21/2025", "2025-02-05", 3);
        f.seedRia("2025", 2, "40/2025", "2025-04-05", 1); // another period's
        // Amounts are seeded in cents: 123450 is read back below as 1.234,50.
        f.seedExpense("2025", period, 1, "2025-02-10", "Carburante", 123450);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        f.clickRow("MSFlexGrid1", 0);
        f.text("Text_Ore")->selectAll();
        QTest::keyClicks(f.text("Text_Ore"), "8,5");
        f.click("Com_ModRIA");
        // Selected again after the change, as the history opens on the RIA chosen in this window.
        f.clickRow("MSFlexGrid1", 0);
        f.click("Com_Storico");

        FormStorico* history = historyWindow();
        QVERIFY(history);
        QCOMPARE(history->windowTitle(), QStringLiteral("Storico modifiche"));
        QVERIFY(control<QRadioButton>(history, "Opt_RIA")->isChecked());
        QCOMPARE(control<QRadioButton>(history, "Opt_RIA")->text(),
                 QStringLiteral("RIA selezionata: 21/2025 del 05/02/2025"));
        // Seeding wrote the lower entry, the click on Com_ModRIA the upper. The hours typed as 8,5
        // are shown with two decimals.
        QCOMPARE(changes(history),
                 (QStringList{"RIA 21/2025: ore 3,00 → 8,50",
                              "RIA aggiunta: numero 21/2025, data 05/02/2025, ore 3,00, anno "
                              "2025, periodo 1"}));
        QCOMPARE(outcome(history), QStringLiteral("2 modifiche, dalla più recente."));
        auto* grid = control<QTableWidget>(history, "Lista_Storico");
        QCOMPARE(grid->item(0, 1)->text(), JournalTables::computerName());
        // The first ten characters are the day as dd/MM/yyyy; the rest of the cell is not
        // compared.
        QCOMPARE(grid->item(0, 0)->text().left(10),
                 QDate::currentDate().toString("dd/MM/yyyy"));

        // The period's: its RIA and item, not the other period's RIA.
        auto* periodOption = control<QRadioButton>(history, "Opt_Periodo");
        // A radio button takes clicks on its mark and text, and the middle of a wide one may lie
        // beyond them, so the click goes 8 pixels from the left edge.
        QTest::mouseClick(periodOption, Qt::LeftButton, {}, QPoint(8, periodOption->height() / 2));
        QVERIFY(periodOption->isChecked());
        QTest::mouseClick(control<QPushButton>(history, "Com_Mostra"), Qt::LeftButton);
        QStringList shown = changes(history);
        // What precedes the first colon is kept: "RIA 21/2025: ore 3,00 → 8,50" becomes "RIA
        // 21/2025".
        for (QString& line : shown)
            line = line.section(QChar(':'), 0, 0);
        // The seeding order reversed, with the change of hours on top. A second "RIA aggiunta"
        // would mean that 40/2025, filed under period 2, had slipped in.
        QCOMPARE(shown, (QStringList{"RIA 21/2025", "Voce di spesa aggiunta", "RIA aggiunta",
                                     "Periodo aggiunto"}));
        QVERIFY(changes(history).at(1).contains("importo 1.234,50"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    void daysTypedAndAWrongDayRefused()
    {
        Fixture f;
        f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.open();
        // No year or period has been picked, so the history opens without a period or RIA to
        // offer.
        f.click("Com_Storico");
        FormStorico* history = historyWindow();
        QVERIFY(history);
        // Nothing loaded: the days, from the first change to the last.
        QVERIFY(!control<QRadioButton>(history, "Opt_Periodo")->isEnabled());
        QVERIFY(!control<QRadioButton>(history, "Opt_RIA")->isEnabled());
        QVERIFY(control<QRadioButton>(history, "Opt_Giorni")->isChecked());
        QCOMPARE(changes(history).size(), 2); // the association's name and the period
        QVERIFY(changes(history).first().startsWith("Periodo aggiunto: periodo 1 Trimestre"));

        auto* from = control<QLineEdit>(history, "Text_Dal");
        from->selectAll();
        // Well formed but not in the calendar: February has no 31st.
        QTest::keyClicks(from, "31/02/2025");
        // The answer is given before Enter, because the refusal comes up while the key is being
        // handled.
        f.folder.dialogs.answerOk();
        QTest::keyClick(from, Qt::Key_Return);
        QVERIFY(f.folder.dialogs.last().text.startsWith(
            "La data \"Dal giorno\" non è valida: \"31/02/2025\""));
        QCOMPARE(changes(history).size(), 2); // what was shown stays

        from->selectAll();
        // Entries bear today's date, so a first day of tomorrow leaves none to show.
        QTest::keyClicks(from, QDate::currentDate().addDays(1).toString("dd/MM/yyyy"));
        auto* to = control<QLineEdit>(history, "Text_Al");
        // An empty last day is accepted: Enter runs the search and the two rows go.
        to->clear();
        QTest::keyClick(to, Qt::Key_Return);
        QVERIFY(changes(history).isEmpty());
        QCOMPARE(outcome(history), QStringLiteral("Nessuna modifica registrata."));
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

QTEST_MAIN(HistoryWindowTest)
#include "HistoryWindowTest.moc"
