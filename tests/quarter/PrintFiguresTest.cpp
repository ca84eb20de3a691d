// The statement asks the municipality for money: every figure on both pages comes from the
// register at the moment of printing, for the period the window has loaded, whatever the
// boxes show and whatever was done in other windows since.
#include "QuarterFixture.h"

#include "report/ReportPreviewWindow.h"
#include "ria/FormDettagliRIA.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementInputs.h"
#include "statement/StatementRows.h"
#include "statement/PdfText.h"

#include <QAction>
#include <QApplication>

using namespace brevandia;
using Fixture = test::QuarterFixture;
using report::ReportPreviewWindow;

namespace {

ReportPreviewWindow* preview(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ReportPreviewWindow*>(widget);
            window && window->isVisible() && window->objectName() == name)
            return window;
    return nullptr;
}

QString page1(const char* field)
{
    const ReportPreviewWindow* window = preview(QStringLiteral("StampaPag1Trimestre"));
    return window ? window->layout().field("Section2", field).caption : QStringLiteral("<none>");
}

QString page2(const char* field)
{
    const ReportPreviewWindow* window = preview(QStringLiteral("StampaPag2Trimestre"));
    return window ? window->layout().field("Section2", field).caption : QStringLiteral("<none>");
}

// What the command-line statement prints for the same period: the other caller of the same
// code.
QStringList adminFigures(Fixture& f, const QString& year, const QString& label)
{
    const std::optional<StatementRequest> request =
        statementRequestFromRegister(f.db(), year, label);
    if (!request)
        return {};
    const StatementInputs inputs = readStatementInputs(
        f.folder.path(), ConnectionSettings::read(f.folder.path()), f.db(), *request);
    return {inputs.declaredCosts, inputs.reimbursable, inputs.expenses.total.text()};
}

} // namespace

class PrintFiguresTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QList<QPointer<QWidget>> pages;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreviewWindow*>(widget))
                pages << widget;
        for (const QPointer<QWidget>& page : pages)
            delete page.data();
    }

    // Two volunteers added in the details window, the window closed, print: page 1 asks for
    // what the register holds, and the window's total says the same.
    void volunteersAddedInDetailsArePrinted()
    {
        Fixture f;
        const qint64 period = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        const qint64 ria = f.seedRia("2026", 1, "21", "2026-02-05", 6);
        f.seedDetail(ria, period, "2026-02-05", 10000);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("100,00"));
        f.clickRow("MSFlexGrid1", 0);
        f.click("Com_DettagliRIA");
        auto* details = f.folder.windows.find<FormDettagliRIA>();
        QVERIFY(details);
        const auto type = [details](const char* name, const QString& text) {
            QLineEdit* box = details->findChild<QLineEdit*>(QLatin1String(name));
            box->clear();
            QTest::keyClicks(box, text);
        };
        for (const auto& [name, start, end] : {std::tuple{"ROSSI MARIO", "8:00", "14:00"},
                                               std::tuple{"BIANCHI ANNA", "8:00", "11:00"}}) {
            type("Text_CognomeNome", QString::fromLatin1(name));
            type("Text_OraIniz", QString::fromLatin1(start));
            type("Text_OraFine", QString::fromLatin1(end));
            QTest::mouseClick(details->findChild<QToolButton*>("Cmd_Add"), Qt::LeftButton);
        }
        QPointer<FormDettagliRIA> alive(details);
        QTest::mouseClick(details->findChild<QToolButton*>("Cmd_Exit"), Qt::LeftButton);
        QTRY_VERIFY(!alive);

        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("160,00"));
        f.click("Com_Stampa");
        QCOMPARE(page1("Label_QuotaRimborsabile"), QStringLiteral("160,00"));
        QCOMPARE(page1("Label_CostiSostenuti"), QStringLiteral("0,00"));
        QCOMPARE(adminFigures(f, "2026", "1 Trimestre"),
                 (QStringList{"0,00", "160,00", "0,00"}));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A year typed after loading a period: the window says which period it would print and
    // prints it whole, or nothing; never page 1 of one year and page 2 of another.
    void anotherYearTypedAfterLoading_data()
    {
        QTest::addColumn<bool>("printLoaded");
        QTest::newRow("OK prints the loaded period") << true;
        QTest::newRow("Annulla prints nothing") << false;
    }

    void anotherYearTypedAfterLoading()
    {
        QFETCH(bool, printLoaded);
        Fixture f;
        const qint64 loaded = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo 2026");
        f.seedExpense("2026", loaded, 1, "2026-02-01", "Affitto", 30000);
        const qint64 other = f.seedPeriod("2025", "1 Trimestre", "2025-03-31", "Primo 2025");
        f.seedExpense("2025", other, 1, "2025-02-01", "Affitto", 99900);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        f.combo("Combo1")->lineEdit()->selectAll();
        QTest::keyClicks(f.combo("Combo1")->lineEdit(), QStringLiteral("2025"));
        QCOMPARE(f.combo("Combo1")->currentText(), QStringLiteral("2025"));

        f.folder.dialogs.answer(printLoaded ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        f.click("Com_Stampa");
        const QString question = f.folder.dialogs.last().text;
        QVERIFY2(question.contains(QStringLiteral("(1 Trimestre 2025)")) &&
                     question.contains(QStringLiteral("del periodo caricato: 1 Trimestre 2026")),
                 qPrintable(question));
        if (printLoaded) {
            QCOMPARE(page1("Label_Anno"), QStringLiteral("2026"));
            QCOMPARE(page2("Label_Anno"), QStringLiteral("2026"));
            QCOMPARE(page1("Label_CostiSostenuti"), QStringLiteral("300,00"));
            QCOMPARE(page2("Label_TotRimborso"), QStringLiteral("300,00"));
        } else {
            QVERIFY(!preview(QStringLiteral("StampaPag1Trimestre")));
            QVERIFY(!preview(QStringLiteral("StampaPag2Trimestre")));
        }
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // A label with no row chosen after a loaded period, then added: its totals are its own
    // (nothing yet), on the window and on both pages.
    void newPeriodAfterALoadedOne()
    {
        Fixture f;
        const qint64 first = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        const qint64 ria = f.seedRia("2026", 1, "21", "2026-02-05", 6);
        f.seedDetail(ria, first, "2026-02-05", 4000);
        f.seedExpense("2026", first, 1, "2026-02-01", "Affitto", 30000);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("40,00"));
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("300,00"));

        f.pick("Combo2", "2 Trimestre");
        QCOMPARE(f.textOf("Text_Contributo"), QString());
        QCOMPARE(f.textOf("Text_TotaleImporto"), QString());
        f.click("Com_AddTrim");
        QCOMPARE(f.textOf("Text_Contributo"), QStringLiteral("0,00"));
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("0,00"));
        f.click("Com_Stampa");
        QCOMPARE(page1("Label_QuotaRimborsabile"), QStringLiteral("0,00"));
        QCOMPARE(page1("Label_CostiSostenuti"), QStringLiteral("0,00"));
        QCOMPARE(page2("Label_TotRimborso"), QStringLiteral("0,00"));
        QCOMPARE(page2("Label_A2"), QStringLiteral("0"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Written by another computer or window since the lists were loaded: the print still
    // reads the register, not the boxes.
    void staleBoxesDoNotPrint()
    {
        Fixture f;
        const qint64 period = f.seedPeriod("2026", "4 Trimestre", "2026-12-16", "Quarto");
        f.open();
        f.pick("Combo2", "4 Trimestre");
        QCOMPARE(f.textOf("Text_TotaleImporto"), QStringLiteral("0,00"));
        f.seedExpense("2026", period, 4, "2026-11-02", "Affitto", 12345);
        f.click("Com_Stampa");
        QCOMPARE(page1("Label_CostiSostenuti"), QStringLiteral("123,45"));
        QCOMPARE(page2("Label_TotRimborso"), QStringLiteral("123,45"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // The preview stays open while an item is typed in the quarterly window (closed after, or
    // not): "Stampa rendiconto" in the preview prints what the register holds then, and the
    // preview shows it too.
    void printFromAnOpenPreviewAfterAnItemAdded_data()
    {
        QTest::addColumn<bool>("closeQuarterlyWindow");
        QTest::newRow("quarterly window open") << false;
        QTest::newRow("quarterly window closed") << true;
    }

    void printFromAnOpenPreviewAfterAnItemAdded()
    {
        QFETCH(bool, closeQuarterlyWindow);
        Fixture f;
        f.seedCategory("CodiceA2", "Affitto sede", 120000);
        f.seedPeriod("2026", "4 Trimestre", "2026-12-16", "Quarto");
        f.open();
        f.pick("Combo2", "4 Trimestre");
        f.click("Com_Stampa");
        const QString before = page1("Label_CostiSostenuti");
        QVERIFY(!before.contains(QStringLiteral("123,45")));

        f.setText("Text_DataSpesa", "02/11/2026");
        f.pick("Combo3", "Affitto sede");
        QLineEdit* amount = f.text("Text_ImpSpesa");
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("123,45"));
        f.click("Com_AddSpesa");
        QCOMPARE(f.count("TabellaSpese"), 1);
        if (closeQuarterlyWindow)
            f.form->close();

        const QString printed = f.folder.file(QStringLiteral("stampa.pdf"));
        f.folder.dialogs.printToFile(printed);
        f.folder.dialogs.answerNo(); // not marked as sent
        QAction* print = preview(QStringLiteral("StampaPag1Trimestre"))
                             ->findChild<QAction*>(QStringLiteral("actionStampaDocumento"));
        QVERIFY(print);
        print->trigger();
        QCOMPARE(page1("Label_CostiSostenuti"), QStringLiteral("123,45"));
        QCOMPARE(page2("Label_TotRimborso"), QStringLiteral("123,45"));
        QString error;
        const test::PdfText text = test::readPdfText(printed, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!text.find(1, QStringLiteral("123,45")).isEmpty());
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Items whose category code feeds no row of page 2 are named, with their amount, before
    // the pages are shown.
    void itemsInNoRowAreNamed()
    {
        Fixture f;
        const qint64 period = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        f.seedExpense("2026", period, 1, "2026-02-01", "Affitto", 3000);
        exec(f.db(), "UPDATE TabellaSpese SET CodiceCategoria = 'A7'");
        f.seedExpense("2026", period, 1, "2026-02-02", "Affitto", 1200);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        f.folder.dialogs.answerOk();
        f.click("Com_Stampa");
        const QString shown = f.folder.dialogs.last().text;
        QVERIFY2(shown.contains(QStringLiteral("- codice \"A7\": euro 30,00")), qPrintable(shown));
        QCOMPARE(page2("Label_A2"), QStringLiteral("12,00"));
        QCOMPARE(page2("Label_TotRimborso"), QStringLiteral("42,00"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }

    // Every category the window lets a user make without a question feeds a row: the rows
    // of page 2 add up to its total.
    void pageTwoAddsUp()
    {
        Fixture f;
        f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        const QList<StatementRow>& rows = statementRows();
        for (const StatementRow& row : rows)
            f.seedCategory(row.code, QStringLiteral("Categoria ") + row.code, 0);
        f.open();
        f.pick("Combo2", "1 Trimestre");
        qint64 cents = 1001;
        for (const StatementRow& row : rows) {
            f.setText("Text_DataSpesa", QStringLiteral("10/02/2026"));
            f.pick("Combo3", QStringLiteral("Categoria ") + row.code);
            f.setText("Text_ImpSpesa", Amount::fromCents(cents).text());
            f.click("Com_AddSpesa");
            cents = cents * 3 + 7;
        }
        QCOMPARE(f.count("TabellaSpese"), rows.size());
        f.click("Com_Stampa");
        Amount sum;
        for (const StatementRow& row : rows)
            sum += *Amount::parse(page2(row.cell.toLatin1().constData()));
        QCOMPARE(sum.text(), page2("Label_TotRimborso"));
        QCOMPARE(page2("Label_TotRimborso"), f.textOf("Text_TotaleImporto"));
        VERIFY_DIALOGS(f.folder.dialogs);
    }
};

QTEST_MAIN(PrintFiguresTest)
#include "PrintFiguresTest.moc"
