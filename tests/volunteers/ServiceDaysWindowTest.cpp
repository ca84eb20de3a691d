/*
 * Drives the volunteers window through mouse clicks and checks what it then shows. Before each
 * test, init() fills a new register with one enrolled person, rows linked to that person or left
 * unlinked, and then opens and loads the form. Each test picks grid row 0 and reads the label or
 * the preview window that results. cleanup() checks the scripted dialogs, deletes the windows and
 * drops the folder, so that no test sees another's rows.
 */
#include "data/engine/Sql.h"
#include "data/tables/VolunteerRegister.h"
#include "report/ReportPreviewWindow.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"
#include "volunteers/FormVolontari.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

// The register window's days of service of the person chosen (today is 16/12/2026 in the
// tests), and the participation certificate asked from it.
class ServiceDaysWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> folder_;
    // Set anew by each init(); its release is left to deleteTopLevelWindows() in cleanup().
    FormVolontari* form_ = nullptr;

    // Adds one service row from 08:00 to 12:00 of a single day. DataAgg gets the ISO form, while
    // DataIniz and DataFine get dd/MM/yyyy text. A null `person` leaves IDvolontario NULL, so only
    // the name ties the row to somebody.
    void row(const QString& name, const QDate& day, const QVariant& person)
    {
        exec(folder_->db(),
             "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, CognomeNome, "
             "DataIniz, OraIniz, DataFine, OraFine, IDvolontario) "
             "VALUES (1, 1, ?, '9', ?, ?, '08:00', ?, '12:00', ?)",
             {day.toString(Qt::ISODate), name, day.toString("dd/MM/yyyy"),
              day.toString("dd/MM/yyyy"), person});
    }
    void chooseRow(int row) const
    {
        // visualRect() answers in viewport coordinates, so the click must go to the viewport and
        // not to the table itself.
        auto* grid = form_->findChild<QTableView*>("Grid_Volontari");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }
    // Nothing hands the test the window that the click opens, so it is looked up among the
    // application's top-level widgets; null when no such preview is visible.
    static report::ReportPreviewWindow* preview()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<report::ReportPreviewWindow*>(widget);
                window && window->isVisible() && window->objectName() == "Attestato1")
                return window;
        return nullptr;
    }

private slots:
    void init()
    {
        folder_ = std::make_unique<TestFolder>();
        VolunteerFacts facts;
        facts.surname = QStringLiteral("Rossi");
        facts.name = QStringLiteral("Mario");
        facts.serviceBegan = QDate(2026, 1, 1);
        const qint64 rossi = VolunteerRegister::enrol(folder_->db(), facts);
        for (int day = 1; day <= 3; ++day)
            row(QStringLiteral("Rossi Mario"), QDate(2026, 12, day), rossi);
        // Not linked yet, of the same name: the same person's day.
        row(QStringLiteral("ROSSI  MARIO"), QDate(2026, 12, 10), QVariant());
        // Another person's day, right after Rossi's unlinked 10th: counted by mistake, it would
        // turn the expected 4 days into 5.
        row(QStringLiteral("Bianchi Anna"), QDate(2026, 12, 11), QVariant());
        form_ = new FormVolontari(folder_->context);
        form_->show();
        // The rows are already in the register when the form loads.
        form_->load();
    }
    void cleanup()
    {
        VERIFY_DIALOGS(folder_->dialogs);
        // The form was built on the folder's context, so the windows go before the folder.
        deleteTopLevelWindows();
        folder_.reset();
    }

    void theChosenPersonsDaysOfTheYear()
    {
        auto* days = form_->findChild<QLabel*>("Label_GiorniServizio");
        QVERIFY(days->text().isEmpty());
        chooseRow(0);
        // The four days are 1, 2 and 3 December, linked, plus the unlinked 10th; the run of 3
        // stops at the 3rd because the 4th has no row.
        QCOMPARE(days->text(),
                 QStringLiteral("Nel 2026: 4 giorni di servizio, 3 consecutivi dal 01/12/2026"));
        QVERIFY(days->toolTip().startsWith(QStringLiteral(
            "Il periodo consecutivo più lungo: 3 giorni, dal 01/12/2026 al 03/12/2026.")));
        // Read whole in its place.
        QVERIFY(days->fontMetrics().horizontalAdvance(days->text()) <= days->width());
        QTest::mouseClick(form_->findChild<QPushButton*>("Com_Nuovo"), Qt::LeftButton);
        QVERIFY(days->text().isEmpty());
    }

    void certificateOfTheChosenPerson()
    {
        ScriptedDialogs& dialogs = folder_->dialogs;
        auto* certificate = form_->findChild<QPushButton*>("Com_Attestato");
        // The answer is queued before the click, since the dialog asks for it while the click is
        // being handled.
        dialogs.answerOk();
        QTest::mouseClick(certificate, Qt::LeftButton);
        QCOMPARE(dialogs.last().text,
                 QStringLiteral("Scegliere prima nell'elenco il volontario dell'attestato."));
        chooseRow(0);
        // The two answers are used in this order, first day and then last day. Starting from the
        // 2nd leaves out 1 December, which proves that the range is applied.
        dialogs.type(QStringLiteral("02/12/2026"));
        dialogs.type(QStringLiteral("31/12/2026"));
        QTest::mouseClick(certificate, Qt::LeftButton);
        report::ReportPreviewWindow* window = preview();
        QVERIFY(window);
        QCOMPARE(window->layout().field("Attestazione", "Volontario").caption,
                 QStringLiteral("Rossi Mario"));
        // The days of the dates asked, the linked and the unlinked rows of the name alike.
        QStringList listed;
        // Each day of the certificate has its own section, whose first control carries the date.
        for (const report::ReportSection& section : window->layout().sections)
            if (section.name.startsWith(QStringLiteral("Giorno")))
                listed << section.controls.at(0).caption;
        QCOMPARE(listed, (QStringList{"02/12/2026", "03/12/2026", "10/12/2026"}));
    }
};

QTEST_MAIN(ServiceDaysWindowTest)
#include "ServiceDaysWindowTest.moc"
