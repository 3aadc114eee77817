#include "widgets/tablemodel.h"

#include "core/cityname.h"
#include "core/memtable.h"
#include "widgets/storedtextvalidator.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace {

// A number the player types into a cell: plain decimal, and a cell left empty is 0. What a list
// file's field may hold (StrToIntDefTrim) is a rule for reading the files, not for editing.
bool parseInteger(const QString& text, qint32* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

bool isInteger(const MemTable* table, int field)
{
    return table->field(field).type == MemTable::FieldType::Integer;
}

} // namespace

TableModel::TableModel(MemTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
{
    rebuildColumns();
    m_rows = visibleRecords();
    m_generation = m_table->generation();
}

void TableModel::rebuildColumns()
{
    m_columns.clear();
    for (int f = 0; f < m_table->fieldCount(); ++f) {
        const MemTable::Field& field = m_table->field(f);
        if (field.visible && !field.displayLabel.isEmpty())
            m_columns.push_back(f);
    }
}

std::vector<int> TableModel::visibleRecords() const
{
    std::vector<int> rows;
    if (!m_table->isOpen())
        return rows;
    m_table->currentRow();   // a pending sort happens here, before any position is taken
    const int count = m_table->totalRecordCount();
    rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r)
        if (m_table->isVisibleAt(r))
            rows.push_back(r);
    return rows;
}

// Views read while painting, when the model must not change under them: catch up afterwards.
void TableModel::queueSync() const
{
    if (m_syncQueued || m_table->generation() == m_generation)
        return;
    m_syncQueued = true;
    QMetaObject::invokeMethod(const_cast<TableModel*>(this), &TableModel::sync, Qt::QueuedConnection);
}

namespace {

// The row by which `after` differs from `before` when one record was inserted, deleted, hidden or
// shown (records behind it keep their place or shift by one), else -1. Records have no identity
// but their position, so among equally fitting rows the last is taken; every row is read again
// afterwards anyway.
int singleRowChange(const std::vector<int>& before, const std::vector<int>& after)
{
    const bool grew = after.size() == before.size() + 1;
    if (!grew && after.size() + 1 != before.size())
        return -1;
    const std::vector<int>& longer = grew ? after : before;
    const std::vector<int>& shorter = grew ? before : after;
    size_t row = 0;
    while (row < shorter.size() && shorter[row] == longer[row])
        ++row;
    // Behind the row, positions are equal (hidden or shown) or one more in the longer list
    // (inserted or deleted: the records behind it moved).
    const auto tailMatches = [&](int offset) {
        for (size_t i = row; i < shorter.size(); ++i)
            if (longer[i + 1] != shorter[i] + offset)
                return false;
        return true;
    };
    return tailMatches(0) || tailMatches(1) ? int(row) : -1;
}

} // namespace

void TableModel::sync()
{
    m_syncQueued = false;
    if (m_table->generation() != m_generation) {
        std::vector<int> rows = visibleRecords();
        m_changing = true;
        const int changed = singleRowChange(m_rows, rows);
        if (rows.size() == m_rows.size()) {
            m_rows = std::move(rows);   // values or order changed in place
        } else if (changed >= 0 && rows.size() > m_rows.size()) {
            // Row by row rather than a reset: an editor being stored and the scroll position stay.
            beginInsertRows(QModelIndex(), changed, changed);
            m_rows = std::move(rows);
            endInsertRows();
        } else if (changed >= 0) {
            beginRemoveRows(QModelIndex(), changed, changed);
            m_rows = std::move(rows);
            endRemoveRows();
        } else {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
        }
        m_changing = false;
        m_generation = m_table->generation();
        if (!m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    if (!m_rows.empty())
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);   // the record indicator
    emit synced();
}

void TableModel::refresh()
{
    beginResetModel();
    rebuildColumns();
    m_rows = visibleRecords();
    m_generation = m_table->generation();
    endResetModel();
    sync();
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    queueSync();
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int TableModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : -1;
}

int TableModel::recordOfRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : -1;
}

int TableModel::currentRow() const
{
    const int record = m_table->currentRow();
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), record);
    return it != m_rows.end() && *it == record ? int(it - m_rows.begin()) : -1;
}

bool TableModel::isEditing() const
{
    return m_table->state() == MemTable::State::Edit || m_table->state() == MemTable::State::Insert;
}

