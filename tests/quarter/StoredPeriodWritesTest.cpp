// RIAs, volunteers and expense items are written only under a stored period that the window
// has loaded, and each write acts on what the user sees: the category as typed, the row
// highlighted.
#include "QuarterFixture.h"

#include "platform/Dialogs.h"
#include "ria/FormDettagliRIA.h"

#include <QLabel>

using namespace brevandia;
using Fixture = test::QuarterFixture;

class StoredPeriodWritesTest : public QObject
{
    Q_OBJECT

private slots:
    // Adds with no stored period, or with another year typed since the period was loaded,
    // say what to do and write nothing.
    void writesNeedTheLoadedPeriod_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("periodStored");
        QTest::addColumn<QString>("message");
        const QString notStored = QStringLiteral("Il periodo 2 Trimestre 2026 non è ancora nel registro");
        const QString otherYear = QStringLiteral("L'anno o il periodo mostrati (2 Trimestre 2025)");
        QTest::newRow("RIA, period not stored") << "Com_AddRIA" << false << notStored;
        QTest::newRow("item, period not stored") << "Com_AddSpesa" << false << notStored;
        QTest::newRow("RIA, another year typed") << "Com_AddRIA" << true << otherYear;
        QTest::newRow("item, another year typed") << "Com_AddSpesa" << true << otherYear;
    }

    void writesNeedTheLoadedPeriod()
    {
        QFETCH(QString, button);
        QFETCH(bool, periodStored);
        QFETCH(QString, message);
        Fixture f;
        f.seedCategory("CodiceB1", "Carburante", 0);
        if (periodStored)
            f.seedPeriod("2026", "2 Trimestre", "2026-06-30", "Secondo");
        f.open();
        f.pick("Combo2", "2 Trimestre");
        if (periodStored) {
            f.combo("Combo1")->lineEdit()->selectAll();
            QTest::keyClicks(f.combo("Combo1")->lineEdit(), QStringLiteral("2025"));
        }
        QTest::keyClicks(f.text("Text_NumRIA"), QStringLiteral("14"));
        QTest::keyClicks(f.text("Text_Ore"), QStringLiteral("3"));
        f.pick("Combo3", "Carburante");
        f.setText("Text_ImpSpesa", QStringLiteral("10,00"));
        f.folder.dialogs.answerOk();
        f.click(button);
        QVERIFY2(f.folder.dialogs.last().text.contains(message),
                 qPrintable(f.folder.dialogs.last().text));
        QCOMPARE(f.count("TabellaRIA"), 0);
        QCOMPARE(f.count("TabellaSpese"), 0);
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Choosing a label with no row after a loaded period leaves no RIA to open details for.
    void detailsNeedAStoredPeriod()
    {
        Fixture f;
        f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        f.seedRia("2026", 1, "21", "2026-02-05", 3);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        f.clickRow("MSFlexGrid1", 0);
        QVERIFY(f.button("Com_DettagliRIA")->isEnabled());
        f.pick("Combo2", "3 Trimestre");
        QVERIFY(!f.button("Com_DettagliRIA")->isEnabled());
        QCOMPARE(f.textOf("Text_IDria"), QString());
        f.click("Com_DettagliRIA");
        QVERIFY(!f.folder.windows.find<FormDettagliRIA>());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // The category is the one the description names when the button is pressed, typed or
    // picked, Tab or no Tab: its code and annual expense go with it.
    void categoryIsTheDescriptionAsItStands_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantList>("stored"); // code, description, annual; empty: refused
        QTest::newRow("typed in small letters")
            << "assicurazione" << QVariantList{"CodiceA2", "Assicurazione", 120000};
        QTest::newRow("typed with blanks")
            << " Assicurazione " << QVariantList{"CodiceA2", "Assicurazione", 120000};
        QTest::newRow("no such category") << "Assicurazioni varie" << QVariantList{};
    }

    void categoryIsTheDescriptionAsItStands()
    {
        QFETCH(QString, typed);
        QFETCH(QVariantList, stored);
        Fixture f;
        f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        f.seedCategory("CodiceB1", "Carburante", 60000);
        f.seedCategory("CodiceA2", "Assicurazione", 120000);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        f.pick("Combo3", "Carburante"); // a pick first: its code must not stay
        QLineEdit* description = f.combo("Combo3")->lineEdit();
        description->selectAll();
        QTest::keyClicks(description, typed);
        f.setText("Text_DataSpesa", QStringLiteral("01/02/2026"));
        f.setText("Text_ImpSpesa", QStringLiteral("300,00"));
        if (stored.isEmpty())
            f.folder.dialogs.answerOk();
        f.click("Com_AddSpesa");
        if (stored.isEmpty()) {
            QVERIFY2(f.folder.dialogs.last().text.contains(QStringLiteral("\"Descrizione\"")),
                     qPrintable(f.folder.dialogs.last().text));
            QCOMPARE(f.count("TabellaSpese"), 0);
        } else {
            QCOMPARE(f.row("SELECT CodiceCategoria, DescrizioneCategoria, SpeseAnnue FROM "
                           "TabellaSpese"),
                     stored);
        }
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Arrow keys move the highlight: the fields show that row and the delete acts on it,
    // naming it.
    void keyboardHighlightIsTheRowActedOn()
    {
        Fixture f;
        const qint64 period = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        const qint64 newer = f.seedExpense("2026", period, 1, "2026-03-01", "Affitto", 30000);
        const qint64 older = f.seedExpense("2026", period, 1, "2026-01-15", "Carburante", 4550);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        f.clickRow("MSFlexGrid2", 0);
        QCOMPARE(f.textOf("Text_IDspesa"), QString::number(newer));
        QTest::keyClick(f.grid("MSFlexGrid2"), Qt::Key_Down);
        QCOMPARE(f.textOf("Text_IDspesa"), QString::number(older));
        QCOMPARE(f.combo("Combo3")->currentText(), QStringLiteral("Carburante"));

        f.folder.dialogs.answerOk();
        f.click("Com_DelSpesa");
        QCOMPARE(f.folder.dialogs.last().text,
                 QStringLiteral("Sicuro di voler eliminare questa voce di spesa? Carburante del "
                                "15/01/2026, euro 45,50\r Premi OK per confermare - Annulla per "
                                "uscire"));
        QCOMPARE(f.count("TabellaSpese", "ID = ?", {older}), 0);
        QCOMPARE(f.count("TabellaSpese", "ID = ?", {newer}), 1);

        // The RIA list answers the keyboard the same way.
        f.seedRia("2026", 1, "1", "2026-02-01", 2);
        const qint64 second = f.seedRia("2026", 1, "2", "2026-01-01", 3);
        f.pick("Combo2", "1 Trimestre");
        f.clickRow("MSFlexGrid1", 0);
        QTest::keyClick(f.grid("MSFlexGrid1"), Qt::Key_Down);
        QCOMPARE(f.textOf("Text_IDria"), QString::number(second));
        QCOMPARE(f.textOf("Text_NumRIA"), QStringLiteral("2"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Several RIAs or items of one day are typed in a row: the date stays after an add.
    void dateStaysAfterAnAdd()
    {
        Fixture f;
        f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        f.seedCategory("CodiceB1", "Carburante", 0);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        f.setText("Text_DataRIA", QStringLiteral("03/02/2026"));
        QTest::keyClicks(f.text("Text_NumRIA"), QStringLiteral("14"));
        f.click("Com_AddRIA");
        QCOMPARE(f.count("TabellaRIA"), 1);
        QCOMPARE(f.textOf("Text_DataRIA"), QStringLiteral("03/02/2026"));
        QCOMPARE(f.textOf("Text_NumRIA"), QString());

        f.setText("Text_DataSpesa", QStringLiteral("04/02/2026"));
        f.pick("Combo3", "Carburante");
        f.setText("Text_ImpSpesa", QStringLiteral("12,00"));
        f.click("Com_AddSpesa");
        QCOMPARE(f.count("TabellaSpese"), 1);
        QCOMPARE(f.textOf("Text_DataSpesa"), QStringLiteral("04/02/2026"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A button pressed with nothing to act on says what to select; adds and deletes of a
    // period say what they did, in a line of the window rather than a box to close.
    void theWindowSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("periodLoaded");
        QTest::addColumn<QString>("line");
        QTest::newRow("modify RIA") << "Com_ModRIA" << true << "Seleziona prima una RIA";
        QTest::newRow("delete RIA") << "Com_DelRIA" << true << "Seleziona prima una RIA";
        QTest::newRow("modify item") << "Com_ModSpesa" << true << "Seleziona prima una voce di spesa";
        QTest::newRow("delete item") << "Com_DelSpesa" << true << "Seleziona prima una voce di spesa";
        QTest::newRow("add RIA without number") << "Com_AddRIA" << true << "numero della RIA";
        QTest::newRow("add item without category") << "Com_AddSpesa" << true << "categoria";
        QTest::newRow("modify period") << "Com_ModTrim" << false << "Scegli prima l'anno e un periodo";
        QTest::newRow("delete period") << "Com_DelTrim" << false << "Scegli prima l'anno e un periodo";
        QTest::newRow("add period") << "Com_AddTrim" << true << "Periodo aggiunto al registro: 3 Trimestre 2026.";
    }

    void theWindowSaysWhatHappened()
    {
        QFETCH(QString, button);
        QFETCH(bool, periodLoaded);
        QFETCH(QString, line);
        Fixture f;
        f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        f.open();
        if (periodLoaded)
            f.pick("Combo2", button == "Com_AddTrim" ? "3 Trimestre" : "1 Trimestre");
        f.click(button);
        const QString shown = f.get<QLabel>("Label_Esito")->text();
        QVERIFY2(shown.contains(line), qPrintable(shown));
        QCOMPARE(f.count("TabellaRend"), button == "Com_AddTrim" ? 2 : 1);
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

QTEST_MAIN(StoredPeriodWritesTest)
#include "StoredPeriodWritesTest.moc"
