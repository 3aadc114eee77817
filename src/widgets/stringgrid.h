#pragma once
// TStringGrid: a table whose first row and first column are the fixed cells of a string grid.
// They are ordinary cells of the table (row 0 and column 0), kept in view while the rest
// scrolls, and the user resizes columns and rows by dragging the grid lines inside them.

#include <QTableWidget>

class QTableView;

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int rows, int columns, QWidget* parent = nullptr);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableView* makeFrozenView();
    void placeFrozenViews();
    int fixedWidth() const { return columnCount() > 0 ? columnWidth(0) : 0; }
    int fixedHeight() const { return rowCount() > 0 ? rowHeight(0) : 0; }
    // Column (row) whose right (bottom) grid line lies under pos inside the fixed row (column), or -1.
    int columnLineAt(const QPoint& pos) const;
    int rowLineAt(const QPoint& pos) const;
    int columnLeft(int col) const { return col == 0 ? 0 : columnViewportPosition(col); }
    int rowTop(int row) const { return row == 0 ? 0 : rowViewportPosition(row); }

    QTableView* m_top = nullptr;      // the fixed row, following horizontal scrolling
    QTableView* m_left = nullptr;     // the fixed column, following vertical scrolling
    QTableView* m_corner = nullptr;   // the cell where both meet
    int m_dragColumn = -1;
    int m_dragRow = -1;
};
