#pragma once
// TableModel: an item model over a record table, for the editable grids of the lists window.
// Rows are the records the filter lets through, in record order; columns are the fields that
// have a display label. It plays the data source: the grids and the navigator bar act on the
// table through it and it tells them where the current record went.
//
// A cell change is posted at once, so the table's filter and sort order apply to it at once.
// A pending edit or insert therefore holds no typed value: leaving it drops it, as a data grid
// drops an insert nobody typed into.

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class MemTable;
class QTableView;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(MemTable* table, QObject* parent = nullptr);

    MemTable* table() const { return m_table; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edit role only: the text of a cell; an empty integer is 0, a text is stored as
    // CleanStoredText makes it. Refuses numbers that are not 32-bit, and what the cell check
    // refuses (telling why through cellRefused, once the current event is over).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A check of a cell's new value, already cleaned: the reason to refuse it, empty to store it.
    using CellCheck = std::function<QString(int record, int field, const QString& text)>;
    void setCellCheck(CellCheck check) { m_cellCheck = std::move(check); }
    // Why `text` would be refused in the cell, empty when it would be stored.
    QString refusal(const QModelIndex& index, const QString& text) const;
    // Tells the cellRefused listeners now.
    void reportRefusal(const QString& reason) { emit cellRefused(reason); }

    int fieldOfColumn(int column) const;     // -1 outside
    int recordOfRow(int row) const;          // record position, -1 outside
    int currentRow() const;                  // row of the table's current record, -1 none
    bool isEditing() const;                  // the table holds an edit or an insert

    // Whether a cell value may be stored in the field (the rule the editors apply as well).
    bool acceptsText(int field, const QString& text) const;

    // Makes the record of `row` current, after leaving a pending edit.
    bool setCurrentRow(int row);
    // Stores the text of the open cell editors and closes them.
    void commitEditors();
    // Commits the open cell editors, then drops a pending edit or insert (nothing typed is lost:
    // typed cells are posted already).
    void finishEditing();
    // Closes the open cell editors without storing them and cancels a pending edit or insert.
    void cancelEditing();
    // While a cell editor stores its text the rows must stay as its view knows them: a posted cell
    // may move or hide its record, and the model catches up once the editor has closed.
    void setDeferSync(bool on) { m_deferSync = on; }

public slots:
    // Catches up with the table (records, order, filter, current record) and tells the views.
    void sync();
    // As sync(), also when the table reports no change: every view is rebuilt.
    void refresh();

signals:
    // After every sync: the current record, the table's state or its records may have moved.
    void synced();
    // Asks the cell editors of the views to close, storing their text when `commit`.
    void closeEditorsRequested(bool commit);
    // A cell value was refused by the cell check; `reason` says why, for the user.
    void cellRefused(const QString& reason);

private:
    void rebuildColumns();
    std::vector<int> visibleRecords() const;
    void queueSync() const;
    QVariant cellValue(int row, int field) const;

    MemTable* m_table;
    CellCheck m_cellCheck;
    std::vector<int> m_columns;      // field index per column
    std::vector<int> m_rows;         // record position per row
    quint64 m_generation = 0;
    bool m_changing = false;         // between begin and end of a change of rows
    bool m_deferSync = false;
    mutable bool m_syncQueued = false;
};

// The cell editor: a line edit that turns what would split a line of a list file into spaces
// (StoredTextValidator), and takes only an optional whole number in an integer field. Enter or
// Tab on a value the cell check refuses tells why and keeps the editor open for correction.
class FieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FieldDelegate(TableModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void closeEditors(bool commit);
    // True when the editor's text was refused (and the user told): the editor stays open.
    bool refuseEditorText(QWidget* editor);
    // Tab (step 1) or Shift+Tab (-1) in a cell editor: stores it and edits the record's next cell.
    bool moveWithinRecord(QWidget* editor, int step);

    TableModel* m_model;
    struct OpenEditor {
        QPointer<QWidget> editor;
        QPersistentModelIndex index;
    };
    mutable QList<OpenEditor> m_editors;
    bool m_refusing = false;   // a refusal is being shown: the editor keeps its focus-out to itself
};

// Sets up a view as a data grid over the model: the cell editor, column widths from the fields'
// display widths in the view's font, white cells, a record indicator in the row header, and the
// view's current row and the table's current record following each other.
void SetupRecordGrid(QTableView* view, TableModel* model);
