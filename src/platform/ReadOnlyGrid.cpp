#include "platform/ReadOnlyGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>

namespace brevandia {

int twipsToPixels(int twips)
{
    return qRound(twips / 15.0);
}

ReadOnlyGrid::ReadOnlyGrid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // The column widths are the old grids' twips: their small Arial keeps dates and hours whole.
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    setFont(small);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 6);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) { emit rowClicked(row); });
}

void ReadOnlyGrid::keyPressEvent(QKeyEvent* event)
{
    // The row a later modify or delete acts on is the one the user sees highlighted.
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    const int after = currentRow();
    if (after != before && after >= 0)
        emit rowClicked(after);
}

void ReadOnlyGrid::setColumnWidthsTwips(const QList<int>& widths)
{
    setColumnCount(int(widths.size()));
    for (int column = 0; column < widths.size(); ++column) {
        setColumnWidth(column, twipsToPixels(widths[column]));
        setColumnHidden(column, widths[column] == 0);
    }
}

void ReadOnlyGrid::clearRows()
{
    clearContents();
    setRowCount(0);
}

void ReadOnlyGrid::addRow(const QString& tabSeparated)
{
    addRow(tabSeparated.split(QChar('\t')));
}

void ReadOnlyGrid::addRow(const QStringList& cells)
{
    const int row = rowCount();
    setRowCount(row + 1);
    for (int column = 0; column < cells.size() && column < columnCount(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setToolTip(cells[column]); // a text cut by its column is read whole here
        setItem(row, column, item);
    }
}

int ReadOnlyGrid::selectedRowIndex() const
{
    const QList<QTableWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

QString ReadOnlyGrid::cell(int row, int column) const
{
    const QTableWidgetItem* item = this->item(row, column);
    return item ? item->text() : QString();
}

} // namespace brevandia
