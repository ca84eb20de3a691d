// A statement once sent stays what was sent: marking it, the question before any write into
// its period, the window's "Inviato il", and the corrected statement printed again.
#include "QuarterFixture.h"

#include "data/tables/SendingTable.h"
#include "platform/Dialogs.h"
#include "report/ReportPreviewWindow.h"
#include "ria/FormDettagliRIA.h"
#include "statement/PdfText.h"
#include "statement/StatementFigures.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QRegularExpression>

using namespace brevandia;
using Fixture = test::QuarterFixture;
using report::ReportPreviewWindow;

namespace {

const QString kMarkQuestion = QStringLiteral("Segnare il rendiconto come inviato al Comune?");
const QString kWriteQuestion = QStringLiteral(
    "Il rendiconto di questo periodo è stato inviato il 12/04/2026: modificarlo lo renderà "
    "diverso da quello inviato. Continuare?");

ReportPreviewWindow* preview(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ReportPreviewWindow*>(widget);
            window && window->isVisible() && window->objectName() == name)
            return window;
    return nullptr;
}

void trigger(const char* action)
{
    preview(QStringLiteral("StampaPag1Trimestre"))->findChild<QAction*>(action)->trigger();
}

QString sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// The first quarter of 2026 with a RIA of one volunteer and an expense item, loaded in the
// window; its statement marked as sent on 12/04/2026 with the figures it has now.
struct SentQuarter
{
    Fixture f;
    qint64 period = 0;
    qint64 ria = 0;

    explicit SentQuarter(bool sent = true)
    {
        period = f.seedPeriod("2026", "1 Trimestre", "2026-03-31", "Primo");
        ria = f.seedRia("2026", 1, "21", "2026-02-05", 6);
        f.seedDetail(ria, period, "2026-02-05", 4000);
        f.seedExpense("2026", period, 1, "2026-02-01", "Affitto", 1000);
        f.seedCategory("CodiceA2", "Affitto", 12000);
        if (sent)
            markSent();
        f.open();
        f.pick("Combo2", "1 Trimestre");
    }

    void markSent()
    {
        SendingRecord record;
        record.periodId = period;
        record.sentOn = QDate(2026, 4, 12);
        const StatementFigures figures = *readStatementFigures(f.db(), period);
        record.figures = figuresJson(figures);
        record.fingerprint = statementFingerprint(figures);
        SendingTable::add(f.db(), record);
    }

    // The label as it reads (its link shown as its words).
    QString sentLabel()
    {
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        return f.get<QLabel>("LabelInviato")->text().remove(tag);
    }

    // What the register holds of the period, to see that a refused write changed nothing.
    QVariantList snapshot()
    {
        return f.row("SELECT (SELECT COUNT(*) FROM TabellaRIA), (SELECT COUNT(*) FROM "
                     "TabellaSpese), (SELECT COUNT(*) FROM TabellaRend), (SELECT SUM(ImportoSpesa) "
                     "FROM TabellaSpese), (SELECT MAX(NumRIA) FROM TabellaRIA), (SELECT "
                     "MAX(Descrizione) FROM TabellaRend)");
    }
};

} // namespace

