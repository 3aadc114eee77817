/*
 * An in-memory table with one current record, an optional filter on an integer field and an
 * optional sort on a text field. Values live in columns, one vector per field; an edit goes to
 * m_buffer, and post moves it into the columns. Moves and searches post an open edit first, and
 * what depends on record order calls ensureSorted, which does a postponed sort. Row numbers are
 * positions in the columns, so sorting, inserting in the middle and removing make the indexes
 * void; lookups build them again when needed.
 */
#include "platform/memtable.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_map>

namespace {

// Starts at 1, so the 0 that a QHash gives for an unknown key is none of the operators.
enum FilterOp { Less = 1, LessEqual, Equal, GreaterEqual, Greater, NotEqual };

// Unicode simple case folding, worked out inline for ASCII and the basic Cyrillic block: the
// loaders hash every name, and Qt's lookup is a call per character.
char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + 0x20 : c;
    if (c >= 0x0400 && c < 0x0460)
        return c < 0x0410 ? c + 0x50 : c < 0x0430 ? c + 0x20 : c;
    return QChar::toCaseFolded(c);
}

// The letter under which PrefixIndex files a text. A surrogate pair counts as one letter, and
// empty text goes under 0.
char32_t foldedCodePoint(QStringView s)
{
    if (s.isEmpty())
        return 0;
    char32_t c = s.front().unicode();
    if (QChar::isHighSurrogate(c) && s.size() > 1 && s[1].isLowSurrogate())
        c = QChar::surrogateToUcs4(s[0], s[1]);
    return foldCase(c);
}

// Consistent with QString::compare(..., Qt::CaseInsensitive): both fold code point by code point.
size_t foldedHash(QStringView s)
{
    size_t h = 1469598103934665603ull;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        h = (h ^ foldCase(c)) * 1099511628211ull;
    }
    // Buckets are chosen by the low bits of the hash, so higher bits are mixed into them here.
    return h ^ (h >> 29);
}

// QCollator keeps letter case in the sort keys of the C locale (no language set, as under
// LC_ALL=C) whatever its case setting: there the case is folded first.
QCollatorSortKey sortKeyIgnoringCase(const QCollator& collator, bool cLocale, const QString& s)
{
    return collator.sortKey(cLocale ? s.toCaseFolded() : s);
}

size_t intHash(qint32 v)
{
    // The cast to quint32 keeps a negative number from being widened with its sign. The shift then
    // brings the upper half into the low bits that choose the bucket.
    quint64 x = quint32(v) * 0x9E3779B97F4A7C15ull;
    return size_t(x ^ (x >> 32));
}

} // namespace

bool SameTextIgnoringCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void SortIgnoringCase(QStringList& items)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys turn every comparison into a byte compare: much faster than collating pairs.
    const bool cLocale = collator.locale().language() == QLocale::C;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(items.size()));
    for (const QString& item : std::as_const(items))
        keys.push_back(sortKeyIgnoringCase(collator, cLocale, item));
    std::vector<int> order(static_cast<size_t>(items.size()));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable: items that differ only in case have equal keys and keep the order they
    // came in.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QStringList sorted;
    sorted.reserve(items.size());
    // order names each position once, so no item is moved from twice. The keys were made before,
    // as they need the texts still in place.
    for (int i : order)
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

// Hash of a field's value to the records that hold it. Chains run in record order, so that a
// lookup stops at its first visible match: at a million records every further link is a cache miss.
struct MemTable::ExactIndex {
    // First and last record of each bucket, -1 when it is empty. The number of buckets must be a
    // power of two, because link and the lookups mask the hash with size - 1.
    std::vector<qint32> heads;
    std::vector<qint32> tails;
    std::vector<qint32> next;
    std::vector<quint32> hashes;   // per record: growing re-buckets them without hashing again

