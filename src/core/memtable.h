#pragma once
// An in-memory record table: declared fields, records in record order, a current record,
// an edit buffer (edit/insert, post/cancel), a simple filter and locate.
//
// Record order is the truth for every walk and every lookup; the indexes of memtable_index.h only
// answer the same questions faster.

#include <QList>
#include <QString>
#include <QVariant>
#include <Qt>

#include <initializer_list>
#include <memory>
#include <vector>

class ExactIndex;
class LetterIndex;

class MemTable {
public:
    enum class FieldType { Integer, String };
    struct Field {
        QString name;            // matched ignoring case
        FieldType type = FieldType::String;
        int size = 0;            // characters, for string fields (display hint only)
        QString displayLabel;    // empty: not shown
        int displayWidth = 0;    // characters
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool visible = true;

        // A field given only its name and type, as tests and tools declare them.
        static Field named(QString name, FieldType type)
        {
            Field f;
            f.name = std::move(name);
            f.type = type;
            return f;
        }
    };
    // FoldedName compares city names as the player may type them (SameCityName: case, Ё as Е,
    // hyphens and spaces); a value equal ignoring case still wins over one equal only so.
    // With PartialKey it finds the first value whose folded form begins with the key's.
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2, FoldedName = 4 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    enum class State { Inactive, Browse, Edit, Insert };

    explicit MemTable(QString name = {});
    ~MemTable();
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    QString name() const { return m_name; }

    // --- structure
    int addField(const Field& field);                          // returns its index
    int fieldIndex(QStringView name) const;                    // -1 when unknown
    int fieldCount() const { return int(m_fields.size()); }
    const Field& field(int index) const { return m_fields[size_t(index)]; }
    // Keeps records ordered by this string field (user locale order, ignoring case); -1 for none.
    void setSortField(int field);

    // --- life
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void emptyTable();                                         // removes every record

    // --- filter: "FIELD<op>number" with optional parentheses; op one of < <= = >= > <>
    bool setFilterText(const QString& text);                   // false when it cannot be parsed
    QString filterText() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // --- navigation over visible records, in record order
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    int recordCount() const;                                   // visible records
    int totalRecordCount() const { return m_count; }
    int recNo() const;                                         // 0-based among visible, -1 none
    bool setRecNo(int visibleIndex);
    bool hasCurrent() const { return m_current >= 0; }

    // --- lookup: the first visible record in record order whose field matches; becomes current
    bool locate(int field, const QVariant& key, LocateOptions options);
    bool locate(QStringView field, const QVariant& key, LocateOptions options);
    // Whether a visible record's string field matches key (ignoring case, or FoldedName); the
    // current record stays.
    bool contains(int field, const QString& key, LocateOptions options = CaseInsensitive) const;
    // The first record, hidden ones included, other than `except` whose string field matches key
    // (ignoring case, or FoldedName); -1 when none. The current record stays.
    int findOther(int field, const QString& key, LocateOptions options, int except) const;

    // --- the current record
    QVariant value(int field) const;                           // from the edit buffer while editing
    QString stringValue(int field) const;
    qint32 intValue(int field) const;                          // an empty or non-numeric value reads 0
    QVariant value(QStringView field) const { return value(fieldIndex(field)); }
    QString stringValue(QStringView field) const { return stringValue(fieldIndex(field)); }
    qint32 intValue(QStringView field) const { return intValue(fieldIndex(field)); }

    // --- changes
    void edit();                                               // put the current record into edit
    void insert();                                             // a blank record before the current one
    void append();                                             // a blank record at the end
    void setValue(int field, const QVariant& value);           // needs Edit or Insert
    void setValue(QStringView field, const QVariant& value) { setValue(fieldIndex(field), value); }
    void post();                                               // commit the edit buffer
    void cancel();                                             // drop the edit buffer
    void deleteRecord();                                       // the current record

    // Writes the value into one field of every record, hidden ones included.
    void fillField(int field, const QVariant& value);

    // Appends and posts a whole record at once (values by field index; missing ones stay empty).
    void appendRecord(std::initializer_list<std::pair<int, QVariant>> values);
    // Appends a record holding `name` in the string field and nothing else, unless a visible
    // record holds the same city there (FoldedName); returns its position, else -1. The name is
    // hashed once, for the lookup and for its own index entry: a list's load adds every city so.
    int appendUniqueName(int field, const QString& name);

