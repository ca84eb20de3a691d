// Texts of an ordinary length are read whole on a 1366 by 768 laptop: an expense's category in
// the quarterly window's list, a line of the "Cerca" results, an entry of the settings window's
// list of statement codes. Each column or list is measured in its real window, in its own font.
#include "../quarter/QuarterFixture.h"
#include "../registry/CategoryWindow.h"
#include "../summary/SummaryFixture.h"
#include "support/LaptopScreen.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

namespace {

// Room a cell or list entry keeps around its text.
constexpr int kTextMargins = 8;

} // namespace

// Widths are worked out with QFontMetrics from the font of the item or list concerned, and
// kTextMargins is added before comparing them with the room on screen. The data is put in the
// register before the window opens, so the widths are those the window chose for that data.
class TextsFitTest : public QObject
{
    Q_OBJECT

private slots:
    // The amount is read whole in its column; a long category's description is cut with
    // "…", and read whole in its tooltip: the window keeps the width that lets it sit beside
    // the menu.
    void expenseIsReadWholeInTheList_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("40 capitals") << "MANUTENZIONE STRAORDINARIA AUTOMEZZO 4X4";
        QTest::newRow("40 letters") << "Carburante e lubrificanti, due automezzi";
    }
    void expenseIsReadWholeInTheList()
    {
        QFETCH(QString, description);
        // Guards the samples: a row edited to a shorter text would make the test easier without
        // anyone noticing.
        QCOMPARE(description.size(), 40);
        QuarterFixture f;
        const qint64 period = f.seedPeriod("2025", "1 Trimestre", "2025-04-10", "Primo");
        // The large amount gives the last column a long text to hold.
        f.seedExpense("2025", period, 1, "2025-01-10", description, 123456789);
        f.open();
        // The year comes first and then the quarter; with both chosen the list shows the one
        // expense seeded for that period.
        f.typeYear("2025");
        f.pick("Combo2", "1 Trimestre");
        ReadOnlyGrid* list = f.grid("MSFlexGrid2");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->cell(0, 2), description);

        // Taken from the item and not from the list, because an item can carry a font of its own.
        const QFontMetrics metrics(list->item(0, 2)->font());
        const bool whole = list->columnWidth(2) >= metrics.horizontalAdvance(description) + kTextMargins;
        // A description too wide for its column passes only if the list cuts it on the right,
        // where the "…" shows that text is missing.
        QVERIFY(whole || list->textElideMode() == Qt::ElideRight);
        // Expected whether or not the description was cut.
        QCOMPARE(list->item(0, 2)->toolTip(), description);
        // No cutting is allowed here, since a shortened amount could be read as another figure. On
        // failure the message gives the text, the column's width and the text's width.
        QVERIFY2(list->columnWidth(3) >= metrics.horizontalAdvance(list->cell(0, 3)) + kTextMargins,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(list->cell(0, 3))
                                .arg(list->columnWidth(3))
                                .arg(metrics.horizontalAdvance(list->cell(0, 3)))));
        // Every column in sight, without scrolling sideways.
        QVERIFY(list->columnViewportPosition(3) + list->columnWidth(3) <=
                list->viewport()->width());
        // Each heading stands over its column.
        const QStringList headings{"Label18", "Label18Data", "Label18Categoria", "Label18Importo"};
        for (int column = 0; column < headings.size(); ++column) {
            const QLabel* heading = f.get<QLabel>(headings[column]);
            // Column positions are relative to the viewport and a label's geometry to its parent,
            // so both are brought into the form's coordinates before they are compared.
            const QPoint columnStart(list->columnViewportPosition(column), 0);
            const int left = list->viewport()->mapTo(f.form, columnStart).x();
            const int right = left + list->columnWidth(column);
            const QRect placed = heading->geometry().translated(
                heading->parentWidget()->mapTo(f.form, QPoint(0, 0)));
            // Allows a few pixels of play. For a column starting at 100 and 80 wide, the heading
            // may start anywhere from 98 to 106 and must end by 184.
            QVERIFY2(placed.left() >= left - 2 && placed.left() <= left + 6 &&
                         placed.right() <= right + 4,
                     qPrintable(QStringLiteral("%1 at %2-%3, column %4-%5")
                                    .arg(headings[column]).arg(placed.left()).arg(placed.right())
                                    .arg(left).arg(right)));
        }
    }

    // A result line with a few volunteers is read on one line; one with many wraps, whole.
    void searchResultIsWholeInThePopup_data()
    {
        // Counts the volunteers added to those that fill() already gives this RIA: 12 more on top
        // of 2 make the fourteen of the second row.
        QTest::addColumn<int>("moreVolunteers");
        QTest::newRow("two volunteers") << 0;
        QTest::newRow("fourteen volunteers") << 12;
    }
    void searchResultIsWholeInThePopup()
    {
        QFETCH(int, moreVolunteers);
        QuarterFixture f;
        SummaryRegister(f.db()).fill();
        const QVariant ria = scalar(f.db(), "SELECT IDria FROM TabellaRIA WHERE NumRIA = '0012'");
        // Each pass copies one existing detail row under a new name. LIMIT 1 matters because the
        // copies match the WHERE too: without it every pass would double the rows, 2 to 4 to 8.
        // The name is bound first and the RIA's id second, in the order of the question marks.
        for (int i = 0; i < moreVolunteers; ++i)
            exec(f.db(),
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, Combo2, "
                 "CognomeNome) SELECT IDria, TrimID, DataAgg, NumeroRIA, Combo2, ? "
                 "FROM TabellaRIAdettagli WHERE IDria = ? LIMIT 1",
                 {QStringLiteral("Volontaria Numero %1").arg(i + 1), ria});
        f.open();
        f.form->activateWindow();
        // A widget gets keyboard focus only in an active window, so this comes before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        QLineEdit* box = f.text(QStringLiteral("Text_Cerca"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("0012"));
        QTest::keyClick(box, Qt::Key_Return);

        auto* popup = f.get<QListWidget>(QStringLiteral("Lista_Cerca"));
        QVERIFY(popup->isVisible());
        // However many volunteers the RIA has, they share a single entry, so the text grows longer
        // and not the list.
        QCOMPARE(popup->count(), 1);
        QListWidgetItem* line = popup->item(0);
        QVERIFY2(line->text().contains(QStringLiteral("Rossi Mario")), qPrintable(line->text()));
        QVERIFY(popup->geometry().right() < f.form->width());
        QVERIFY(!popup->horizontalScrollBar()->isVisible());
        const QRect shown = popup->visualItemRect(line);
        QVERIFY(shown.left() >= 0 && shown.right() < popup->viewport()->width());
        const QFontMetrics metrics(popup->font());
        // Lays the text out again, wrapped to the entry's width less the margins. The height of
        // 10000 is only a generous limit, so the rectangle returned tells how tall the wrapped
        // text really is. With an entry 400 wide, the text wraps at 392.
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, shown.width() - kTextMargins, 10000), Qt::TextWordWrap, line->text());
        QVERIFY2(needed.height() <= shown.height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(shown.height())));
        // Only the short line must also fit without wrapping; the long one is held to the height
        // check above.
        if (moreVolunteers == 0)
            QVERIFY(metrics.horizontalAdvance(line->text()) + kTextMargins <= shown.width());
    }

    void statementCodesAreWholeInTheSettingsList()
    {
        TestFolder folder;
        seed(folder, QStringLiteral("CodiceA5"),
             QStringLiteral("MATERIALE DI CONSUMO E PULIZIA"), 12000, QVariant());
        auto* window = new FormImpostazioni(folder.context);
        // The unique_ptr below owns the window. Were it also deleted on close, closing it would
        // leave the pointer to delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        const std::unique_ptr<FormImpostazioni> owner(window);
        window->show();
        window->load();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // A category's name of 30 capitals in the grid.
        auto* grid = window->findChild<ReadOnlyGrid*>(QStringLiteral("MSFlexGrid1"));
        QCOMPARE(grid->rowCount(), 1);
        // Keeps the sample at the 30 characters that the width check is meant for.
        QCOMPARE(grid->cell(0, 2).size(), 30);
        QVERIFY(grid->columnWidth(2) >= QFontMetrics(grid->item(0, 2)->font())
                                                .horizontalAdvance(grid->cell(0, 2)) +
                                            kTextMargins);

        auto* codes = window->findChild<QComboBox*>(QStringLiteral("Text_CodiceCategoria"));
        // The list has to be open on screen before its window and viewport can be measured.
        codes->showPopup();
        QAbstractItemView* list = codes->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const QRect area = window->screen()->availableGeometry();
        // The list opens in a window of its own, so it could leave the screen even while the
        // settings window is inside it.
        QVERIFY(area.contains(list->window()->geometry()));
        for (int i = 0; i < codes->count(); ++i) {
            const QString entry = codes->itemText(i);
            // The list and the closed box may use different fonts; the wider of the two results
            // has to fit.
            const int advance = std::max(QFontMetrics(list->font()).horizontalAdvance(entry),
                                         QFontMetrics(codes->font()).horizontalAdvance(entry));
            QVERIFY2(advance + kTextMargins <= list->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(entry).arg(advance)
                                    .arg(list->viewport()->width())));
        }
        codes->hidePopup();
    }
};

QTEST_MAIN_ON_LAPTOP_SCREEN(TextsFitTest)
#include "TextsFitTest.moc"