    // Empties the buckets but keeps hashes and next, so that the records can be linked again from
    // their stored hashes.
    void reset(size_t buckets)
    {
        heads.assign(buckets, -1);
        tails.assign(buckets, -1);
    }
    void link(qint32 row)
    {
        // Rows must be linked in ascending order, with next and hashes already holding an entry
        // for the row. Adding at the tail then keeps the chain in record order.
        const size_t h = hashes[size_t(row)] & (heads.size() - 1);
        next[size_t(row)] = -1;
        if (tails[h] < 0)
            heads[h] = row;
        else
            next[size_t(tails[h])] = row;
        tails[h] = row;
    }
};

// Per folded first letter, the records in record order; `hidden` counts the leading records of a
// letter known to be filtered out, so that walks for that letter start past them.
struct MemTable::PrefixIndex {
    struct Letter {
        // Ascending row numbers: noteVisible finds a row here by binary search.
        std::vector<qint32> rows;
        size_t hidden = 0;
    };
    std::unordered_map<char32_t, Letter> letters;
};

MemTable::MemTable(QString name) : m_name(std::move(name)) {}

// Defined here because the two index types are complete only in this file, and deleting them needs
// the full types.
MemTable::~MemTable() = default;

// Columns and both index lists run parallel to m_fields, so each gets an entry here. Records
// already in the table get an empty text or 0 in the new field.
int MemTable::addField(const Field& field)
{
    m_fields.push_back(field);
    Column column;
    if (field.type == FieldType::String)
        column.text.resize(size_t(m_count));
    else
        column.number.resize(size_t(m_count));
    m_columns.push_back(std::move(column));
    m_exact.emplace_back();
    m_prefix.emplace_back();
    return int(m_fields.size()) - 1;
}

int MemTable::fieldIndex(QStringView name) const
{
    // The declared spelling first, compared inline: the loaders ask for every city.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString& declared = m_fields[i].name;
        if (declared.size() == name.size() && std::equal(name.begin(), name.end(), declared.begin()))
            return int(i);
    }
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (SameTextIgnoringCase(m_fields[i].name, name))
            return int(i);
    return -1;
}

// The sort itself waits for ensureSorted. The field must be a String field, since its text column
// supplies the keys.
void MemTable::setSortField(int field)
{
    m_sortField = field;
    m_sortDirty = m_count > 1;
    changed();
}

void MemTable::open()
{
    if (m_state == State::Inactive) {
        m_state = State::Browse;
        first();
    }
}

void MemTable::close()
{
    emptyTable();
    m_state = State::Inactive;
}

// An open edit is thrown away, not posted. Fields, filter and sort field stay, so the table can be
// filled again at once.
void MemTable::emptyTable()
{
    m_buffer.clear();
    if (m_state != State::Inactive)
        m_state = State::Browse;
    for (Column& c : m_columns) {
        c.text.clear();
        c.number.clear();
    }
    m_count = 0;
    m_sortDirty = false;
    dropIndexes();
    m_current = -1;
    m_eof = m_bof = true;
    changed();
}

// ---------------------------------------------------------------- filter

bool MemTable::setFilterText(const QString& text)
{
    static const QRegularExpression syntax(
        QStringLiteral(R"(^\s*\(?\s*(\w+)\s*(<=|>=|<>|<|>|=)\s*([+-]?\d+)\s*\)?\s*$)"));
    const QRegularExpressionMatch m = syntax.match(text);
    const int field = m.hasMatch() ? fieldIndex(m.capturedView(1)) : -1;
    // Text that is no comparison of an Integer field with a number is refused, and the filter in
    // force stays. "(Kind >= 3)" is accepted if Kind is such a field.
    if (field < 0 || m_fields[size_t(field)].type != FieldType::Integer)
        return false;
    static const QHash<QString, int> ops{{"<", Less},          {"<=", LessEqual}, {"=", Equal},
                                         {">=", GreaterEqual}, {">", Greater},    {"<>", NotEqual}};
    // The open edit is posted under the old condition, because post compares whether the record
    // passed before and after its change.
    autoPost();
    const int op = ops.value(m.captured(2));
    const qint64 value = m.captured(3).toLongLong();
    // Hidden runs stay valid as long as field, operator and value are the same, even if the text
    // is spaced differently.
    if (field != m_filterField || op != m_filterOp || value != m_filterValue)
        forgetHiddenRuns();
    m_filterText = text;
    m_filterField = field;
    m_filterOp = op;
    m_filterValue = value;
    resync();
    changed();
    return true;
}

