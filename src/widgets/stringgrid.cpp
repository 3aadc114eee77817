/*
 * Keeps row 0 and column 0 of a table in sight with three views of its model laid over the
 * viewport, and lets the user drag the grid lines inside them. Sizes and scroll positions flow one
 * way, from the table to the views: the constructor's connections copy each change, and
 * placeFrozenViews fits the views again. Mouse events are handled in viewportEvent, where a press
 * picks a column or row, moves resize it in the table, and the release ends the drag.
 */
#include "widgets/stringgrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <array>

namespace {
constexpr int kGrip = 3;   // pixels either side of a grid line that grab it
constexpr int kMinSize = 4;

// Screen readers announce a cell with its column's and its row's header. The table's own headers
// are hidden and would say "1", "2", ...; they carry the texts of the fixed row and column instead.
void copyFixedCellToHeader(QTableWidget* grid, Qt::Orientation orientation, int section)
{
    const bool columnHeader = orientation == Qt::Horizontal;
    // The corner cell (0, 0) supplies both the first column's and the first row's header.
    const QTableWidgetItem* cell = columnHeader ? grid->item(0, section) : grid->item(section, 0);
    QTableWidgetItem* header = columnHeader ? grid->horizontalHeaderItem(section) : grid->verticalHeaderItem(section);
    if (!header) {
        // Created on first need; the table owns the item once it is set.
        header = new QTableWidgetItem;
        if (columnHeader)
            grid->setHorizontalHeaderItem(section, header);
        else
            grid->setVerticalHeaderItem(section, header);
    }
    // A missing cell gives an empty header text, so text from an earlier cell does not linger.
    header->setText(cell ? cell->text() : QString());
}
}

// The fixed cells are shown by three views of the same model laid over the top and left edges of
// the viewport, as frozen panes: the cells scrolled beneath them are the ones scrolled out of view.
TStringGrid::TStringGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    viewport()->setMouseTracking(true);
    // All three views must exist before the connections below, whose handlers use them.
    m_top = makeFrozenView();
    m_left = makeFrozenView();
    m_corner = makeFrozenView();

    const auto views = [this] { return std::array<QTableView*, 3>{m_top, m_left, m_corner}; };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this, views](int col, int, int size) {
        for (QTableView* v : views())
            v->setColumnWidth(col, size);
        placeFrozenViews();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this, views](int row, int, int size) {
        for (QTableView* v : views())
            v->setRowHeight(row, size);
        placeFrozenViews();
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this, views](const QModelIndex&, int first, int last) {
        // New rows start at each view's own default height, so the table's height is copied or the
        // lines would no longer meet.
        for (QTableView* v : views())
            for (int row = first; row <= last; ++row)
                v->setRowHeight(row, rowHeight(row));
        for (int row = first; row <= last; ++row)
            copyFixedCellToHeader(this, Qt::Vertical, row);
    });
    connect(model(), &QAbstractItemModel::columnsInserted, this,
            [this, views](const QModelIndex&, int first, int last) {
                for (QTableView* v : views())
                    for (int col = first; col <= last; ++col)
                        v->setColumnWidth(col, columnWidth(col));
                for (int col = first; col <= last; ++col)
                    copyFixedCellToHeader(this, Qt::Horizontal, col);
            });
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // A change may span a block of cells, and only its part in row 0 or column 0
                // concerns the headers. Rows 0 to 3 of columns 2 to 5 renew the column headers 2
                // to 5 and no row header.
                if (topLeft.row() == 0)
                    for (int col = topLeft.column(); col <= bottomRight.column(); ++col)
                        copyFixedCellToHeader(this, Qt::Horizontal, col);
                if (topLeft.column() == 0)
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                        copyFixedCellToHeader(this, Qt::Vertical, row);
            });
    // The rows and columns passed to the constructor existed before the connections were made, so
    // their headers are filled here.
    for (int col = 0; col < columnCount(); ++col)
        copyFixedCellToHeader(this, Qt::Horizontal, col);
    for (int row = 0; row < rowCount(); ++row)
        copyFixedCellToHeader(this, Qt::Vertical, row);

    // The fixed row follows the horizontal scrolling, the fixed column the vertical. A view's
    // range can lag behind a change of the table, so the position is given again when it catches up.
    const auto followHorizontal = [this] { m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value()); };
    const auto followVertical = [this] { m_left->verticalScrollBar()->setValue(verticalScrollBar()->value()); };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, followHorizontal);
    connect(m_top->horizontalScrollBar(), &QScrollBar::rangeChanged, this, followHorizontal);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, followVertical);
    connect(m_left->verticalScrollBar(), &QScrollBar::rangeChanged, this, followVertical);
}

QTableView* TStringGrid::makeFrozenView()
{
    auto* view = new QTableView(this);
    view->setModel(model());
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    // The style's usual minimum could keep a narrow column wider here than in the table and shift
    // the lines after it.
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setMinimumSectionSize(1);
    // A scroll bar would take up room in the narrow strips; the positions are set from the table's
    // bars instead.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setWordWrap(false);
    // Clicks and wheel turns reach the table beneath, which owns the resizing and the scrolling.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int col = 0; col < columnCount(); ++col)
        view->setColumnWidth(col, columnWidth(col));
    for (int row = 0; row < rowCount(); ++row)
        view->setRowHeight(row, rowHeight(row));
    return view;
}

