#pragma once

#include <QTableWidget>

namespace brevandia {

// The lists' grid: no heading row, read-only, whole rows selected, column 0 the record's
// identifier. Rows are appended from tab-separated texts; each cell shows its whole text as
// tooltip, for a text its column cuts. Promoted from QTableWidget in the
// .ui forms.
class ReadOnlyGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit ReadOnlyGrid(QWidget* parent = nullptr);

    // Column widths in twips (15 twips a pixel at 96 dpi); sets the column count.
    void setColumnWidthsTwips(const QList<int>& widths);
    void clearRows();
    void addRow(const QString& tabSeparated);
    void addRow(const QStringList& cells);

    // -1 when no row is selected.
    int selectedRowIndex() const;
    QString cell(int row, int column) const;

signals:
    // A click on a row, or the highlight moved to it with the keyboard; the row is already
    // selected.
    void rowClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

int twipsToPixels(int twips);

} // namespace brevandia
