/*
 * Exercises showStatement from the caller's side: a register and settings in a temporary test
 * folder go in, and two preview windows, a series of message boxes and sometimes a PDF come out.
 * The tests queue their dialog answers in the order the boxes will open, then call showStatement
 * or trigger a window's action, and afterwards look at the boxes shown. Open windows are found
 * again by object name through Qt's list of top-level widgets, which makes that list state shared
 * between tests, emptied in cleanup. Where paper matters, the written file is read back as words
 * and compared with the page layout.
 */
#include "PdfText.h"
#include "support/TopLevelWindows.h"
#include "StatementFixture.h"
#include "support/LaptopScreen.h"
#include "platform/Failure.h"
#include "report/ReportPreviewWindow.h"
#include "statement/ShowStatement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace brevandia;
using report::ReportPreviewWindow;

namespace {

// Collects from the application's top-level widgets the ones that are preview windows and visible.
// A page that was closed but not yet deleted is therefore not counted, so tests can check the size
// of this list without waiting for deletion.
QList<ReportPreviewWindow*> previews()
{
    QList<ReportPreviewWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreviewWindow*>(widget); preview && preview->isVisible())
            found << preview;
    return found;
}

// Gives the first visible preview with this object name, or null when there is none. Two windows
// of the same name would not be noticed here, which is why tests that open pages also check that
// previews() holds exactly two.
ReportPreviewWindow* preview(const QString& name)
{
    for (ReportPreviewWindow* window : previews())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

// Reads a cell from the layout the window holds, not from pixels. With no such window it gives a
// text no cell has, so the comparison in the test fails with a readable message instead of
// following a null pointer.
QString caption(const QString& page, const QString& section, const QString& field)
{
    ReportPreviewWindow* window = preview(page);
    return window ? window->layout().field(section, field).caption : QStringLiteral("<no window>");
}

// Finds the action by object name among the window's children and fires it as a click on its
// button would. Answers for the boxes it opens must be queued before this call. The checks are
// made in this function, so a failure here returns to the calling test, which continues with its
// next line.
void trigger(ReportPreviewWindow* window, const char* action)
{
    QVERIFY(window);
    auto* found = window->findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(found, action);
    found->trigger();
}

// Where the statement's PDF is proposed: the documents folder, or home when there is none.
QString documentsFolder()
{
    // Qt can report a documents location that does not exist on disk, so its existence is checked
    // before it is used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// The request most tests start from. In the seeded register this period holds items whose code
// feeds no row, so showing it opens one warning box, and a test using it must queue an answer for
// that first.
StatementRequest firstQuarter()
{
    return {11, QStringLiteral("2025"), 1, QStringLiteral("1 Trimestre"),
            QStringLiteral("Gen. / Mar."), QStringLiteral("10/04/2025")};
}

} // namespace

class ShowStatementTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test and each data row, failed ones included. Without it, pages
    // left open by one row would be counted by previews() in the next. The test's own locals, its
    // folder among them, are already gone by then.
    void cleanup()
    {
        test::deleteTopLevelWindows();
    }

    void bothPagesShownPageTwoOnTop()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const ConnectionSettings settings = ConnectionSettings::read(folder.path());
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        showStatement(folder.context, settings, folder.db(), firstQuarter());

        QCOMPARE(previews().size(), 2);
        ReportPreviewWindow* page1 = preview(QStringLiteral("StampaPag1Trimestre"));
        ReportPreviewWindow* page2 = preview(QStringLiteral("StampaPag2Trimestre"));
        QVERIFY(page1 && page2);
        QCOMPARE(page1->windowTitle(), QStringLiteral("Stampa Pag1 Trimestre"));
        QCOMPARE(page2->windowTitle(), QStringLiteral("Stampa Pag2 Trimestre"));
        // Neither page may block the other: the user works with both side by side.
        QVERIFY(!page1->isModal() && !page2->isModal());
        // Activation arrives through the event loop, so the check is retried for a while instead
        // of being made once.
        QTRY_COMPARE(QApplication::activeWindow(), page2);
        // One cell per page shows that the data reached both: the period text passed in the
        // request on page 1, an amount computed from the register on page 2.
        QCOMPARE(caption(QStringLiteral("StampaPag1Trimestre"), "Section2", "Label_Periodo"),
                 QStringLiteral("Gen. / Mar."));
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_A2"),
                 QStringLiteral("150,00"));
        // The folder starts out with a readable signature picture;
        // signatureProblemIsReportedAndPagesShown covers the case where it is missing or damaged.
        QVERIFY(!page2->layout().field("Section2", "Image1").picture.isNull());
        VERIFY_DIALOGS(folder.dialogs);
    }

    void anotherPrintReplacesThePages()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const ConnectionSettings settings = ConnectionSettings::read(folder.path());
        // One answer serves both calls: the second period opens no warning, so a second queued
        // answer would be left over.
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        showStatement(folder.context, settings, folder.db(), firstQuarter());
        const StatementRequest other{14, QStringLiteral("2025"), 5,
                                     QStringLiteral("5 Altro periodo"), QStringLiteral("Lug. / Set."),
                                     QStringLiteral("30/09/2025")};
        showStatement(folder.context, settings, folder.db(), other);

        // Still two windows, not four: the second call took away the pages of the first. The
        // captions below then tell that the two left are the new ones.
        QCOMPARE(previews().size(), 2);
        QCOMPARE(caption(QStringLiteral("StampaPag1Trimestre"), "Section2", "Label_Periodo"),
                 QStringLiteral("Lug. / Set."));
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_AttivitaMese"),
                 QStringLiteral("Lug. / Set."));
        // Fresh pages: the earlier period's cells are back to their design text.
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_A2"),
                 QStringLiteral("0"));
        // The new period's own amount is filled in, so the "0" above is a cell without data and
        // not a page left unfilled.
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_D"),
                 QStringLiteral("42,00"));
        QTRY_COMPARE(QApplication::activeWindow(), preview(QStringLiteral("StampaPag2Trimestre")));
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A request for money names who asks, of whom and from where: what is missing is said
    // before the pages show, naming where it is set, and nothing is invented in its place.
    void missingTextsAreSaidBeforeThePages_data()
    {
        // The key of the text to leave out; the test body compares it to decide which setting or
        // register field to empty.
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("window"); // the title of the window where it is typed
        QTest::newRow("town") << "luogo" << "Luogo non impostato"
                              << "\"Impostazioni del programma\"";
        QTest::newRow("association") << "association" << "Nome dell'associazione non impostato"
                                     << "\"Associazioni\"";
        QTest::newRow("recipients") << "recipients" << "Destinatario non impostato"
                                    << "\"Impostazioni del programma\"";
    }
    // Each row leaves out one text and keeps the other two, so the first box must name that one
    // alone. The pages still open afterwards, with the design text where the missing one would
    // stand.
    void missingTextsAreSaidBeforeThePages()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QFETCH(QString, window);
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        // The text ends just after the [rendiconto] heading, so the one line added below falls in
        // that section. The connection part is repeated because the register must still be found
        // through these settings.
        const QByteArray connection =
            "[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=registro.sqlite\r\n"
            "logo_conn=./\r\nimage_conn=./\r\n[rendiconto]\r\n";
        // The row for the town sets a recipient and no "luogo"; the row for the recipients does
        // the reverse.
        if (missing == "luogo")
            folder.writeIni(connection + "destinatario1=Al Comune di Prova\r\n");
        if (missing == "recipients")
            folder.writeIni(connection + "luogo=Prova\r\n");
        // The association's name comes from the register and not from the settings file, so this
        // row keeps the folder's own settings and blanks the name in the table.
        if (missing == "association")
            exec(folder.db(), "UPDATE TabellaAssociazione SET RagioneSociale = ''");
        folder.dialogs.answerOk(); // what is missing
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());
        VERIFY_DIALOGS(folder.dialogs);
        // The missing text is the first box, ahead of the warning on item codes, in the order the
        // two answers were queued.
        const QString said = folder.dialogs.shown().first().text;
        // "non impostato" must occur once: a second occurrence would mean that a text which is set
        // was reported too.
        QVERIFY2(said.contains(message) && said.count(QStringLiteral("non impostato")) == 1,
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("scrive nella finestra ") + window), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("Anagrafica Associazioni e Impostazioni")));
        QCOMPARE(previews().size(), 2);
        // The town replaces the word "Luogo" in the design text "Luogo, data", giving "Prova,
        // data". With no town the design text stays. The association row relies on the folder's
        // own settings naming Prova as the town.
        QCOMPARE(caption(QStringLiteral("StampaPag2Trimestre"), "Section2", "Label_LuogoData"),
                 missing == "luogo" ? QStringLiteral("Luogo, data") : QStringLiteral("Prova, data"));
    }

    void signatureProblemIsReportedAndPagesShown_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "Immagine della firma non trovata: ";
        // A file that exists under the right name but cannot be decoded gets a message different
        // from that for an absent file.
        QTest::newRow("not a picture") << QByteArray("non è una immagine")
                                       << "Immagine della firma non leggibile: ";
    }

    // A signature that cannot be used is a warning and not a failure: the user is told which file
    // is at fault, and both pages open with the picture left empty.
    void signatureProblemIsReportedAndPagesShown()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const QString signature = folder.file(QStringLiteral("firma.jpg"));
        // Removed for both rows: the first row needs the file absent, the second writes its own
        // content in its place.
        QFile::remove(signature);
        if (!content.isEmpty()) {
            // The inner block matters: the file is flushed and closed when it ends, before
            // showStatement reads it.
            QFile file(signature);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        folder.dialogs.answerOk();
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());

        VERIFY_DIALOGS(folder.dialogs);
        QCOMPARE(folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
        // The full path follows the message, so the user can see where the picture was looked for.
        QVERIFY2(folder.dialogs.last().text.startsWith(message + signature),
                 qPrintable(folder.dialogs.last().text));
        QCOMPARE(previews().size(), 2);
        QVERIFY(preview(QStringLiteral("StampaPag2Trimestre"))
                    ->layout().field("Section2", "Image1").picture.isNull());
    }

    void nothingShownWhenTheStatementCannotBeMade_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("brokenRegister");
        QTest::newRow("no period loaded") << QString() << 0 << false;
        QTest::newRow("register cannot be read") << "2025" << 1 << true;
    }

    // Here showStatement must throw Failure and leave nothing behind: no window, and no box, since
    // no answer is queued. Telling the user is left to the caller that catches it.
    void nothingShownWhenTheStatementCannotBeMade()
    {
        QFETCH(QString, year);
        QFETCH(int, period);
        QFETCH(bool, brokenRegister);
        test::TestFolder folder;
        // Dropping the table makes the reading of the association fail while the register itself
        // still opens.
        if (brokenRegister)
            exec(folder.db(), QStringLiteral("DROP TABLE TabellaAssociazione"));
        StatementRequest request = firstQuarter();
        request.year = year;
        request.periodNumber = period;
        // The settings are read inside the checked expression too, so a Failure from either call
        // would satisfy it; the first row differs from a good request only in its year and period.
        QVERIFY_THROWS_EXCEPTION(Failure, showStatement(folder.context,
                                                        ConnectionSettings::read(folder.path()),
                                                        folder.db(), request));
        QVERIFY(previews().isEmpty());
        VERIFY_DIALOGS(folder.dialogs);
    }
    // On a 1366 by 768 screen both whole pages are in sight, side by side, page 2 in front.
    void pagesFitTheScreenSideBySide()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());
        ReportPreviewWindow* page1 = preview(QStringLiteral("StampaPag1Trimestre"));
        ReportPreviewWindow* page2 = preview(QStringLiteral("StampaPag2Trimestre"));
        QVERIFY(page1 && page2);
        const QRect screen = page1->screen()->availableGeometry();
        // Checked first because the checks below mean something only on a screen of this size.
        QCOMPARE(screen.size(), QSize(1366, 768));
        for (ReportPreviewWindow* page : {page1, page2}) {
            QVERIFY2(screen.contains(page->frameGeometry()), qPrintable(page->objectName()));
            // Fitting alone could be met by a tiny window; on a screen 768 pixels tall the page
            // must also take at least 600.
            QVERIFY(page->height() >= 600); // the whole page, footer included, is readable
            QCOMPARE(page->findChild<QAction*>("actionStampaDocumento")->text(),
                     QStringLiteral("Stampa rendiconto"));
            QCOMPARE(page->findChild<QAction*>("actionSalvaPdfDocumento")->text(),
                     QStringLiteral("Salva PDF rendiconto"));
            // Every button shows whole; none waits behind the tool bar's "»".
            const QList<QToolBar*> bars = page->findChildren<QToolBar*>();
            // Without a tool bar the loop below would have nothing to check and pass.
            QVERIFY(!bars.isEmpty());
            QStringList shown;
            for (QToolBar* bar : bars) {
                for (QAction* action : bar->actions()) {
                    // Separators and actions without text have no label that could be cut.
                    if (action->isSeparator() || action->text().isEmpty())
                        continue;
                    QWidget* button = bar->widgetForAction(action);
                    // The button is a child of the bar, so its geometry and the bar's rect are in
                    // the same coordinates. A button partly past the bar's edge fails here even
                    // though Qt calls it visible.
                    QVERIFY2(button && button->isVisible() &&
                                 bar->rect().contains(button->geometry()),
                             qPrintable(action->text()));
                    shown << action->text();
                }
                // This is the object name Qt itself gives the extension button of a tool bar,
                // which appears when some actions find no room.
                for (QToolButton* more : bar->findChildren<QToolButton*>(
                         QStringLiteral("qt_toolbar_ext_button")))
                    QVERIFY(!more->isVisible());
            }
            // The loop above passes over buttons that do not exist, so the expected ones are also
            // looked for by name.
            for (const char* name : {"Pagina intera", "Riduci", "Ingrandisci", "Stampa pagina",
                                     "Salva PDF pagina", "Chiudi"})
                QVERIFY2(shown.contains(QString::fromUtf8(name)), name);
        }
        // Frames are compared, title bars and borders included, so neither window covers an edge
        // of the other.
        QVERIFY(!page1->frameGeometry().intersects(page2->frameGeometry()));
        QVERIFY(page1->x() < page2->x());
        QTRY_COMPARE(QApplication::activeWindow(), page2);

        // "Chiudi" closes its own page only.
        trigger(page2, "actionChiudi");
        // preview() sees visible windows alone, so this holds as soon as the page is hidden,
        // whether or not it is deleted yet.
        QTRY_VERIFY(!preview(QStringLiteral("StampaPag2Trimestre")));
        QVERIFY(preview(QStringLiteral("StampaPag1Trimestre")));
    }

    // A text cut short on the page is named with the window where it is typed.
    void cutFieldNamesTheWindowItIsTypedIn()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const QByteArray line = "Al Sig. Sindaco del Comune di Sant'Ilario d'Enza e dell'Unione "
                                "dei Comuni della Val d'Enza";
        QByteArray ini = "[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\n"
                         "db_conn=registro.sqlite\r\nlogo_conn=./\r\nimage_conn=./\r\n"
                         "[rendiconto]\r\nluogo=Prova\r\n";
        for (int i = 1; i <= 5; ++i)
            ini += "destinatario" + QByteArray::number(i) + "=" + line + "\r\n";
        folder.writeIni(ini);
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        folder.dialogs.answerOk();
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());
        VERIFY_DIALOGS(folder.dialogs);
        const QString said = folder.dialogs.last().text;
        // The message gives the page, the field in the user's words with its line number, and the
        // window to open, not the label's internal name.
        QVERIFY2(said.contains(QStringLiteral("- Pag. 1: Destinatario, riga 5, nella finestra "
                                              "\"Impostazioni del programma\"")),
                 qPrintable(said));
        // A line that prints whole must not be listed, or the user would shorten a text that is
        // fine.
        QVERIFY2(!said.contains(QStringLiteral("riga 1")), qPrintable(said));
        QCOMPARE(previews().size(), 2);
    }

    // "Salva PDF rendiconto" from either page: both pages in one file named with the year and
    // the period, in the documents folder; the message names the file written.
    void wholeStatementInOnePdf_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("page 1, quarter") << "StampaPag1Trimestre" << 1
                                         << "Rendiconto 2025 1 Trimestre.pdf";
        QTest::newRow("page 2, other months") << "StampaPag2Trimestre" << 5
                                              << "Rendiconto 2025 5 Altro periodo.pdf";
    }

    // Saves from either page and reads the file back. The three boxes come in a fixed order: the
    // choice of file, the message naming the file written, then the question whether the statement
    // was sent.
    void wholeStatementInOnePdf()
    {
        QFETCH(QString, from);
        QFETCH(int, period);
        QFETCH(QString, proposed);
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        StatementRequest request = firstQuarter();
        // Only the number changes; the period's texts stay those of the first quarter. The row
        // with 5 still expects "5 Altro periodo" in the proposed name, so the name must follow the
        // number and not the text.
        request.periodNumber = period;
        // Period 5 opens no warning, so an answer queued for it would be taken by the wrong box.
        if (period == 1)
            folder.dialogs.answerOk(); // items whose code feeds no row
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(), request);

        const QString chosen = folder.file(QStringLiteral("rendiconto scelto")); // no .pdf typed
        folder.dialogs.chooseFile(chosen);
        folder.dialogs.answerOk();
        folder.dialogs.answerNo(); // not marked as sent
        trigger(preview(from), "actionSalvaPdfDocumento");
        VERIFY_DIALOGS(folder.dialogs);
        // Counted from the end because the warning comes first for one row alone: the file box is
        // the second of four for period 1 and the first of three for period 5.
        const auto& fileBox = folder.dialogs.shown().at(folder.dialogs.shown().size() - 3);
        QCOMPARE(fileBox.defaultText, QDir(documentsFolder()).filePath(proposed));
        const auto& saved = folder.dialogs.shown().at(folder.dialogs.shown().size() - 2);
        QCOMPARE(saved.title, QStringLiteral("INFORMAZIONE"));
        // The ending .pdf, not typed by the user, must be in the message, so that it names the
        // file that is really on disk.
        QVERIFY2(saved.text.contains(QDir::toNativeSeparators(chosen + ".pdf")),
                 qPrintable(saved.text));
        QCOMPARE(folder.dialogs.last().text,
                 QStringLiteral("Segnare il rendiconto come inviato al Comune?"));

        QString error;
        const test::PdfText text = test::readPdfText(chosen + ".pdf", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(text.pages.size(), 2);
        // A text belonging to each page is looked for at its page number, which proves the order
        // as well as the count; page 1 comes first even when saved from page 2.
        QVERIFY(!text.find(1, QStringLiteral("Pag. 1 di 2")).isEmpty());
        QVERIFY(!text.find(2, QStringLiteral("Pag. 2 di 2")).isEmpty());
        QVERIFY(!text.find(1, QStringLiteral("DICHIARA:")).isEmpty());
        QVERIFY(!text.find(2, QStringLiteral("CHIEDE:")).isEmpty());
    }

    // Both pages must go out in a single job: the one file printed to holds two pages. Unlike
    // saving, printing shows no message about a file, so the print box is the last but one, just
    // before the question about sending.
    void wholeStatementInOnePrintJob()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());
        const QString printed = folder.file(QStringLiteral("stampa.pdf"));
        folder.dialogs.printToFile(printed);
        folder.dialogs.answerNo(); // not marked as sent
        trigger(preview(QStringLiteral("StampaPag1Trimestre")), "actionStampaDocumento");
        VERIFY_DIALOGS(folder.dialogs);
        QCOMPARE(folder.dialogs.shown().at(folder.dialogs.shown().size() - 2).title,
                 QStringLiteral("Stampa rendiconto"));
        QString error;
        const test::PdfText text = test::readPdfText(printed, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(text.pages.size(), 2);
        QVERIFY(!text.find(2, QStringLiteral("Pag. 2 di 2")).isEmpty());
    }

    void cancelledSaveOrPrintWritesNothing()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());
        // Listed after the pages are shown, so that files made while showing them do not count as
        // a difference. QDir sorts by name, which makes the two lists comparable.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        // Queued in the order of the two triggers below: the save box first, then the print box.
        folder.dialogs.cancelFile();
        folder.dialogs.cancelPrint();
        trigger(preview(QStringLiteral("StampaPag2Trimestre")), "actionSalvaPdfDocumento");
        trigger(preview(QStringLiteral("StampaPag2Trimestre")), "actionStampaDocumento");
        VERIFY_DIALOGS(folder.dialogs);
        // A cancelled box must end the action there: a fourth box would be the question about
        // sending, which makes no sense when nothing was saved or printed.
        QCOMPARE(folder.dialogs.shown().size(), 3); // the warning, then the two boxes alone
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before);
    }

    // A text too long for its box is named to the user, and prints from its first letter.
    void fieldsTooLongAreReportedAndKeepTheirStart()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        // The number is made too long in the register itself, so it travels the same path as one
        // typed by the user.
        exec(folder.db(), QStringLiteral("UPDATE TabellaAssociazione SET IscrRUNTSnum = ? WHERE ID = 1"),
             {QStringLiteral("RUNTS-2023-0001234567")});
        folder.dialogs.answerOk(); // the first quarter holds items whose code feeds no row
        folder.dialogs.answerOk();
        showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                      firstQuarter());
        VERIFY_DIALOGS(folder.dialogs);
        QCOMPARE(folder.dialogs.shown().size(), 2);
        QCOMPARE(folder.dialogs.last().title, QStringLiteral("ATTENZIONE"));
        QVERIFY2(folder.dialogs.last().text.contains(
                     QStringLiteral("\n- Pag. 1: Numero di iscrizione al RUNTS, nella finestra "
                                    "\"Associazioni\"")),
                 qPrintable(folder.dialogs.last().text));
        // A neighbouring field that fits must not be named along with the one that is cut.
        QVERIFY(!folder.dialogs.last().text.contains(QStringLiteral("Qualifica")));
        QCOMPARE(previews().size(), 2);

        const QString pdf = folder.file(QStringLiteral("lungo.pdf"));
        folder.dialogs.chooseFile(pdf);
        folder.dialogs.answerOk();
        folder.dialogs.answerNo(); // not marked as sent
        ReportPreviewWindow* page1 = preview(QStringLiteral("StampaPag1Trimestre"));
        trigger(page1, "actionSalvaPdfDocumento");
        QString error;
        const test::PdfText text = test::readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const report::ReportLayout& layout = page1->layout();
        const report::ReportSection& body = layout.section(QStringLiteral("Section2"));
        // The field's box is measured from its section, so the left margin and the section's top
        // are added to place it on the sheet. Layout units are twentieths of a point and the PDF
        // is read in points, hence the division by 20 below: 1140 units are 57 points.
        const QRect box = layout.field(QStringLiteral("Section2"), QStringLiteral("Label_RUNTS"))
                              .box.translated(layout.margins.left(), layout.sectionTop(body));
        // Guards the loop: if the number were missing from the PDF, no position would be checked
        // and the test would pass without it.
        bool found = false;
        for (const test::PdfText::Word& word : text.words)
            if (word.page == 1 && word.text.startsWith(QStringLiteral("RUNTS-2023"))) {
                found = true;
                // It starts inside the box: the letters lost are the last ones only.
                QVERIFY2(word.box.left() >= box.left() / 20.0 - 0.5,
                         qPrintable(QStringLiteral("%1 < %2").arg(word.box.left()).arg(box.left() / 20.0)));
            }
        QVERIFY(found);
    }
};

// The screen this main sets up must measure 1366 by 768, the size pagesFitTheScreenSideBySide
// compares with.
QTEST_MAIN_ON_LAPTOP_SCREEN(ShowStatementTest)
#include "ShowStatementTest.moc"