void MemTable::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    autoPost();
    m_filtered = on;
    resync();
    changed();
}

// Hidden runs describe the filter's condition, switched on or not, so switching it off and on
// again (as a trust-mode move does) keeps them; a new condition forgets them.
void MemTable::forgetHiddenRuns()
{
    for (auto& index : m_prefix)
        if (index)
            for (auto& [letter, entry] : index->letters)
                entry.hidden = 0;
}

bool MemTable::visible(int row) const
{
    return !m_filtered || passesFilter(row);
}

// Tests the condition whether or not the filter is switched on. post relies on this to keep the
// hidden runs right while the filter is off.
bool MemTable::passesFilter(int row) const
{
    if (m_filterField < 0)
        return true;
    // The filter field is an Integer field, as setFilterText accepts no other, so its number
    // column has an entry for this row.
    const qint64 v = m_columns[size_t(m_filterField)].number[size_t(row)];
    switch (m_filterOp) {
    case Less: return v < m_filterValue;
    case LessEqual: return v <= m_filterValue;
    case Equal: return v == m_filterValue;
    case GreaterEqual: return v >= m_filterValue;
    case Greater: return v > m_filterValue;
    case NotEqual: return v != m_filterValue;
    }
    return true;
}

bool MemTable::isVisibleAt(int row) const
{
    ensureSorted();
    return row >= 0 && row < m_count && visible(row);
}

// ---------------------------------------------------------------- navigation

int MemTable::nextVisible(int from, int step) const
{
    // Starts with from itself and does not sort, so callers do that first. A start outside the
    // table, as after the last row or in an empty table, gives -1.
    for (int r = from; r >= 0 && r < m_count; r += step)
        if (visible(r))
            return r;
    return -1;
}

void MemTable::first()
{
    autoPost();
    ensureSorted();
    m_current = nextVisible(0, 1);
    m_bof = true;
    m_eof = m_current < 0;
}

void MemTable::last()
{
    autoPost();
    ensureSorted();
    m_current = nextVisible(m_count - 1, -1);
    m_eof = true;
    m_bof = m_current < 0;
}

void MemTable::next()
{
    autoPost();
    ensureSorted();
    // When no visible record follows, the current one stays and m_eof is raised, so a loop that
    // runs until the end finishes on the last visible record. prior does the same towards the
    // beginning.
    const int r = m_current < 0 ? -1 : nextVisible(m_current + 1, 1);
    if (r < 0) {
        m_eof = true;
    } else {
        m_current = r;
        m_eof = false;
    }
    m_bof = false;
}

void MemTable::prior()
{
    autoPost();
    ensureSorted();
    const int r = m_current < 0 ? -1 : nextVisible(m_current - 1, -1);
    if (r < 0) {
        m_bof = true;
    } else {
        m_current = r;
        m_bof = false;
    }
    m_eof = false;
}

bool MemTable::setCurrentRow(int row)
{
    // Posting and sorting may move records, so both come before row is looked at: it means a
    // position in the sorted order. A refused row leaves the current record where it is.
    autoPost();
    ensureSorted();
    if (row < 0 || row >= m_count || !visible(row))
        return false;
    m_current = row;
    m_eof = m_bof = false;
    return true;
}