// An integer left empty (a fresh insert) reads 0, as the list files will store it.
QVariant TableModel::cellValue(int row, int field) const
{
    const QVariant value = m_table->valueAt(recordOfRow(row), field);
    if (!isInteger(m_table, field))
        return value.toString();
    qint32 number = 0;
    if (value.typeId() == QMetaType::Int)
        number = value.toInt();
    else if (!parseInteger(value.toString(), &number))
        number = 0;
    return number;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    queueSync();
    const int field = fieldOfColumn(index.column());
    if (field < 0 || recordOfRow(index.row()) < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellValue(index.row(), field);
    case Qt::EditRole:
        return cellValue(index.row(), field).toString();
    case Qt::TextAlignmentRole:
        return int(m_table->field(field).alignment);
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const int field = fieldOfColumn(section);
        if (field < 0)
            return {};
        if (role == Qt::DisplayRole)
            return m_table->field(field).displayLabel;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    // The row header marks the current record, and whether it is being edited or inserted.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section != currentRow())
        return {};
    switch (m_table->state()) {
    case MemTable::State::Insert: return QStringLiteral("*");
    case MemTable::State::Edit: return QStringLiteral("\u270E");
    default: return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_table->isOpen())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::acceptsText(int field, const QString& text) const
{
    if (field < 0 || field >= m_table->fieldCount())
        return false;
    qint32 number = 0;
    return !isInteger(m_table, field) || parseInteger(text, &number);
}

QString TableModel::refusal(const QModelIndex& index, const QString& text) const
{
    const int field = fieldOfColumn(index.column());
    if (!m_cellCheck || field < 0 || isInteger(m_table, field))
        return {};
    const QString cleaned = CleanStoredText(text);
    // Leaving a value as it was is never refused.
    if (cleaned == cellValue(index.row(), field).toString())
        return {};
    return m_cellCheck(recordOfRow(index.row()), field, cleaned);
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_table->isOpen() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int field = fieldOfColumn(index.column());
    if (!acceptsText(field, value.toString()))
        return false;
    const QString text = isInteger(m_table, field) ? value.toString() : CleanStoredText(value.toString());
    if (const QString reason = refusal(index, text); !reason.isEmpty()) {
        // Told once the editor that handed it in has closed, not in the middle of its focus change.
        QMetaObject::invokeMethod(this, [this, reason] { emit cellRefused(reason); }, Qt::QueuedConnection);
        return false;
    }
    QVariant stored = text;
    if (isInteger(m_table, field)) {
        qint32 number = 0;
        parseInteger(text, &number);
        stored = number;
    }
    // An unchanged cell posts nothing: an insert nobody typed into stays droppable.
    if (cellValue(index.row(), field) == stored)
        return true;
    if (!setCurrentRow(index.row()))
        return false;
    m_table->edit();   // nothing to do while inserting
    m_table->setValue(field, stored);
    m_table->post();
    if (m_deferSync)
        queueSync();
    else
        sync();
    return true;
}

bool TableModel::setCurrentRow(int row)
{
    if (m_changing)
        return false;   // a view moving its current row off a row being removed
    if (m_table->generation() != m_generation)
        sync();
    int target = recordOfRow(row);
    if (target < 0)
        return false;
    if (target == m_table->currentRow())
        return true;
    if (isEditing()) {
        const bool inserting = m_table->state() == MemTable::State::Insert;
        const int pending = m_table->currentRow();
        m_table->cancel();
        if (inserting && target > pending)
            --target;   // the dropped record no longer stands before it
        sync();
    }
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), target);
    if (it == m_rows.end() || *it != target)
        return false;
    const bool moved = m_table->setRecNo(int(it - m_rows.begin()));
    sync();
    return moved;
}

void TableModel::commitEditors()
{
    emit closeEditorsRequested(true);
}

void TableModel::finishEditing()
{
    commitEditors();
    if (isEditing())
        m_table->cancel();
    sync();
}

void TableModel::cancelEditing()
{
    emit closeEditorsRequested(false);
    m_table->cancel();
    sync();
}

// ---------------------------------------------------------------- cell editor

FieldDelegate::FieldDelegate(TableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model)
{
    connect(model, &TableModel::closeEditorsRequested, this, &FieldDelegate::closeEditors);
}

QWidget* FieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                     const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int field = m_model->fieldOfColumn(index.column());
    if (field >= 0) {
        const MemTable::Field& f = m_model->table()->field(field);
        if (f.type == MemTable::FieldType::Integer) {
            editor->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("(-?[0-9]{1,9})?")), editor));
        } else {
            // No length limit: a long value opened and confirmed must stay whole.
            editor->setValidator(new StoredTextValidator(editor));
        }
        editor->setAlignment(f.alignment);
    }
    m_editors.removeIf([](const OpenEditor& open) { return !open.editor; });
    m_editors.append({editor, index});
    return editor;
}

bool FieldDelegate::refuseEditorText(QWidget* widget)
{
    auto* editor = qobject_cast<QLineEdit*>(widget);
    const auto open = std::find_if(m_editors.begin(), m_editors.end(),
                                   [widget](const OpenEditor& e) { return e.editor == widget; });
    if (!editor || open == m_editors.end() || !open->index.isValid())
        return false;
    const QString reason = m_model->refusal(open->index, editor->text());
    if (reason.isEmpty())
        return false;
    m_refusing = true;
    m_model->reportRefusal(reason);
    m_refusing = false;
    editor->setFocus();
    return true;
}

