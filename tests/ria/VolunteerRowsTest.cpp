#include "../quarter/QuarterFixture.h"
#include "../statement/PdfText.h"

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
    QPointer<FormDettagliRIA> details_;
    qint64 periodId_ = 0;
    qint64 riaId_ = 0;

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
        if (QAbstractItemView* list = box("Text_CognomeNome")->completer()->popup(); list->isVisible())
            QTest::keyClick(list, Qt::Key_Escape);
        QTest::keyClick(box("Text_CognomeNome"), Qt::Key_Tab);
        box("Text_OraIniz")->setFocus();
        QTest::keyClicks(box("Text_OraIniz"), QStringLiteral("08:00"));
        QTest::keyClick(box("Text_OraIniz"), Qt::Key_Tab);
        box("Text_OraFine")->setFocus();
        QTest::keyClicks(box("Text_OraFine"), QStringLiteral("14:00"));
        QTest::mouseClick(details_->findChild<QToolButton*>(QStringLiteral("Cmd_Add")),
                          Qt::LeftButton);
    }
    qint64 rowsOfRia() const
    {
        return fixture_->count("TabellaRIAdettagli", "IDria = ?", {riaId_});
    }
    // Earlier service: one row a day from `first`, `count` days.
    void seedDays(const QDate& first, int count) const
    {
        const qint64 earlier = fixture_->seedRia("2026", 2, "1", first.toString(Qt::ISODate), 8);
        for (int i = 0; i < count; ++i)
            exec(fixture_->db(),
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, CognomeNome, "
                 "DataIniz, OraIniz, DataFine, OraFine, TotaleOre, Rimborso) "
                 "VALUES (?, ?, ?, '1', 'Rossi Mario', ?, '08:00', ?, '14:00', '06.00', 4000)",
                 {earlier, periodId_, first.toString(Qt::ISODate),
                  first.addDays(i).toString("dd/MM/yyyy"), first.addDays(i).toString("dd/MM/yyyy")});
    }
    void openDetails()
    {
        fixture_->open();
        fixture_->typeYear(QStringLiteral("2026"));
        fixture_->pick("Combo2", "2 Trimestre");
        // The RIA of 2 May, the latest of the list.
        QAbstractItemModel* list = fixture_->grid("MSFlexGrid1")->model();
        int row = 0;
        while (row < list->rowCount() &&
               fixture_->grid("MSFlexGrid1")->cell(row, 0) != QString::number(riaId_))
            ++row;
        fixture_->clickRow("MSFlexGrid1", row);
        fixture_->click("Com_DettagliRIA");
        details_ = fixture_->folder.windows.find<FormDettagliRIA>();
        QVERIFY(details_);
        details_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(details_));
    }

    static report::ReportPreviewWindow* preview(const QString& name)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<report::ReportPreviewWindow*>(widget);
                window && window->isVisible() && window->objectName() == name)
                return window;
        return nullptr;
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<QuarterFixture>();
        periodId_ = fixture_->seedPeriod("2026", "2 Trimestre", "2026-04-01", "");
        riaId_ = fixture_->seedRia("2026", 2, "77", "2026-05-02", 6);
    }
    void cleanup()
    {
        QList<QPointer<QWidget>> previews;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreviewWindow*>(widget))
                previews << widget;
        qDeleteAll(previews);
        VERIFY_DIALOGS(fixture_->folder.dialogs);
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
        seedDays(QDate(2026, 5, 2).addDays(-earlierDays), earlierDays);
        openDetails();
        ScriptedDialogs& dialogs = fixture_->folder.dialogs;
        if (asked)
            dialogs.answer(answerYes ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
        addVolunteer(QStringLiteral("rossi mario"));
        QCOMPARE(rowsOfRia(), asked && !answerYes ? 0 : 1);
        if (!asked)
            return;
        const ScriptedDialogs::Shown& question = dialogs.last();
        QCOMPARE(question.title, QStringLiteral("ATTENZIONE"));
        QCOMPARE(question.buttons, Dialogs::Buttons::OkCancelDefaultCancel);
        // Named as the rows on record spell it.
        QVERIFY2(question.text.startsWith(QStringLiteral("Con questa riga Rossi Mario supera")),
                 qPrintable(question.text));
        QVERIFY2(question.text.contains(QStringLiteral(
                     "- 31 giorni consecutivi di servizio, dal 02/04/2026 al 02/05/2026;")),
                 qPrintable(question.text));
        QVERIFY(question.text.endsWith(QStringLiteral("Registrare comunque?")));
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
        QTest::mouseClick(certificate, Qt::LeftButton);
        QVERIFY(dialogs.last().text.startsWith(QStringLiteral("Seleziona prima")));
        QVERIFY(!preview(QStringLiteral("Attestato1")));

        auto* grid = details_->findChild<ReadOnlyGrid*>(QStringLiteral("MSFlexGrid1"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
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
        dialogs.chooseFile(pdf);
        dialogs.answerOk(); // "Il file PDF è stato salvato"
        window->findChild<QAction*>(QStringLiteral("actionSalvaPdfDocumento"))->trigger();
        QString error;
        const PdfText text = readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList words;
        for (const PdfText::Word& word : text.words)
            words << word.text;
        const QString all = words.join(QChar(' '));
        for (const QString& expected : {QStringLiteral("Rossi Mario"), coverage,
                                        QStringLiteral("02/05/2026 08:00 14:00 06:00 77")})
            QVERIFY2(all.contains(expected), qPrintable(expected + " in: " + all));
    }

    // Dates that are no dates, or the wrong way round, show no certificate.
    void certificateDatesRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("warning");
        QTest::newRow("not a date") << "1 maggio" << "" << "\"1 maggio\" non è una data";
        QTest::newRow("wrong way round") << "31/05/2026" << "01/05/2026"
                                         << "Il giorno finale (01/05/2026) viene prima";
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
        dialogs.answerNo();
        dialogs.type(from);
        if (!to.isEmpty())
            dialogs.type(to);
        dialogs.answerOk();
        QTest::mouseClick(details_->findChild<QToolButton*>(QStringLiteral("Com_Attestato")),
                          Qt::LeftButton);
        QVERIFY2(dialogs.last().text.startsWith(warning), qPrintable(dialogs.last().text));
        QVERIFY(!preview(QStringLiteral("Attestato1")));
    }
};

QTEST_MAIN(VolunteerRowsTest)
#include "VolunteerRowsTest.moc"