// After the filter or a record changed: keep the current record if visible, else the next one.
void MemTable::resync()
{
    ensureSorted();
    if (m_current >= 0 && m_current < m_count && visible(m_current))
        return;
    // After a removal m_current may lie past the end, so it is brought back to the last row. In an
    // empty table that gives -1, and both searches find nothing.
    const int from = m_current < 0 ? 0 : std::min(m_current, m_count - 1);
    int r = nextVisible(from, 1);
    if (r < 0)
        r = nextVisible(from, -1);
    m_current = r;
    m_eof = m_bof = r < 0;
}

int MemTable::recordCount() const
{
    if (!m_filtered)
        return m_count;
    int n = 0;
    // The count does not depend on the order, so a pending sort can go on waiting.
    for (int r = 0; r < m_count; ++r)
        n += visible(r) ? 1 : 0;
    return n;
}

int MemTable::recNo() const
{
    ensureSorted();
    if (m_current < 0)
        return -1;
    // The number counts from 0 and skips hidden records: with rows 1 and 3 hidden, row 4 has
    // number 2. setRecNo is the reverse and turns 2 back into row 4.
    int n = 0;
    for (int r = 0; r < m_current; ++r)
        n += visible(r) ? 1 : 0;
    return n;
}

bool MemTable::setRecNo(int visibleIndex)
{
    autoPost();
    ensureSorted();
    for (int r = 0, n = 0; r < m_count; ++r) {
        if (!visible(r))
            continue;
        if (n++ == visibleIndex) {
            m_current = r;
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- sorting and indexes

void MemTable::ensureSorted() const
{
    if (!m_sortDirty)
        return;
    m_sortDirty = false;
    const std::vector<QString>& keysText = m_columns[size_t(m_sortField)].text;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool cLocale = collator.locale().language() == QLocale::C;
    // The keys are made before any column is rearranged, because keysText refers to one of the
    // columns that are replaced below.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(m_count));
    for (int r = 0; r < m_count; ++r)
        keys.push_back(sortKeyIgnoringCase(collator, cLocale, keysText[size_t(r)]));
    // order[i] is the old row of the record that goes to place i. Records with equal keys keep
    // their order, so a newly appended one comes after its equals.
    std::vector<int> order(static_cast<size_t>(m_count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    // Each column is rearranged by the same order, or the values of a record would come apart. The
    // column that is not empty tells the field's type.
    for (Column& c : m_columns) {
        if (!c.text.empty()) {
            std::vector<QString> t(static_cast<size_t>(m_count));
            for (int i = 0; i < m_count; ++i)
                t[size_t(i)] = std::move(c.text[size_t(order[size_t(i)])]);
            c.text = std::move(t);
        } else if (!c.number.empty()) {
            std::vector<qint32> n(static_cast<size_t>(m_count));
            for (int i = 0; i < m_count; ++i)
                n[size_t(i)] = c.number[size_t(order[size_t(i)])];
            c.number = std::move(n);
        }
    }
    // The current record follows its record to the new position.
    auto* self = const_cast<MemTable*>(this);
    if (m_current >= 0) {
        // With order 2, 0, 1 a current row 0 moves to position 1. An open edit keeps its record
        // this way, as m_buffer belongs to m_current.
        const auto it = std::find(order.begin(), order.end(), m_current);
        self->m_current = int(it - order.begin());
    }
    // The indexes hold row numbers from before the sort, so they are dropped and built again by
    // the next lookup.
    for (auto& index : m_exact)
        index.reset();
    for (auto& index : m_prefix)
        index.reset();
    ++self->m_generation;
}

void MemTable::dropIndexes(int field)
{
    for (size_t f = 0; f < m_fields.size(); ++f) {
        // A negative field drops the indexes of all fields.
        if (field >= 0 && int(f) != field)
            continue;
        m_exact[f].reset();
        m_prefix[f].reset();
    }
}

static size_t hashCell(const std::vector<QString>& text, const std::vector<qint32>& number, int row)
{
    // A String column has an entry per record, so once there is a record, an empty text vector
    // means an Integer field.
    return text.empty() ? intHash(number[size_t(row)]) : foldedHash(text[size_t(row)]);
}

MemTable::ExactIndex& MemTable::exactIndex(int field) const
{
    ensureSorted();
    return exactIndexAsStored(field);
}

// The index over the records where they stand now. Records appended since it was built are
// chained in; it is rebuilt when it would be more than half full.
MemTable::ExactIndex& MemTable::exactIndexAsStored(int field) const
{
    auto& slot = m_exact[size_t(field)];
    const Column& c = m_columns[size_t(field)];
    // A power of two with at least two buckets per record: 10 records ask for 22 and get 32. These
    // last until 16 records; the 17th needs 34, and the buckets grow to 64.
    const size_t buckets = std::max<size_t>(16, std::bit_ceil(size_t(m_count) * 2 + 2));
    if (!slot) {
        slot = std::make_unique<ExactIndex>();
        slot->reset(buckets);
    } else if (slot->heads.size() < size_t(m_count) * 2) {
        slot->reset(buckets);
        for (qint32 r = 0; r < qint32(slot->hashes.size()); ++r)
            slot->link(r);
    }
    // hashes has one entry per indexed record, so its size is the first row not yet in the index.
    // A new index starts at 0 and takes in the whole table here.
    for (int r = int(slot->hashes.size()); r < m_count; ++r) {
        slot->hashes.push_back(quint32(hashCell(c.text, c.number, r)));
        slot->next.push_back(-1);
        slot->link(r);
    }
    return *slot;
}

MemTable::PrefixIndex& MemTable::prefixIndex(int field) const
{
    ensureSorted();
    auto& slot = m_prefix[size_t(field)];
    if (!slot) {
        slot = std::make_unique<PrefixIndex>();
        const std::vector<QString>& text = m_columns[size_t(field)].text;
        for (int r = 0; r < m_count; ++r)
            slot->letters[foldedCodePoint(text[size_t(r)])].rows.push_back(r);
    }
    return *slot;
}

// A record became visible: letters whose hidden run reaches past it must not skip it.
void MemTable::noteVisible(int row)
{
    for (size_t f = 0; f < m_prefix.size(); ++f) {
        if (!m_prefix[f])
            continue;
        auto it = m_prefix[f]->letters.find(foldedCodePoint(m_columns[f].text[size_t(row)]));
        if (it == m_prefix[f]->letters.end())
            continue;
        auto& letter = it->second;
        // The first place in the list that is not before this row. hidden may only shrink to it:
        // the records ahead of it are still known to be filtered out.
        const size_t pos = size_t(std::lower_bound(letter.rows.begin(), letter.rows.end(), row) - letter.rows.begin());
        letter.hidden = std::min(letter.hidden, pos);
    }
}

int MemTable::findExact(int field, const QVariant& key, bool caseInsensitive) const
{
    const Column& c = m_columns[size_t(field)];
    const bool isText = m_fields[size_t(field)].type == FieldType::String;
    const QString text = isText ? key.toString() : QString();
    bool ok = true;
    const qint32 number = isText ? 0 : key.toInt(&ok);
    // A key that does not convert to an integer cannot equal any value of an Integer field.
    if (!ok)
        return -1;
    ExactIndex& index = exactIndex(field);
    // Texts are hashed folded even for a search that respects case, so one index serves both. The
    // comparison in the loop decides which spelling counts.
    const size_t h = (isText ? foldedHash(text) : intHash(number)) & (index.heads.size() - 1);
    for (qint32 r = index.heads[h]; r >= 0; r = index.next[size_t(r)]) {
        const bool match = isText ? (caseInsensitive ? SameTextIgnoringCase(c.text[size_t(r)], text)
                                                     : c.text[size_t(r)] == text)
                                  : c.number[size_t(r)] == number;
        if (match && visible(r))
            return r;
    }
    return -1;
}

int MemTable::findPrefix(int field, const QString& key) const
{
    const std::vector<QString>& text = m_columns[size_t(field)].text;
    // Every text starts with the empty key, so the first visible record is the answer.
    if (key.isEmpty())
        return nextVisible(0, 1);
    PrefixIndex& index = prefixIndex(field);
    auto it = index.letters.find(foldedCodePoint(key));
    if (it == index.letters.end())
        return -1;
    auto& letter = it->second;
    for (size_t i = m_filtered ? letter.hidden : 0; i < letter.rows.size(); ++i) {
        const int r = letter.rows[i];
        if (!visible(r)) {
            // The run grows only while it has no gap. With rows 4, 9 and 12, of which 4 and 9 are
            // hidden, the first walk sets hidden to 2 and the next one begins at row 12.
            if (i == letter.hidden && m_filtered)
                ++letter.hidden;
            continue;
        }
        const QString& value = text[size_t(r)];
        if (SameTextIgnoringCase(QStringView(value).left(key.size()), key))
            return r;
    }
    return -1;
}

bool MemTable::locate(int field, const QVariant& key, LocateOptions options)
{
    // A field of -1, as fieldIndex gives for an unknown name, ends here. When nothing is found,
    // the current record stays.
    if (field < 0 || field >= fieldCount() || m_state == State::Inactive)
        return false;
    autoPost();
    ensureSorted();
    int r = -1;
    const bool isText = m_fields[size_t(field)].type == FieldType::String;
    if (isText && (options & PartialKey)) {
        if (options & CaseInsensitive) {
            r = findPrefix(field, key.toString());
        } else {
            // The prefix index is not used when case matters; this walks the records in order. For
            // an Integer field PartialKey has no effect.
            const QString k = key.toString();
            for (int i = 0; i < m_count && r < 0; ++i)
                if (visible(i) && m_columns[size_t(field)].text[size_t(i)].startsWith(k))
                    r = i;
        }
    } else {
        r = findExact(field, key, options & CaseInsensitive);
    }
    if (r < 0)
        return false;
    m_current = r;
    m_eof = m_bof = false;
    return true;
}

bool MemTable::locate(QStringView field, const QVariant& key, LocateOptions options)
{
    return locate(fieldIndex(field), key, options);
}

bool MemTable::contains(int field, const QString& key) const
{
    if (field < 0 || field >= fieldCount() || m_fields[size_t(field)].type != FieldType::String)
        return false;
    // Existence does not depend on record order: no need to sort a pending tail first.
    const ExactIndex& index = exactIndexAsStored(field);
    const std::vector<QString>& text = m_columns[size_t(field)].text;
    const size_t h = foldedHash(key) & (index.heads.size() - 1);
    for (qint32 r = index.heads[h]; r >= 0; r = index.next[size_t(r)])
        if (visible(r) && SameTextIgnoringCase(text[size_t(r)], key))
            return true;
    return false;
}

// ---------------------------------------------------------------- values

QVariant MemTable::cell(int row, int field) const
{
    const Column& c = m_columns[size_t(field)];
    if (m_fields[size_t(field)].type == FieldType::String)
        return c.text[size_t(row)];
    return c.number[size_t(row)];
}

// Changes the column and nothing else: callers see to indexes, hidden runs and m_sortDirty. Row
// and field must exist.
void MemTable::storeCell(int row, int field, const QVariant& value)
{
    Column& c = m_columns[size_t(field)];
    if (m_fields[size_t(field)].type == FieldType::String) {
        c.text[size_t(row)] = value.typeId() == QMetaType::QString
                                    ? *static_cast<const QString*>(value.constData())
                                    : value.toString();
    } else if (value.typeId() == QMetaType::Int) {
        c.number[size_t(row)] = value.toInt();
    } else {
        bool ok = false;
        // Numbers given as text are trimmed first: " 42 " is stored as 42, and text that is no int
        // as 0.
        const int v = value.toString().trimmed().toInt(&ok);
        c.number[size_t(row)] = ok ? v : 0;
    }
}

QVariant MemTable::value(int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(field);
    ensureSorted();
    if (m_current < 0 || m_current >= m_count)
        return {};
    return cell(m_current, field);
}

QString MemTable::stringValue(int field) const
{
    return value(field).toString();
}

qint32 MemTable::intValue(int field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::Int)
        return v.toInt();
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QVariant MemTable::valueAt(int row, int field) const
{
    ensureSorted();
    if (row < 0 || row >= m_count || field < 0 || field >= fieldCount())
        return {};
    // The record being edited shows its buffer; the other rows come from the columns.
    if ((m_state == State::Edit || m_state == State::Insert) && row == m_current)
        return m_buffer.value(field);
    return cell(row, field);
}

// ---------------------------------------------------------------- changes

void MemTable::autoPost()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void MemTable::edit()
{
    if (m_state != State::Browse)
        return;
    ensureSorted();
    if (m_current < 0 || m_current >= m_count)
        return;
    // The columns keep the old values until post, so cancel only has to discard this copy.
    m_buffer.clear();
    for (int f = 0; f < fieldCount(); ++f)
        m_buffer.append(cell(m_current, f));
    m_state = State::Edit;
}

void MemTable::insertBlankRow(int position)
{
    for (size_t f = 0; f < m_fields.size(); ++f) {
        Column& c = m_columns[f];
        const bool atEnd = position == m_count;   // appending: the usual case, and the cheap one
        if (m_fields[f].type == FieldType::String && atEnd)
            c.text.emplace_back();
        else if (m_fields[f].type == FieldType::String)
            c.text.insert(c.text.begin() + position, QString());
        else if (atEnd)
            c.number.push_back(0);
        else
            c.number.insert(c.number.begin() + position, 0);
    }
    ++m_count;
    // m_count has already grown, so this is false for a row added at the end: 5 records and
    // position 5 give 5 < 5. Indexes then stay and take in the new row later.
    if (position < m_count - 1)
        dropIndexes();   // positions after it shifted
}

void MemTable::removeRow(int position)
{
    for (size_t f = 0; f < m_fields.size(); ++f) {
        Column& c = m_columns[f];
        if (m_fields[f].type == FieldType::String)
            c.text.erase(c.text.begin() + position);
        else
            c.number.erase(c.number.begin() + position);
    }
    --m_count;
    // Even without the last row the indexes are void, because they still name it.
    dropIndexes();
}

void MemTable::insert()
{
    if (m_state == State::Inactive)
        return;
    autoPost();
    ensureSorted();
    // The new record goes before the current one, or at the end when there is none. It stands in
    // the columns from now on, and cancel has to remove it again.
    const int position = m_current < 0 ? m_count : m_current;
    insertBlankRow(position);
    m_current = position;
    m_eof = m_bof = false;
    m_buffer.clear();
    for (int f = 0; f < fieldCount(); ++f)
        m_buffer.append(cell(position, f));
    m_state = State::Insert;
    changed();
}

void MemTable::append()
{
    if (m_state == State::Inactive)
        return;
    autoPost();
    ensureSorted();
    insertBlankRow(m_count);
    m_current = m_count - 1;
    m_eof = m_bof = false;
    m_buffer.clear();
    for (int f = 0; f < fieldCount(); ++f)
        m_buffer.append(cell(m_current, f));
    m_state = State::Insert;
    changed();
}

void MemTable::setValue(int field, const QVariant& value)
{
    if (field < 0 || field >= fieldCount())
        return;
    if (m_state == State::Browse)
        edit();
    // With no current record edit stays in Browse, and the value is ignored.
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer[field] = value;
}

void MemTable::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const int row = m_current;
    // Must be asked before the loop below overwrites the filter field.
    const bool passedBefore = passesFilter(row);
    for (int f = 0; f < fieldCount(); ++f) {
        const QVariant before = cell(row, f);
        storeCell(row, f, m_buffer[f]);
        // Compared after storing, so that the converted values count: a field that ends up
        // unchanged keeps its indexes and causes no sort.
        if (cell(row, f) == before)
            continue;
        if (f == m_sortField)
            m_sortDirty = true;
        // The index may already hold the old value, even the blank one of a record just appended,
        // so it cannot simply be extended.
        if (m_fields[size_t(f)].type == FieldType::String || m_exact[size_t(f)])
            dropIndexes(f);
    }
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    m_buffer.clear();
    if (wasInsert && row == m_count - 1) {
        // An appended record joins existing letter lists at their end.
        for (size_t f = 0; f < m_prefix.size(); ++f)
            if (m_prefix[f] && !m_sortDirty)
                m_prefix[f]->letters[foldedCodePoint(m_columns[f].text[size_t(row)])].rows.push_back(row);
    }
    if (passesFilter(row) && (!passedBefore || wasInsert))
        noteVisible(row);
    if (m_sortDirty && m_sortField >= 0) {
        ensureSorted();
    }
    // The change may have made the record fail the filter; the current record then moves to the
    // next visible one.
    resync();
    changed();
}

void MemTable::cancel()
{
    if (m_state == State::Insert) {
        const int row = m_current;
        m_state = State::Browse;
        m_buffer.clear();
        removeRow(row);
        // The record after the removed row has moved into its place and becomes current; if there
        // was none, the last record does.
        m_current = std::min(row, m_count - 1);
        resync();
        changed();
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
        m_buffer.clear();
        changed();
    }
}

void MemTable::deleteRecord()
{
    // An inserted record that was never posted just goes away, so no other record is deleted with
    // it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    ensureSorted();
    if (m_state != State::Browse || m_current < 0 || m_current >= m_count)
        return;
    const int row = m_current;
    removeRow(row);
    // The following record now stands at row, so the search starts there and not one further. If
    // nothing visible follows, it goes backwards.
    m_current = nextVisible(row, 1);
    if (m_current < 0)
        m_current = nextVisible(row - 1, -1);
    m_eof = m_bof = m_current < 0;
    changed();
}

// Adds a record without m_buffer and without moving off the current one. Fields that are not named
// stay empty or 0, and unknown field numbers are passed over.
void MemTable::appendRecord(const QList<std::pair<int, QVariant>>& values)
{
    if (m_state == State::Inactive)
        return;
    autoPost();
    const int row = m_count;
    insertBlankRow(row);
    for (const auto& [field, value] : values)
        if (field >= 0 && field < fieldCount())
            storeCell(row, field, value);
    // Many records added in a row thus cost one sort, not one each. A first record is in order by
    // itself.
    if (m_sortField >= 0 && row > 0)
        m_sortDirty = true;   // sorted on the next read that needs order
    for (size_t f = 0; f < m_prefix.size(); ++f)
        if (m_prefix[f] && !m_sortDirty)
            m_prefix[f]->letters[foldedCodePoint(m_columns[f].text[size_t(row)])].rows.push_back(row);
    if (m_current < 0 && !m_sortDirty && visible(row)) {
        m_current = row;
        m_eof = m_bof = false;
    }
    changed();
}

void MemTable::fillField(int field, const QVariant& value)
{
    if (field < 0 || field >= fieldCount() || m_state == State::Inactive)
        return;
    autoPost();
    // A pending sort must be done before its keys are overwritten: once the sort field is equal
    // everywhere, the order could not be recovered.
    ensureSorted();
    for (int r = 0; r < m_count; ++r)
        storeCell(r, field, value);
    if (m_fields[size_t(field)].type == FieldType::String || m_exact[size_t(field)])
        dropIndexes(field);
    if (field == m_sortField)
        m_sortDirty = m_count > 1;
    // The field may be the one the filter tests, and then records known as hidden may have become
    // visible.
    forgetHiddenRuns();
    resync();
    changed();
}