bool FieldDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && m_refusing && event->type() == QEvent::FocusOut)
        return true;   // the refusal's message box took the focus: the editor stays
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
            || key == Qt::Key_Backtab;
        if (commits && refuseEditorText(editor))
            return true;
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return moveWithinRecord(editor, key == Qt::Key_Tab ? 1 : -1);
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// Tab stays in the record being edited, wrapping at its ends: a posted cell may move the record
// in the sort order (a new row takes its place once named), and the next cell is looked for where
// the record went, not in the row the editor was opened on.
bool FieldDelegate::moveWithinRecord(QWidget* editor, int step)
{
    const auto open = std::find_if(m_editors.begin(), m_editors.end(),
                                   [editor](const OpenEditor& e) { return e.editor == editor; });
    auto* view = editor->parentWidget() ? qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget())
                                        : nullptr;
    if (open == m_editors.end() || !view)
        return false;
    // A catching-up of the model may have reset the editor's index: the view's current cell is
    // the one being edited.
    const int column = open->index.isValid() ? open->index.column() : view->currentIndex().column();
    const int columns = m_model->columnCount();
    if (column < 0 || columns <= 0)
        return false;
    const int next = (column + step + columns) % columns;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    QMetaObject::invokeMethod(view, [view, model = m_model, next] {
        model->sync();
        const int row = model->currentRow();
        if (row < 0)
            return;
        const QModelIndex target = model->index(row, next);
        view->setCurrentIndex(target);
        view->edit(target);
    }, Qt::QueuedConnection);
    return true;
}

void FieldDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    m_model->setDeferSync(true);
    QStyledItemDelegate::setModelData(editor, model, index);
    m_model->setDeferSync(false);
}

void FieldDelegate::closeEditors(bool commit)
{
    const auto editors = m_editors;
    m_editors.clear();
    for (const OpenEditor& open : editors) {
        QWidget* editor = open.editor;
        if (!editor)
            continue;
        if (commit)
            emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---------------------------------------------------------------- grid setup

namespace {

// Enter in a grid belongs to the grid: it opens the cell editor (an open editor stores its text
// by itself) and never reaches the dialog's default button. Escape cancels a pending insert.
class GridKeys : public QObject {
public:
    GridKeys(QTableView* view, TableModel* model) : QObject(view), m_view(view), m_model(model) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != m_view)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_view->hasFocus() && m_view->currentIndex().isValid())
                m_view->edit(m_view->currentIndex());
            return true;
        }
        if (key == Qt::Key_Escape && m_model->isEditing()) {
            m_model->cancelEditing();
            return true;
        }
        return false;
    }

private:
    QTableView* m_view;
    TableModel* m_model;
};

void showCurrentRecord(QTableView* view, const TableModel* model, bool* following)
{
    const int row = model->currentRow();
    if (row < 0)
        return;
    const QModelIndex current = view->currentIndex();
    const QModelIndex target = model->index(row, std::max(current.column(), 0));
    if (current != target) {
        *following = true;
        view->setCurrentIndex(target);
        *following = false;
    }
    view->scrollTo(target);
}

// Column widths from the fields' display widths; a title wider than that widens its column.
void ApplyColumnWidths(QTableView* view, const TableModel* model)
{
    const QFontMetrics cells(view->font());
    const QFontMetrics titles(view->horizontalHeader()->font());
    QStyle* style = view->style();
    // The item delegate keeps a focus-frame margin on both sides of the text, plus the grid line.
    const int cellPad = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
    const int titlePad = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view->horizontalHeader()) + 2;
    for (int c = 0; c < model->columnCount(); ++c) {
        const MemTable::Field& f = model->table()->field(model->fieldOfColumn(c));
        const int width = f.displayWidth * cells.averageCharWidth() + cellPad;
        const int title = titles.horizontalAdvance(f.displayLabel) + titlePad;
        view->setColumnWidth(c, std::max(width, title));
    }
}

} // namespace

void SetupRecordGrid(QTableView* view, TableModel* model)
{
    view->setModel(model);
    view->setItemDelegate(new FieldDelegate(model, view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::white);
    view->setPalette(palette);

    const QFontMetrics metrics(view->font());
    QHeaderView* rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(metrics.height() + 2);
    rows->setDefaultSectionSize(metrics.height() + 4);
    rows->setFixedWidth(metrics.height());
    ApplyColumnWidths(view, model);
    view->installEventFilter(new GridKeys(view, model));

    // A reset (a refresh, the filter switched, a new game freeing every city) keeps the widths the
    // user gave.
    auto widths = std::make_shared<std::vector<int>>();
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, view, [view, widths] {
        widths->clear();
        for (int c = 0; c < view->horizontalHeader()->count(); ++c)
            widths->push_back(view->columnWidth(c));
    });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model, widths] {
        if (int(widths->size()) != model->columnCount()) {
            ApplyColumnWidths(view, model);
            return;
        }
        for (int c = 0; c < model->columnCount(); ++c)
            view->setColumnWidth(c, (*widths)[size_t(c)]);
    });

    // The view's current row and the table's current record follow each other.
    auto following = std::make_shared<bool>(false);
    QObject::connect(model, &TableModel::synced, view, [view, model, following] {
        if (!*following)
            showCurrentRecord(view, model, following.get());
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view, model, following](const QModelIndex& current) {
                         if (*following || !current.isValid())
                             return;
                         *following = true;
                         model->setCurrentRow(current.row());
                         *following = false;
                         showCurrentRecord(view, model, following.get());
                     });
    showCurrentRecord(view, model, following.get());
}