    // Appends records column by column, as a loader has gathered them: each vector holds one value
    // per new record, all of one length, and is moved from; fields not given stay empty. The
    // records are as if appended one by one.
    struct TextColumn {
        int field;
        std::vector<QString>& values;
    };
    struct NumberColumn {
        int field;
        std::vector<qint32>& values;
    };
    void appendColumns(std::initializer_list<TextColumn> texts, std::initializer_list<NumberColumn> numbers);
    // Takes over the exact index a loader built over a string field's values (ExactIndex::appendHashed,
    // record by record in the order of appendColumns), so that they are not hashed again.
    void adoptExactIndex(int field, std::unique_ptr<ExactIndex> index);

    // Direct access by record position (record order, ignoring the filter), for views.
    QVariant valueAt(int row, int field) const;
    bool isVisibleAt(int row) const;
    int currentRow() const { ensureSorted(); return m_current; } // record position, -1 none
    bool setCurrentRow(int row);                               // a visible record; false otherwise

    // Bumped whenever records, their order or visibility change, so that views can refresh.
    quint64 generation() const { return m_generation; }

private:
    // A column holds no storage until a record gets a value other than the empty one: the city
    // index declares six fields and writes one, and a million records would carry the other five.
    struct Column {
        std::vector<QString> text;       // string fields
        std::vector<qint32> number;      // integer fields
        bool stored = false;             // false: every record holds the empty string or 0
        bool isText = false;             // the field's type, at hand for every append
    };

    bool visible(int row) const;
    bool passesFilter(int row) const;   // the condition, whether or not the filter is on
    void forgetHiddenRuns();
    QVariant cell(int row, int field) const;
    void storeColumn(int field) const;     // gives a column its storage, every record empty
    void storeCell(int row, int field, const QVariant& value);
    void storeText(int row, int field, const QString& text);
    void storeNumber(int row, int field, qint32 number);
    int beginAppend();                     // a blank record at the end; -1 when closed
    void endAppend(int first);             // the records from `first` on were appended
    void insertBlankRow(int position);
    void removeRow(int position);
    void autoPost();
    void changed() { ++m_generation; }
    void dropIndexes(int field = -1);      // -1: every field
    void ensureSorted() const;
    ExactIndex& exactIndex(int field) const;
    ExactIndex& exactIndexAsStored(int field) const;
    LetterIndex& letterIndex(int field) const;
    int findExact(int field, const QVariant& key, LocateOptions options) const;
    int findPrefix(int field, const QString& key, LocateOptions options) const;
    void noteVisible(int row);
    void resync();
    int nextVisible(int from, int step) const;

    QString m_name;
    std::vector<Field> m_fields;
    State m_state = State::Inactive;
    int m_current = -1;                    // record position
    bool m_eof = true;
    QList<QVariant> m_buffer;              // the record being edited or inserted
    int m_sortField = -1;

    QString m_filterText;
    bool m_filtered = false;
    int m_filterField = -1;
    int m_filterOp = 0;
    qint64 m_filterValue = 0;

    // Sorting a sorted table is deferred to the first read that depends on record order, so that
    // loading many records stays linear; the storage and indexes are therefore mutable.
    mutable std::vector<Column> m_columns;
    mutable int m_count = 0;
    mutable bool m_sortDirty = false;
    mutable std::vector<std::unique_ptr<ExactIndex>> m_exact;    // per field, built on demand
    mutable std::vector<std::unique_ptr<LetterIndex>> m_prefix;  // per field, built on demand
    mutable bool m_anyLetterIndex = false;   // false: every m_prefix entry is empty
    quint64 m_generation = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MemTable::LocateOptions)

// Case-insensitive equality and ordering as the tables use them. SameTextIgnoringCase is the one
// comparison of text ignoring case: the tables, their indexes and the letter check all use it.
bool SameTextIgnoringCase(QStringView a, QStringView b);
// Sorts ascending by the user locale's collation, ignoring case; equal items keep their order.
void SortIgnoringCase(QStringList& items);
// The positions of the items in that order, for sorting what rides along with them.
std::vector<int> OrderIgnoringCase(const QStringList& items);
