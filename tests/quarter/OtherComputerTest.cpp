// The quarterly window when another computer works on the same register: a modify or delete
// of a row that the other changed or removed since this window loaded it is refused with a
// message saying so, and the other's work stays.
#include "QuarterFixture.h"

#include "data/engine/RegisterConnection.h"

using namespace brevandia;
using Fixture = test::QuarterFixture;

// One test writes to the register behind the window's back and the other writes only through the
// window. Together they fix what counts as a conflict: a change made elsewhere since loading, not
// just any change.
class OtherComputerTest : public QObject
{
    Q_OBJECT

private slots:
    // A refused delete is tested as well as a refused modify, because a delete would wipe out the
    // other's work just as surely.
    void writesOverRowsChangedElsewhereAreRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("otherWrites"); // what the other computer runs meanwhile
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("check");       // a query whose answer must stay "loro"
        QTest::newRow("RIA modified there, modify here")
            << "Com_ModRIA" << "UPDATE TabellaRIA SET NumRIA = 'loro'"
            << "un altro computer ha modificato la RIA 7" << "SELECT NumRIA FROM TabellaRIA";
        QTest::newRow("RIA modified there, delete here")
            << "Com_DelRIA" << "UPDATE TabellaRIA SET NumRIA = 'loro'"
            << "un altro computer ha modificato la RIA 7" << "SELECT NumRIA FROM TabellaRIA";
        // With the row gone there is no field left to read, so the query itself yields "loro"
        // while the table is empty. A modify that put the row back would make it return nothing.
        QTest::newRow("RIA deleted there, modify here")
            << "Com_ModRIA" << "DELETE FROM TabellaRIA"
            << "un altro computer ha eliminato la RIA 7"
            << "SELECT 'loro' WHERE NOT EXISTS (SELECT 1 FROM TabellaRIA)";
        QTest::newRow("item modified there, modify here")
            << "Com_ModSpesa" << "UPDATE TabellaSpese SET PezzeGiustSpese = 'loro'"
            << "un altro computer ha modificato la voce di spesa" << "SELECT PezzeGiustSpese FROM TabellaSpese";
        QTest::newRow("item modified there, delete here")
            << "Com_DelSpesa" << "UPDATE TabellaSpese SET PezzeGiustSpese = 'loro'"
            << "un altro computer ha modificato la voce di spesa" << "SELECT PezzeGiustSpese FROM TabellaSpese";
        QTest::newRow("period modified there, modify here")
            << "Com_ModTrim" << "UPDATE TabellaRend SET Descrizione = 'loro'"
            << "un altro computer ha modificato il periodo 1 Trimestre 2025" << "SELECT Descrizione FROM TabellaRend";
        QTest::newRow("period modified there, delete here")
            << "Com_DelTrim" << "UPDATE TabellaRend SET Descrizione = 'loro'"
            << "un altro computer ha modificato il periodo 1 Trimestre 2025" << "SELECT Descrizione FROM TabellaRend";
    }

    void writesOverRowsChangedElsewhereAreRefused()
    {
        QFETCH(QString, button);
        QFETCH(QString, otherWrites);
        QFETCH(QString, said);
        QFETCH(QString, check);
        Fixture f;
        const qint64 period = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.seedRia("2025", 1, "7", "2025-02-10", 5);
        f.seedCategory("CodiceA2", "Carburante", 120000);
        f.seedExpense("2025", period, 1, "2025-01-10", "Carburante", 1000);
        f.open();
        // The window opens on 2026, and picking the label loads the period of the year shown, so
        // 2025 has to be typed first.
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        // Both rows are selected before the other computer writes, so the window holds the RIA and
        // the item as they were before the change.
        f.clickRow("MSFlexGrid1", 0);
        f.clickRow("MSFlexGrid2", 0);
        // All three fields are filled so that one body serves every button. A modify that got
        // through would leave "nostra" where the check expects "loro".
        f.setText("Text_NumRIA", "nostra");
        f.memo("Text_PezzeGiustSpese")->setPlainText("nostra");
        f.memo("Text_Descrizione")->setPlainText("nostra");

        // The other computer, on a connection of its own.
        {
            const auto other = RegisterConnection::open(f.folder.registerAddress());
            exec(other->database(), otherWrites);
        }
        // A delete uses two answers, one for its question and one for the refusal, while a modify
        // uses only the second. They are queued first because the dialogs come up during the
        // click.
        if (button.startsWith("Com_Del"))
            f.folder.dialogs.answerOk(); // the question before a delete
        f.folder.dialogs.answerOk();
        f.click(button);
        QVERIFY2(f.folder.dialogs.last().text.contains(said), qPrintable(f.folder.dialogs.last().text));
        QVERIFY(f.folder.dialogs.last().text.contains("nulla è stato registrato"));
        QCOMPARE(f.row(check), QVariantList{QStringLiteral("loro")});
        QVERIFY(f.form->isVisible());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Rows this window changed itself stay its own: a second modify goes through.
    void ownChangesAreNoConflict()
    {
        Fixture f;
        const qint64 period = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo");
        f.seedRia("2025", 1, "7", "2025-02-10", 5);
        f.seedCategory("CodiceA2", "Carburante", 120000);
        f.seedExpense("2025", period, 1, "2025-01-10", "Carburante", 1000);
        f.open();
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        f.clickRow("MSFlexGrid2", 0);
        for (const char* amount : {"20", "30"}) {
            f.setText("Text_ImpSpesa", amount);
            f.click("Com_ModSpesa");
            // The item is selected again after each modify, ready for the next pass.
            f.clickRow("MSFlexGrid2", 0);
        }
        // The amount is kept in hundredths: "30" is stored as 3000. A second modify taken for a
        // conflict would leave 2000 from the first pass.
        QCOMPARE(f.row("SELECT ImportoSpesa FROM TabellaSpese"), QVariantList{3000});
        // The period is not picked again between the passes, so the second modify has to accept
        // the row as the first one left it. The one answer queued per pass is for the notice of
        // success.
        for (const char* description : {"uno", "due"}) {
            f.memo("Text_Descrizione")->setPlainText(description);
            f.folder.dialogs.answerOk();
            f.click("Com_ModTrim");
        }
        QCOMPARE(f.row("SELECT Descrizione FROM TabellaRend"), QVariantList{QStringLiteral("due")});
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

// The window needs the application object that QTEST_MAIN creates. The .moc include below is
// needed because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(OtherComputerTest)
#include "OtherComputerTest.moc"