class SentStatementTest : public QObject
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

    // Saved or printed to a file, the whole statement may be marked as sent: Sì records the
    // figures, the file and its SHA-256, the fingerprint its feet print, and the window says
    // so; No (the default) records nothing.
    void markedAsSentAfterItGoesOut_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("yes");
        QTest::newRow("saved, Sì") << "actionSalvaPdfDocumento" << true;
        QTest::newRow("saved, No") << "actionSalvaPdfDocumento" << false;
        QTest::newRow("printed to a file, Sì") << "actionStampaDocumento" << true;
        QTest::newRow("printed to a file, No") << "actionStampaDocumento" << false;
    }

    void markedAsSentAfterItGoesOut()
    {
        QFETCH(QString, action);
        QFETCH(bool, yes);
        SentQuarter q(false);
        QCOMPARE(q.sentLabel(), QString());
        q.f.click("Com_Stampa");
        const QString pdf = q.f.folder.file(QStringLiteral("inviato.pdf"));
        const bool save = action == QLatin1String("actionSalvaPdfDocumento");
        if (save) {
            q.f.folder.dialogs.chooseFile(pdf);
            q.f.folder.dialogs.answerOk(); // the file was saved
        } else {
            q.f.folder.dialogs.printToFile(pdf);
        }
        q.f.folder.dialogs.answer(yes ? Dialogs::Answer::Ok : Dialogs::Answer::No);
        if (yes)
            q.f.folder.dialogs.answerOk(); // marked as sent
        trigger(action.toLatin1().constData());
        VERIFY_DIALOGS(q.f.folder.dialogs);
        const auto& question = q.f.folder.dialogs.shown().at(q.f.folder.dialogs.shown().size() - (yes ? 2 : 1));
        QCOMPARE(question.text, kMarkQuestion);
        QCOMPARE(question.buttons, Dialogs::Buttons::YesNoDefaultNo);
        if (!yes) {
            QCOMPARE(q.f.count("TabellaInvii"), 0);
            QCOMPARE(q.sentLabel(), QString());
            return;
        }
        const std::optional<SendingRecord> sent = SendingTable::latestForPeriod(q.f.db(), q.period);
        QVERIFY(sent);
        QCOMPARE(sent->sentOn, QDate(2026, 12, 16)); // the clock's today
        QCOMPARE(sent->pdfSha, sha256Of(pdf));
        QCOMPARE(sent->fileName, pdf);
        QVERIFY(!sent->computer.isEmpty());
        QVERIFY(!sent->writtenAt.isEmpty());
        QVERIFY(!sent->corrected);
        const std::optional<StatementFigures> figures = figuresFromJson(sent->figures);
        QVERIFY(figures);
        QCOMPARE(*figures, *readStatementFigures(q.f.db(), q.period));
        QString error;
        const test::PdfText text = test::readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!text.find(1, QStringLiteral("Impronta: ") + sent->fingerprint).isEmpty());
        QCOMPARE(q.sentLabel(), QStringLiteral("Inviato il 16/12/2026"));
    }

    // Every write into a sent period asks first, No the default: No leaves the register as
    // it was, Sì writes, and the window then says the figures changed since the sending.
    void writeIntoASentPeriodAsksFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("figuresChange");
        const struct
        {
            const char* button;
            bool figuresChange;
        } writes[] = {{"Com_AddRIA", false},    {"Com_ModRIA", false},   {"Com_DelRIA", true},
                      {"Com_AddSpesa", true},   {"Com_ModSpesa", true},  {"Com_DelSpesa", true},
                      {"Com_ModTrim", false},   {"Com_DelTrim", true}};
        for (const auto& write : writes) {
            QTest::newRow(qPrintable(QStringLiteral("%1, No").arg(write.button)))
                << write.button << false << write.figuresChange;
            QTest::newRow(qPrintable(QStringLiteral("%1, Sì").arg(write.button)))
                << write.button << true << write.figuresChange;
        }
    }

    void writeIntoASentPeriodAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        QFETCH(bool, figuresChange);
        SentQuarter q;
        QCOMPARE(q.sentLabel(), QStringLiteral("Inviato il 12/04/2026"));
        const QVariantList before = q.snapshot();
        if (button.contains(QLatin1String("RIA"))) {
            if (button != QLatin1String("Com_AddRIA"))
                q.f.clickRow("MSFlexGrid1", 0);
            q.f.setText("Text_NumRIA", button == QLatin1String("Com_AddRIA") ? "22" : "23");
            q.f.setText("Text_Ore", "4");
            q.f.setText("Text_DataRIA", "05/02/2026");
        } else if (button.contains(QLatin1String("Spesa"))) {
            if (button != QLatin1String("Com_AddSpesa"))
                q.f.clickRow("MSFlexGrid2", 0);
            q.f.pick("Combo3", "Affitto");
            q.f.setText("Text_ImpSpesa", QStringLiteral("25,00"));
            q.f.setText("Text_DataSpesa", "01/02/2026");
        } else {
            q.f.get<QPlainTextEdit>("Text_Descrizione")->setPlainText(QStringLiteral("Nuova"));
        }
        const bool deletes = button.contains(QLatin1String("Del"));
        if (deletes && button != QLatin1String("Com_DelTrim"))
            q.f.folder.dialogs.answerOk(); // the delete question comes first there
        if (button == QLatin1String("Com_DelTrim")) {
            q.f.folder.dialogs.answer(yes ? Dialogs::Answer::Ok : Dialogs::Answer::No);
            if (yes)
                q.f.folder.dialogs.answerOk();
        } else {
            q.f.folder.dialogs.answer(yes ? Dialogs::Answer::Ok : Dialogs::Answer::No);
        }
        if (yes && button == QLatin1String("Com_ModTrim"))
            q.f.folder.dialogs.answerOk(); // "Modifica effettuata"
        q.f.click(button);
        VERIFY_DIALOGS(q.f.folder.dialogs);
        const auto asked = [&] {
            for (const auto& shown : q.f.folder.dialogs.shown())
                if (shown.text == kWriteQuestion)
                    return shown.buttons == Dialogs::Buttons::YesNoDefaultNo;
            return false;
        };
        QVERIFY2(asked(), qPrintable(q.f.folder.dialogs.texts().join(" | ")));
        if (!yes) {
            QCOMPARE(q.snapshot(), before);
            QCOMPARE(q.sentLabel(), QStringLiteral("Inviato il 12/04/2026"));
            return;
        }
        QVERIFY(q.snapshot() != before);
        if (button == QLatin1String("Com_DelTrim")) {
            QCOMPARE(q.sentLabel(), QString()); // no period loaded any more
            QCOMPARE(q.f.count("TabellaInvii"), 1); // what was sent stays on record
            return;
        }
        QCOMPARE(q.sentLabel(), figuresChange
                                    ? QStringLiteral("Inviato il 12/04/2026 - modificato dopo l'invio")
                                    : QStringLiteral("Inviato il 12/04/2026"));
    }

    // The details window's writes of the RIA's rows ask the same; No leaves the rows as they
    // were, Sì writes.
    void detailsWritesAsk_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        for (const char* button : {"Cmd_Add", "Cmd_Mod", "Cmd_DelNominativo"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, No").arg(button))) << button << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, Sì").arg(button))) << button << true;
        }
    }

    void detailsWritesAsk()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        SentQuarter q;
        q.f.clickRow("MSFlexGrid1", 0);
        q.f.click("Com_DettagliRIA");
        auto* details = q.f.folder.windows.find<FormDettagliRIA>();
        QVERIFY(details);
        const auto type = [details](const char* name, const QString& text) {
            QLineEdit* box = details->findChild<QLineEdit*>(QLatin1String(name));
            box->clear();
            QTest::keyClicks(box, text);
        };
        if (button != QLatin1String("Cmd_Add")) {
            auto* grid = details->findChild<QTableWidget*>(QStringLiteral("MSFlexGrid1"));
            QVERIFY(grid && grid->rowCount() == 1);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(0, 1)).center());
        }
        type("Text_CognomeNome", QStringLiteral("BIANCHI ANNA"));
        type("Text_OraIniz", QStringLiteral("8:00"));
        type("Text_OraFine", QStringLiteral("11:00"));
        const QVariantList before =
            q.f.row("SELECT COUNT(*), MAX(CognomeNome), SUM(Rimborso) FROM TabellaRIAdettagli");
        if (button == QLatin1String("Cmd_DelNominativo"))
            q.f.folder.dialogs.answerOk();
        q.f.folder.dialogs.answer(yes ? Dialogs::Answer::Ok : Dialogs::Answer::No);
        QTest::mouseClick(details->findChild<QToolButton*>(button), Qt::LeftButton);
        VERIFY_DIALOGS(q.f.folder.dialogs);
        QCOMPARE(q.f.folder.dialogs.last().text, kWriteQuestion);
        const QVariantList after =
            q.f.row("SELECT COUNT(*), MAX(CognomeNome), SUM(Rimborso) FROM TabellaRIAdettagli");
        QCOMPARE(after == before, !yes);
        details->close();
    }

    // A volunteer added in the details window, typed and added without Tab, is a change of the
    // sent period that the quarterly window shows once the details window is closed, and its
    // link lists it among the changes since the sending.
    void aRowAddedInTheDetailsWindowShowsInTheQuarterlyWindow()
    {
        SentQuarter q;
        q.f.clickRow("MSFlexGrid1", 0);
        q.f.click("Com_DettagliRIA");
        auto* details = q.f.folder.windows.find<FormDettagliRIA>();
        QVERIFY(details);
        const auto type = [details](const char* name, const QString& text) {
            QLineEdit* box = details->findChild<QLineEdit*>(QLatin1String(name));
            box->clear();
            QTest::keyClicks(box, text);
        };
        type("Text_CognomeNome", QStringLiteral("Verdi Carlo"));
        type("Text_OraIniz", QStringLiteral("8:00"));
        type("Text_OraFine", QStringLiteral("16:00"));
        q.f.folder.dialogs.answerOk(); // go on writing into the sent period
        QTest::mouseClick(details->findChild<QToolButton*>("Cmd_Add"), Qt::LeftButton);
        VERIFY_DIALOGS(q.f.folder.dialogs);
        QCOMPARE(q.f.count("TabellaRIAdettagli"), 2);
        details->close();
        QCOMPARE(q.sentLabel(), QStringLiteral("Inviato il 12/04/2026 - modificato dopo l'invio"));
        q.f.folder.dialogs.answerOk();
        emit q.f.get<QLabel>("LabelInviato")->linkActivated(QStringLiteral("modifiche"));
        const QString changes = q.f.folder.dialogs.last().text;
        QVERIFY2(changes.contains(QStringLiteral("Verdi Carlo")) &&
                     changes.contains(QStringLiteral("rimborso 40,00")),
                 qPrintable(changes));
    }

    // A period never sent is written without a question.
    void periodNeverSentAsksNothing()
    {
        SentQuarter q(false);
        q.f.pick("Combo3", "Affitto");
        q.f.setText("Text_ImpSpesa", QStringLiteral("25,00"));
        q.f.setText("Text_DataSpesa", "01/02/2026");
        q.f.click("Com_AddSpesa");
        QCOMPARE(q.f.count("TabellaSpese"), 2);
        QVERIFY(q.f.folder.dialogs.shown().isEmpty());
    }

    // Printed again after a change, the statement is offered as corrected: both pages say so,
    // a third lists each figure then and now, and the sending is recorded as corrected.
    void printedAgainAsACorrectedStatement()
    {
        SentQuarter q;
        q.f.pick("Combo3", "Affitto");
        q.f.setText("Text_ImpSpesa", QStringLiteral("25,00"));
        q.f.setText("Text_DataSpesa", "01/02/2026");
        q.f.folder.dialogs.answerOk(); // go on writing into the sent period
        q.f.click("Com_AddSpesa");
        QCOMPARE(q.sentLabel(), QStringLiteral("Inviato il 12/04/2026 - modificato dopo l'invio"));
        // The words open the journal's changes since the sending: the item added, no more.
        q.f.folder.dialogs.answerOk();
        emit q.f.get<QLabel>("LabelInviato")->linkActivated(QStringLiteral("modifiche"));
        const QString changes = q.f.folder.dialogs.last().text;
        QVERIFY2(changes.startsWith(QStringLiteral("Modifiche del periodo dopo l'invio del "
                                                   "rendiconto:\n")),
                 qPrintable(changes));
        QCOMPARE(changes.count(QChar('\n')), 1);
        QVERIFY2(changes.contains(QStringLiteral("Voce di spesa")) &&
                     changes.contains(QStringLiteral("25,00")),
                 qPrintable(changes));
        q.f.click("Com_Stampa");
        const QString pdf = q.f.folder.file(QStringLiteral("rettificato.pdf"));
        q.f.folder.dialogs.chooseFile(pdf);
        q.f.folder.dialogs.answerOk();    // as "Rendiconto rettificato"
        q.f.folder.dialogs.answerOk();    // the file was saved
        q.f.folder.dialogs.answerOk();    // marked as sent
        q.f.folder.dialogs.answerOk();    // marked
        trigger("actionSalvaPdfDocumento");
        VERIFY_DIALOGS(q.f.folder.dialogs);
        QString error;
        const test::PdfText text = test::readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(text.pages.size(), 3);
        QVERIFY(!text.find(1, QStringLiteral("Rendiconto rettificato")).isEmpty());
        QVERIFY(!text.find(2, QStringLiteral("Rendiconto rettificato")).isEmpty());
        QVERIFY(!text.find(3, QStringLiteral("inviato al Comune il 12/04/2026")).isEmpty());
        // A.2 went from 10,00 to 35,00, and the totals with it.
        const QList<QRectF> a2 = text.find(3, QStringLiteral("A.2"));
        QCOMPARE(a2.size(), 1);
        const QRectF line(0, a2.first().top() - 2, 1000, a2.first().height() + 4);
        QCOMPARE(text.textIn(3, line), QStringLiteral("A.2 10,00 35,00"));
        QVERIFY(!text.find(3, QStringLiteral("Totale")).isEmpty());
        QVERIFY(text.find(3, QStringLiteral("Somma rimborsabile")).isEmpty()); // unchanged
        const std::optional<SendingRecord> sent = SendingTable::latestForPeriod(q.f.db(), q.period);
        QVERIFY(sent && sent->corrected);
        QCOMPARE(sent->pdfSha, sha256Of(pdf));
        QCOMPARE(q.f.count("TabellaInvii"), 2);
        QCOMPARE(q.sentLabel(), QStringLiteral("Inviato il 16/12/2026"));
    }

    // "No" prints the plain two pages; Annulla prints nothing.
    void correctionDeclined_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("pages");
        QTest::newRow("No") << int(Dialogs::Answer::No) << 2;
        QTest::newRow("Annulla") << int(Dialogs::Answer::Cancel) << 0;
    }

    void correctionDeclined()
    {
        QFETCH(int, answer);
        QFETCH(int, pages);
        SentQuarter q;
        q.f.click("Com_Stampa");
        const QString pdf = q.f.folder.file(QStringLiteral("di-nuovo.pdf"));
        q.f.folder.dialogs.chooseFile(pdf);
        q.f.folder.dialogs.answer(Dialogs::Answer(answer));
        if (pages > 0) {
            q.f.folder.dialogs.answerOk(); // saved
            q.f.folder.dialogs.answerNo(); // not marked as sent
        }
        trigger("actionSalvaPdfDocumento");
        VERIFY_DIALOGS(q.f.folder.dialogs);
        if (pages == 0) {
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QString error;
        const test::PdfText text = test::readPdfText(pdf, &error);
        QCOMPARE(text.pages.size(), pages);
        QVERIFY(text.find(1, QStringLiteral("Rendiconto rettificato")).isEmpty());
    }
};

QTEST_MAIN(SentStatementTest)
#include "SentStatementTest.moc"
