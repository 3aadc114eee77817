/*
 * Records the grid's column widths in refit(), then widens the columns after the first in apply(),
 * which runs from a queued call and again whenever the viewport is resized. Because apply()
 * computes from the recorded widths and not from the current ones, repeated runs do not add up.
 * The same event filter answers the viewport's tooltip requests with the text of a cut cell.
 */
#include "widgets/columnfiller.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include <numeric>

ColumnFiller::ColumnFiller(QTableView* grid) : QObject(grid), m_grid(grid), m_viewport(grid->viewport())
{
    m_viewport->installEventFilter(this);
}

void ColumnFiller::refit()
{
    // Recorded even while a call is queued, so several refits in a row end in one apply() with the
    // latest widths.
    m_own.clear();
    for (int col = 0; col < m_grid->model()->columnCount(); ++col)
        m_own.append(m_grid->columnWidth(col));
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_pending = false;
        apply();
    }, Qt::QueuedConnection);
}

void ColumnFiller::apply()
{
    const int columns = m_grid->model()->columnCount();
    if (m_own.size() != columns || columns < 2)
        return;
    const int shared = std::accumulate(m_own.begin() + 1, m_own.end(), 0);
    const int rest = m_grid->viewport()->width() - std::accumulate(m_own.begin(), m_own.end(), 0);
    if (shared <= 0)
        return;
    // In proportion to the columns' own widths; the pixels lost to rounding go to the last one.
    int given = 0;
    // Own widths 30, 100, 200 in a 431-pixel viewport: rest is 101, column 1 gets 101 * 100 / 300
    // = 33 and the last one 68.
    for (int col = 1; col < columns; ++col) {
        int extra = rest > 0 ? int(qint64(rest) * m_own[col] / shared) : 0;
        if (col == columns - 1 && rest > 0)
            extra = rest - given;
        given += extra;
        m_grid->setColumnWidth(col, m_own[col] + extra);
    }
    m_grid->setColumnWidth(0, m_own[0]);
}

bool ColumnFiller::showCutText(const QPoint& at, const QPoint& global)
{
    const QModelIndex index = m_grid->indexAt(at);
    const QString text = index.data().toString();
    // The item view keeps a margin at both sides of the text.
    const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1);
    if (text.isEmpty() || m_grid->fontMetrics().horizontalAdvance(text) + margin <= m_grid->columnWidth(index.column()))
        return false;
    QToolTip::showText(global, text, m_grid->viewport(), m_grid->visualRect(index));
    return true;
}

bool ColumnFiller::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewport)
        return false;
    if (event->type() == QEvent::Resize) {
        apply();
    } else if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (!showCutText(help->pos(), help->globalPos()))
            QToolTip::hideText();
        // Stops the viewport from handling the tooltip event too.
        return true;
    }
    return false;
}