void TStringGrid::placeFrozenViews()
{
    // The views are children of the table, not of its viewport, so they are placed by the
    // viewport's position within the table.
    const QRect area = viewport()->geometry();
    // Cut to the viewport, so that a wide fixed column does not cover the scroll bar.
    const int width = std::min(fixedWidth(), area.width());
    const int height = std::min(fixedHeight(), area.height());
    m_top->setGeometry(area.x(), area.y(), area.width(), height);
    m_left->setGeometry(area.x(), area.y(), width, area.height());
    m_corner->setGeometry(area.x(), area.y(), width, height);
    // The order matters: the top and left views overlap in the corner, and the corner view must
    // end up above both.
    m_top->raise();
    m_left->raise();
    m_corner->raise();
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    placeFrozenViews();
}

// A cell brought into view must not end up beneath the fixed row or column.
void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The base class counts the whole viewport as visible, including the strip under the fixed
    // cells; the loops below scroll back until the cell is clear of it or the bar is at its
    // minimum.
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    QScrollBar* vertical = verticalScrollBar();
    while (index.row() > 0 && visualRect(index).top() < fixedHeight() && vertical->value() > vertical->minimum()) {
        // By item, each pass goes back one row. By pixel, the step is the overlap itself: with a
        // fixed height of 20 and a cell top at 5 it is 15.
        const int step = verticalScrollMode() == ScrollPerItem ? 1 : fixedHeight() - visualRect(index).top();
        vertical->setValue(vertical->value() - step);
    }
    QScrollBar* horizontal = horizontalScrollBar();
    while (index.column() > 0 && visualRect(index).left() < fixedWidth()
           && horizontal->value() > horizontal->minimum()) {
        const int step = horizontalScrollMode() == ScrollPerItem ? 1 : fixedWidth() - visualRect(index).left();
        horizontal->setValue(horizontal->value() - step);
    }
}

// The keyboard never takes the current cell into the fixed cells.
QModelIndex TStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableWidget::moveCursor(cursorAction, modifiers);
    // With fewer than two rows or columns there is no ordinary cell to go to, so the base result
    // stands. Otherwise a move to (3, 0) ends at (3, 1).
    if (!next.isValid() || rowCount() < 2 || columnCount() < 2)
        return next;
    return model()->index(std::max(1, next.row()), std::max(1, next.column()));
}

int TStringGrid::columnLineAt(const QPoint& pos) const
{
    // Column lines can be grabbed only inside the fixed row.
    if (pos.y() >= fixedHeight())
        return -1;
    for (int col = 0; col < columnCount(); ++col) {
        const int line = columnLeft(col) + columnWidth(col);
        // A line scrolled beneath the fixed column is skipped, as the user cannot see it; column
        // 0's own line marks the edge and always counts. A line at 100 is grabbed from 97 to 103,
        // and where two lie that close the lower column wins.
        if ((col == 0 || line > fixedWidth()) && std::abs(pos.x() - line) <= kGrip)
            return col;
    }
    return -1;
}

// Works like columnLineAt with the axes exchanged: only inside the fixed column, and skipping
// lines hidden beneath the fixed row.
int TStringGrid::rowLineAt(const QPoint& pos) const
{
    if (pos.x() >= fixedWidth())
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        const int line = rowTop(row) + rowHeight(row);
        if ((row == 0 || line > fixedHeight()) && std::abs(pos.y() - line) <= kGrip)
            return row;
    }
    return -1;
}

bool TStringGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        placeFrozenViews();
        break;
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click; handled alike, it can start a
    // drag as well and opens no editor on a fixed cell.
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        if (e->button() == Qt::LeftButton) {
            m_dragColumn = columnLineAt(pos);
            // The column is tried first, so a press near a crossing of lines never drags both.
            m_dragRow = m_dragColumn < 0 ? rowLineAt(pos) : -1;
        }
        // The fixed cells cannot be selected; a press there only starts a resize.
        if (m_dragColumn >= 0 || m_dragRow >= 0 || pos.x() < fixedWidth() || pos.y() < fixedHeight())
            return true;
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        if (m_dragColumn >= 0) {
            // The size is the distance from the column's left edge: a column starting at 120 with
            // the mouse at 200 becomes 80 wide, and at 121 it asks for kMinSize. The header's
            // sectionResized signal then passes the new width to the views.
            setColumnWidth(m_dragColumn, std::max(kMinSize, pos.x() - columnLeft(m_dragColumn)));
            return true;
        }
        if (m_dragRow >= 0) {
            setRowHeight(m_dragRow, std::max(kMinSize, pos.y() - rowTop(m_dragRow)));
            return true;
        }
        // Mouse tracking is on, so this also runs with no button held and the cursor shows where a
        // line can be grabbed.
        if (columnLineAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else if (rowLineAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragColumn >= 0 || m_dragRow >= 0) {
            // The release is kept from the base class, which did not see the press that began the
            // drag.
            m_dragColumn = m_dragRow = -1;
            return true;
        }
        break;
    case QEvent::Leave:
        // During a drag the split cursor stays even when the mouse leaves the viewport.
        if (m_dragColumn < 0 && m_dragRow < 0)
            viewport()->unsetCursor();
        break;
    default:
        break;
    }
    return QTableWidget::viewportEvent(event);
}
