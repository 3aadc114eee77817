#pragma once
// ColumnFiller: lets the columns of a grid share the width its own sizing leaves unused, and shows
// a cell's whole text in a tooltip where the column cuts it.
//
// The grid keeps sizing its columns itself; after each sizing the owner calls refit(), which
// takes those widths as the columns' own and spreads the rest of the view's width over them
// (all but the first, a row-number column). A resized view spreads its width anew.

#include <QObject>
#include <QList>

class QWidget;

class QTableView;

class ColumnFiller : public QObject {
    Q_OBJECT
public:
    explicit ColumnFiller(QTableView* grid);

    // Takes the current widths as the columns' own, then spreads the rest once the events in
    // hand are done (so the sizing is complete and seen first).
    void refit();
    // Spreads the rest of the view's width now.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showCutText(const QPoint& at, const QPoint& global);

    QTableView* m_grid;
    // Compared with as it is: the viewport still sends events while the grid is being destroyed,
    // when the grid can no longer be asked for it.
    QWidget* m_viewport;
    QList<int> m_own;   // the widths the grid's sizing gave
    bool m_pending = false;
};
