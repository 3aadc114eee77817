/*
 * Builds a row of icon buttons and routes their clicks through act(), which first deals with an
 * edit in progress, then moves or changes the model's MemTable and has the model sync. Control
 * comes back through the model's synced and modelReset signals to updateButtons(), which works out
 * every enabled state afresh from the table and keeps no state of its own. The model is attached
 * with setDataSource() and not owned; with none, or with a closed table, the whole bar is disabled
 * and act() does nothing.
 */
#include "widgets/dbnavigator.h"

#include "core/memtable.h"
#include "widgets/tablemodel.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// Accessible names and tooltips, Russian as every text the user meets.
constexpr const char16_t* kNames[DBNavigator::ButtonCount] = {
    u"Первая запись",       u"Предыдущая запись",  u"Следующая запись",
    u"Последняя запись",    u"Вставить запись",    u"Удалить запись",
    u"Сохранить изменения", u"Отменить изменения", u"Обновить",
};

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

// Small glyphs drawn on a 16 x 16 grid, in the style of the classic navigator bar.
QIcon glyph(DBNavigator::Button which)
{
    constexpr int kSize = 16;
    constexpr qreal kScale = 2.0;   // drawn at double size so that it stays sharp when scaled
    QPixmap pixmap(int(kSize * kScale), int(kSize * kScale));
    // With a ratio of 2 the painter takes logical coordinates, so the shapes below use 0 to 16 on
    // a 32 x 32 pixmap.
    pixmap.setDevicePixelRatio(kScale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(24, 24, 24);
    // Filled shapes need no outline; the cases that draw lines set a pen themselves.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPen stroke(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (which) {
    case DBNavigator::First:
        p.drawRect(QRectF(4, 4, 2, 8));
        p.drawPath(triangle({12, 3.5}, {12, 12.5}, {7, 8}));
        break;
    case DBNavigator::Prior:
        p.drawPath(triangle({10.5, 3.5}, {10.5, 12.5}, {5.5, 8}));
        break;
    case DBNavigator::Next:
        p.drawPath(triangle({5.5, 3.5}, {5.5, 12.5}, {10.5, 8}));
        break;
    case DBNavigator::Last:
        p.drawPath(triangle({4, 3.5}, {4, 12.5}, {9, 8}));
        p.drawRect(QRectF(10, 4, 2, 8));
        break;
    case DBNavigator::Insert:
        p.drawRect(QRectF(3.5, 7, 9, 2));
        p.drawRect(QRectF(7, 3.5, 2, 9));
        break;
    case DBNavigator::Delete:
        p.drawRect(QRectF(3.5, 7, 9, 2));
        break;
    case DBNavigator::Post:
        p.setPen(stroke);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{3.5, 8.5}, {6.5, 11.5}, {12.5, 4.5}}));
        break;
    case DBNavigator::Cancel:
        p.setPen(stroke);
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    case DBNavigator::Refresh:
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock: the arc
        // starts at 90 and sweeps 270 over the left and the bottom.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 90 * 16, 270 * 16);   // from the top round to the right
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(triangle({10, 8.5}, {15, 8.5}, {12.5, 5}));
        break;
    case DBNavigator::ButtonCount:
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        const auto which = Button(i);
        auto* b = new QToolButton(this);
        const QString name = QString::fromUtf16(kNames[i]);
        b->setIcon(glyph(which));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(name);
        b->setAccessibleName(name);
        // A click leaves the focus (and an open cell editor) where it is; Tab still reaches them.
        b->setFocusPolicy(Qt::TabFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumSize(8, 8);
        connect(b, &QToolButton::clicked, this, [this, which] { act(which); });
        layout->addWidget(b);
        m_buttons[size_t(i)] = b;
    }
    // Must follow the loop, since updateButtons() dereferences every entry of m_buttons.
    updateButtons();
}

void DBNavigator::setDataSource(TableModel* model)
{
    // Drops every connection from the old model, so it no longer updates this bar and setting the
    // same model again does not connect it twice.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &TableModel::synced, this, &DBNavigator::updateButtons);
        connect(m_model, &QAbstractItemModel::modelReset, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::updateButtons()
{
    // The order matters: table() is reached only through a non-null model. When not open, rows is
    // 0 and row is -1, which disables every button below.
    const bool open = m_model && m_model->table()->isOpen();
    const int rows = open ? m_model->rowCount() : 0;
    const int row = open ? m_model->currentRow() : -1;
    const bool editing = open && m_model->isEditing();
    // With 5 rows, row 0 disables First and Prior and row 4 disables Next and Last; a single row
    // disables all four. With rows but no current one (-1), all four stay enabled.
    button(First)->setEnabled(rows > 0 && row != 0);
    button(Prior)->setEnabled(rows > 0 && row != 0);
    button(Next)->setEnabled(rows > 0 && row != rows - 1);
    button(Last)->setEnabled(rows > 0 && row != rows - 1);
    button(Insert)->setEnabled(open);
    button(Delete)->setEnabled(row >= 0);
    button(Post)->setEnabled(editing);
    button(Cancel)->setEnabled(editing);
    button(Refresh)->setEnabled(open);
}

bool DBNavigator::confirmDelete()
{
    // Russian like every text of the program (the original platform asked "Delete record?"),
    // captioned with the application title like every box of the program.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Cities"), QStringLiteral("Удалить запись?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    // Enter confirms; any result other than Yes, such as closing the box with Escape, counts as a
    // refusal.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void DBNavigator::act(Button which)
{
    if (!m_model || !m_model->table()->isOpen())
        return;
    MemTable* table = m_model->table();
    switch (which) {
    case First:
    case Prior:
    case Next:
    case Last:
        // Comes before the move, while the record being edited is still the current one.
        m_model->finishEditing();
        if (which == First)
            table->first();
        else if (which == Prior)
            table->prior();
        else if (which == Next)
            table->next();
        else
            table->last();
        break;
    case Insert:
        m_model->finishEditing();
        table->insert();
        break;
    case Delete:
        // Runs before the question is asked, so a refusal leaves the editors committed but deletes
        // nothing and skips the sync() below.
        m_model->commitEditors();
        if (!confirmDelete())
            return;
        table->deleteRecord();
        break;
    case Post:
        // Has to precede post(), which works on the table and knows nothing of the view's editors.
        m_model->commitEditors();
        table->post();
        break;
    case Cancel:
        m_model->cancelEditing();
        return;
    case Refresh:
        m_model->finishEditing();
        m_model->refresh();
        return;
    case ButtonCount:
        return;
    }
    // Reached only after a direct call on the MemTable; Cancel and Refresh go through the model's
    // own methods and have returned by now.
    m_model->sync();
}
