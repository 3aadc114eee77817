// Sizing of string grids: each column as wide as its longest cell in characters, rows as high as
// one line of the grid's font. Widths are measured with a fill character rather than the cells'
// own shapes, so a column follows the number of characters typed.

#include "widgets/kvel_000_ui.h"

#include <QFontMetrics>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>

namespace {

// Painting is suspended instead of hiding the grid: hiding would take the keyboard focus off it.
class SuspendedPainting {
public:
    // The state found here is what the destructor puts back, so a guard made on a grid that is
    // already suspended leaves it suspended. The grid has to outlive the guard.
    SuspendedPainting(QTableWidget* grid, bool suspend)
        : m_grid(grid), m_wasEnabled(grid->updatesEnabled())
    {
        if (suspend)
            m_grid->setUpdatesEnabled(false);
    }
    ~SuspendedPainting() { m_grid->setUpdatesEnabled(m_wasEnabled); }
    SuspendedPainting(const SuspendedPainting&) = delete;
    SuspendedPainting& operator=(const SuspendedPainting&) = delete;

private:
    QTableWidget* m_grid;
    bool m_wasEnabled;
};

QString cellText(const QTableWidget* grid, int row, int col)
{
    // A cell that was never filled has no item and counts as empty text.
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

int screenWidth(const QWidget* widget)
{
    // Without any screen the width is 0, which AutoSizeColumn turns into its smallest column
    // width.
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

}   // namespace

QString ReplicateChar(QChar Ch, int Count)
{
    return Count <= 0 ? QString() : QString(Count, Ch);
}

bool AutoSizeGrid(QTableWidget* Grid, bool Hide, int MinRowHeight, QChar RowChar, QChar ColChar)
{
    if (!Grid)
        return false;
    // On a grid without rows or columns both calls do nothing, and the result is still true: false
    // only means that no grid was given.
    AutoSizeColumns(Grid, Hide, ColChar);
    AdjustRowHeight(Grid, MinRowHeight, Hide, RowChar);
    return true;
}

int AutoSizeColumns(QTableWidget* Grid, bool Hide, QChar ColChar)
{
    if (!Grid || Grid->rowCount() <= 0 || Grid->columnCount() <= 0)
        return 0;
    // Both length limits are passed as 0, which switches them off, so each column follows its
    // cells alone. The result is the number of columns sized.
    SuspendedPainting suspended(Grid, Hide);
    for (int col = 0; col < Grid->columnCount(); ++col)
        AutoSizeColumn(Grid, col, 0, 0, ColChar);
    return Grid->columnCount();
}

// With a fill character the width is that of the longest cell's character count written in that
// character. With a null one the cells' real texts are measured and one "w" is added as margin.
// The result is the character count used, which includes the extra character only in the first
// case.
int AutoSizeColumn(QTableWidget* Grid, int Col, int MinLen, int MaxLen, QChar FillChar)
{
    if (!Grid || Grid->rowCount() <= 0 || Col < 0 || Col > Grid->columnCount() - 1)
        return 0;
    const QFontMetrics metrics(Grid->font());
    int n = 0;
    int width = 0;
    if (!FillChar.isNull()) {
        // An upper limit takes effect only when it lies above MinLen. With MinLen 5 and MaxLen 3,
        // MaxLen becomes 5 and a cell of 12 characters keeps its 12.
        if (MaxLen < MinLen)
            MaxLen = MinLen;
        for (int row = 0; row < Grid->rowCount(); ++row)
            n = std::max(n, int(cellText(Grid, row, Col).length()));
        if (MinLen > 0 && n < MinLen)
            n = MinLen;
        if (MaxLen > 0 && MaxLen > MinLen && n > MaxLen)
            n = MaxLen;
        // One character of margin is added after the clamp: a column of empty cells gets 2, one
        // with a 250-character cell gets 101.
        n = std::clamp(n, 1, 100) + 1;
        width = metrics.horizontalAdvance(ReplicateChar(FillChar, n));
    } else {
        for (int row = 0; row < Grid->rowCount(); ++row) {
            const QString text = cellText(Grid, row, Col);
            n = std::max(n, int(text.length()));
            width = std::max(width, metrics.horizontalAdvance(text));
        }
        width += metrics.horizontalAdvance(QLatin1Char('w'));
    }
    const int screen = screenWidth(Grid);
    // On a screen 1920 wide, widths of 1000 and 3000 both become 960 + 480 = 1440, while 960 is
    // kept.
    if (width > screen / 2)
        width = screen / 2 + screen / 4;
    // Reached when no screen was found, or when the font gives the fill character no width.
    if (width <= 0)
        width = 5;
    Grid->setColumnWidth(Col, width);
    return n;
}

int AdjustRowHeight(QTableWidget* Grid, int RowHeight, bool Hide, QChar Ch)
{
    if (!Grid || Grid->rowCount() <= 0 || Grid->columnCount() <= 0)
        return 0;
    SuspendedPainting suspended(Grid, Hide);
    QHeaderView* rows = Grid->verticalHeader();
    // Without a requested height the present default is the lower bound, so such a call never
    // makes the default smaller.
    if (RowHeight <= 0)
        RowHeight = rows->defaultSectionSize();
    const int textHeight = QFontMetrics(Grid->font()).size(Qt::TextSingleLine, QString(Ch)).height();
    // An eighth is added as spacing: a text height of 16 gives 18. Integer division adds nothing
    // below 8.
    const int h = textHeight + textHeight / 8;
    // Setting the default size also returns rows the user dragged to the computed height.
    rows->setDefaultSectionSize(std::max(h, RowHeight));
    return 0;
}

namespace {

void showBox(QMessageBox::Icon icon, const QString& text, QWidget* parent)
{
    // A box without a parent is attached to the active window, so that it opens over the window in
    // use.
    QMessageBox box(icon, QStringLiteral("Cities"), text, QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

void ShowMessage(const QString& text, QWidget* parent)
{
    showBox(QMessageBox::NoIcon, text, parent);
}

void ShowError(const QString& text, QWidget* parent)
{
    showBox(QMessageBox::Critical, text, parent);
}

bool AskYesNo(const QString& text, QWidget* parent)
{
    // No standard buttons are requested, because the two added below carry their own captions.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Cities"), text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(no);   // a stray Enter changes nothing
    // Closing the box by its title bar counts as this button too, so the function then returns
    // false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
