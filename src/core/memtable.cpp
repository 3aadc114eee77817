/*
 * Holds records as one vector per field, where the same position in each vector makes up one
 * record, and moves a current position over those the filter lets through. Writes by a user go
 * through the edit buffer and reach the columns in post, while loaders append straight to the
 * columns between beginAppend and endAppend. Public calls that move or change something first post
 * a pending edit, then settle a pending sort where positions matter. The indexes store record
 * positions, so a step that shifts or reorders records drops them, while appending leaves them
 * usable. Every change ends by raising the generation counter that views compare.
 */
#include "core/memtable.h"

#include "core/cityname.h"
#include "core/memtable_index.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// Counting from 1 keeps 0, the initial m_filterOp and the result of a failed lookup in
// setFilterText, distinct from every operator.
enum FilterOp { Less = 1, LessEqual, Equal, GreaterEqual, Greater, NotEqual };

// QCollator keeps letter case in the sort keys of the C locale (no language set, as under
// LC_ALL=C) whatever its case setting: there the case is folded first.
QCollatorSortKey sortKeyIgnoringCase(const QCollator& collator, bool cLocale, const QString& s)
{
    return collator.sortKey(cLocale ? s.toCaseFolded() : s);
}

// The positions of the texts in the user locale's collation ignoring case, equal ones in their order.
template <class Texts> std::vector<int> orderIgnoringCase(const Texts& texts)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys turn every comparison into a byte compare: much faster than collating pairs.
    const bool cLocale = collator.locale().language() == QLocale::C;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString& text : texts)
        keys.push_back(sortKeyIgnoringCase(collator, cLocale, text));
    // order[i] is the old position of the text that belongs at place i. For "b", "a", "B" the keys
    // of places 0 and 2 compare equal, so the stable sort gives 1, 0, 2.
    std::vector<int> order(static_cast<size_t>(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    return order;
}

} // namespace

bool SameTextIgnoringCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<int> OrderIgnoringCase(const QStringList& items)
{
    return orderIgnoringCase(items);
}

void SortIgnoringCase(QStringList& items)
{
    QStringList sorted;
    sorted.reserve(items.size());
    // The order names each position exactly once, so no item is moved from twice.
    for (int i : OrderIgnoringCase(items))
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

MemTable::MemTable(QString name) : m_name(std::move(name)) {}

MemTable::~MemTable() = default;

// The four vectors grow together, because one field index is used for all of them. A new column
// starts without storage, so a field can be added to a table that already has records.
int MemTable::addField(const Field& field)
{
    m_fields.push_back(field);
    m_columns.emplace_back();   // every record empty: no storage yet
    m_columns.back().isText = field.type == FieldType::String;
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
    // Runs only after no field matched exactly, so with fields "ID" and "id" the name "id" gives
    // 1, not the 0 that a single pass ignoring case would return.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (SameTextIgnoringCase(m_fields[i].name, name))
            return int(i);
    return -1;
}

void MemTable::setSortField(int field)
{
    m_sortField = field;
    m_sortDirty = m_count > 1;
    changed();
}

void MemTable::open()
{
    // Opening an open table does nothing, so its current record and any edit in progress stay as
    // they are.
    if (m_state == State::Inactive) {
        m_state = State::Browse;
        first();
    }
}

void MemTable::close()
{
    // Closing discards the records but keeps the fields, the sort field and the filter for the
    // next open.
    emptyTable();
    m_state = State::Inactive;
}

void MemTable::emptyTable()
{
    // An edit in progress is thrown away rather than posted, since its record is about to go. An
    // inactive table stays inactive.
    m_buffer.clear();
    if (m_state != State::Inactive)
        m_state = State::Browse;
    // The columns return to having no storage. Only isText is carried over, because it describes
    // the field and not the records.
    for (Column& c : m_columns)
        c = Column{{}, {}, false, c.isText};
    m_count = 0;
    m_sortDirty = false;
    dropIndexes();
    m_current = -1;
    m_eof = true;
    changed();
}

// ---------------------------------------------------------------- filter

bool MemTable::setFilterText(const QString& text)
{
    // "(ID >= 5)" is captured as "ID", ">=" and "5". The field must be an integer one, and a
    // refused text leaves the previous filter in force.
    static const QRegularExpression syntax(
        QStringLiteral(R"(^\s*\(?\s*(\w+)\s*(<=|>=|<>|<|>|=)\s*([+-]?\d+)\s*\)?\s*$)"));
    const QRegularExpressionMatch m = syntax.match(text);
    const int field = m.hasMatch() ? fieldIndex(m.capturedView(1)) : -1;
    if (field < 0 || m_fields[size_t(field)].type != FieldType::Integer)
        return false;
    static const QHash<QString, int> ops{{"<", Less},          {"<=", LessEqual}, {"=", Equal},
                                         {">=", GreaterEqual}, {">", Greater},    {"<>", NotEqual}};
    // The pending edit is posted under the old condition: post compares whether the record passed
    // before and after its change, and both answers must come from the same filter.
    autoPost();
    const int op = ops.value(m.captured(2));
    const qint64 value = m.captured(3).toLongLong();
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
    // Posting comes before the switch, so the edited record is stored while the old visibility
    // still applies; resync then moves off a record that the switch hides.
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
            index->forgetHidden();
}

bool MemTable::visible(int row) const
{
    return !m_filtered || passesFilter(row);
}

bool MemTable::passesFilter(int row) const
{
    // Without a parsed condition every record passes, even with the filter switched on.
    if (m_filterField < 0)
        return true;
    // A column without storage reads as 0 for every record, so "N<>0" on a field never written
    // hides them all.
    const Column& c = m_columns[size_t(m_filterField)];
    const qint64 v = c.stored ? c.number[size_t(row)] : 0;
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
    // A row number means a place in sorted order, so a pending sort has to run before the row is
    // tested.
    ensureSorted();
    return row >= 0 && row < m_count && visible(row);
}

// ---------------------------------------------------------------- navigation

int MemTable::nextVisible(int from, int step) const
{
    // Step is 1 or -1. The starting row is tested too, and one outside the table, such as m_count
    // or -1, ends the loop at once with -1; callers rely on this at both ends and for an empty
    // table.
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
    m_eof = m_current < 0;
}

void MemTable::last()
{
    autoPost();
    ensureSorted();
    m_current = nextVisible(m_count - 1, -1);
    // The end flag is set although a record is current, so a loop that runs until eof stops
    // immediately after this call.
    m_eof = true;
}

void MemTable::next()
{
    autoPost();
    ensureSorted();
    // When no visible record follows, the current one stays and only m_eof changes. A walk that
    // runs until eof therefore ends with the last visible record still current.
    const int r = m_current < 0 ? -1 : nextVisible(m_current + 1, 1);
    if (r < 0) {
        m_eof = true;
    } else {
        m_current = r;
        m_eof = false;
    }
}

void MemTable::prior()
{
    autoPost();
    ensureSorted();
    const int r = m_current < 0 ? -1 : nextVisible(m_current - 1, -1);
    if (r >= 0)
        m_current = r;
    m_eof = false;
}

bool MemTable::setCurrentRow(int row)
{
    autoPost();
    ensureSorted();
    // A refused row leaves the current position and m_eof untouched.
    if (row < 0 || row >= m_count || !visible(row))
        return false;
    m_current = row;
    m_eof = false;
    return true;
}

// After the filter or a record changed: keep the current record if visible, else the next one.
void MemTable::resync()
{
    ensureSorted();
    if (m_current >= 0 && m_current < m_count && visible(m_current))
        return;
    // The current position may lie past the end after a removal: with 4 records left and m_current
    // 4, the search starts at 3. It looks forward first and backward only if nothing follows, and
    // an empty table ends with no current record.
    const int from = m_current < 0 ? 0 : std::min(m_current, m_count - 1);
    int r = nextVisible(from, 1);
    if (r < 0)
        r = nextVisible(from, -1);
    m_current = r;
    m_eof = r < 0;
}

int MemTable::recordCount() const
{
    // Without a filter the count is at hand; with one, each call walks the whole table.
    if (!m_filtered)
        return m_count;
    int n = 0;
    for (int r = 0; r < m_count; ++r)
        n += visible(r) ? 1 : 0;
    return n;
}

// Counts the visible records before the current one. With rows 1, 3 and 4 visible and row 3
// current the result is 1, and setRecNo(1) leads back to row 3.
int MemTable::recNo() const
{
    ensureSorted();
    if (m_current < 0)
        return -1;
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
        // The counter advances on visible records only. An index that is negative or too large
        // never matches, and the current record then stays.
        if (n++ == visibleIndex) {
            m_current = r;
            m_eof = false;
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
    // A column without storage has an empty text vector, which would yield an empty order, while
    // the loops below read m_count entries from it.
    storeColumn(m_sortField);
    const std::vector<int> order = orderIgnoringCase(m_columns[size_t(m_sortField)].text);
    for (Column& c : m_columns) {
        // Every record holds the same empty value here, so no reordering is needed.
        if (!c.stored) {
            continue;
        } else if (c.isText) {
            std::vector<QString> t(static_cast<size_t>(m_count));
            for (int i = 0; i < m_count; ++i)
                t[size_t(i)] = std::move(c.text[size_t(order[size_t(i)])]);
            c.text = std::move(t);
        } else {
            std::vector<qint32> n(static_cast<size_t>(m_count));
            for (int i = 0; i < m_count; ++i)
                n[size_t(i)] = c.number[size_t(order[size_t(i)])];
            c.number = std::move(n);
        }
    }
    // The current record follows its record to the new position.
    auto* self = const_cast<MemTable*>(this);
    // order maps new places to old ones, so the new place is found by searching for the old. With
    // order 2, 0, 1 a current position of 0 becomes 1.
    if (m_current >= 0) {
        const auto it = std::find(order.begin(), order.end(), m_current);
        self->m_current = int(it - order.begin());
    }
    // Both kinds of index hold record positions, which the sort has just changed. They are built
    // again on the next lookup that needs them.
    for (auto& index : m_exact)
        index.reset();
    for (auto& index : m_prefix)
        index.reset();
    m_anyLetterIndex = false;
    ++self->m_generation;
}

void MemTable::dropIndexes(int field)
{
    // Dropping a single field leaves m_anyLetterIndex set, as other fields may still have a letter
    // index. The flag may be true with no index left, but is never false while one exists.
    for (size_t f = 0; f < m_fields.size(); ++f) {
        if (field >= 0 && int(f) != field)
            continue;
        m_exact[f].reset();
        m_prefix[f].reset();
    }
    if (field < 0)
        m_anyLetterIndex = false;
}

ExactIndex& MemTable::exactIndex(int field) const
{
    ensureSorted();
    return exactIndexAsStored(field);
}

// The index over the records where they stand now; records appended since it was built are
// chained in.
ExactIndex& MemTable::exactIndexAsStored(int field) const
{
    // Gives the column one entry per record, so that the vector handed to catchUp reaches up to
    // m_count.
    storeColumn(field);
    auto& slot = m_exact[size_t(field)];
    if (!slot)
        slot = std::make_unique<ExactIndex>();
    const Column& c = m_columns[size_t(field)];
    slot->catchUp(m_fields[size_t(field)].type == FieldType::String, c.text, c.number, m_count);
    return *slot;
}

LetterIndex& MemTable::letterIndex(int field) const
{
    // Sorting comes before the slot is looked at, because it may empty the slot. The column must
    // already have storage, which locate provides. Unlike the exact index, this one is not caught
    // up here: post and endAppend add new records to it as they arrive.
    ensureSorted();
    auto& slot = m_prefix[size_t(field)];
    if (!slot) {
        slot = std::make_unique<LetterIndex>();
        m_anyLetterIndex = true;
        slot->build(m_columns[size_t(field)].text, m_count);
    }
    return *slot;
}

// A record became visible: letters whose hidden run reaches past it must not skip it.
void MemTable::noteVisible(int row)
{
    for (size_t f = 0; f < m_prefix.size(); ++f)
        if (m_prefix[f])
            m_prefix[f]->noteVisible(m_columns[f].text, row);
}

namespace {

TextMatch textMatch(MemTable::LocateOptions options)
{
    // FoldedName wins when both flags are given. PartialKey plays no part in exact matching.
    if (options & MemTable::FoldedName)
        return TextMatch::SameCity;
    return (options & MemTable::CaseInsensitive) ? TextMatch::IgnoringCase : TextMatch::Exact;
}

} // namespace

int MemTable::findExact(int field, const QVariant& key, LocateOptions options) const
{
    // This reference survives the sort that exactIndex may trigger: sorting replaces the vectors
    // inside the column, not the column itself.
    const Column& c = m_columns[size_t(field)];
    const RecordVisible isVisible = [this](int r) { return visible(r); };
    if (m_fields[size_t(field)].type == FieldType::String)
        return exactIndex(field).findText(c.text, key.toString(), textMatch(options), isVisible);
    // A key that is no number finds nothing. It is not read as 0 the way storeCell reads such a
    // value, so searching for "abc" does not stop at records holding 0.
    bool ok = true;
    const qint32 number = key.toInt(&ok);
    return ok ? exactIndex(field).findNumber(c.number, number, isVisible) : -1;
}

int MemTable::findPrefix(int field, const QString& key, LocateOptions options) const
{
    const bool sameCity = options & FoldedName;
    // A key with nothing to compare is a prefix of every value, so the answer is the first visible
    // record and no letter index gets built.
    if (sameCity ? FoldedCityNameFirst(key) == 0 : key.isEmpty())
        return nextVisible(0, 1);
    return letterIndex(field).findPrefix(m_columns[size_t(field)].text, key, sameCity, m_filtered,
                                         [this](int r) { return visible(r); });
}

bool MemTable::locate(int field, const QVariant& key, LocateOptions options)
{
    if (field < 0 || field >= fieldCount() || m_state == State::Inactive)
        return false;
    // The edit is posted first so that the search sees the new values. The sort follows, because
    // the first match depends on record order.
    autoPost();
    ensureSorted();
    // The loop below and the letter index read the text vector by position, so it needs an entry
    // for every record even if the field was never written.
    storeColumn(field);
    int r = -1;
    const bool isText = m_fields[size_t(field)].type == FieldType::String;
    if (isText && (options & PartialKey)) {
        if (options & (CaseInsensitive | FoldedName)) {
            r = findPrefix(field, key.toString(), options);
        } else {
            // A prefix that respects case has no index and is found by walking the records in
            // order. An empty key matches the first visible one.
            const QString k = key.toString();
            for (int i = 0; i < m_count && r < 0; ++i)
                if (visible(i) && m_columns[size_t(field)].text[size_t(i)].startsWith(k))
                    r = i;
        }
    } else {
        r = findExact(field, key, options);
    }
    if (r < 0)
        return false;
    m_current = r;
    m_eof = false;
    return true;
}

bool MemTable::locate(QStringView field, const QVariant& key, LocateOptions options)
{
    // An unknown name becomes -1, which the other overload refuses.
    return locate(fieldIndex(field), key, options);
}

bool MemTable::contains(int field, const QString& key, LocateOptions options) const
{
    // Looks only at stored values and posts nothing, so text still in the edit buffer is not
    // found.
    if (field < 0 || field >= fieldCount() || m_fields[size_t(field)].type != FieldType::String)
        return false;
    // Existence does not depend on record order: no need to sort a pending tail first.
    const ExactIndex& index = exactIndexAsStored(field);
    return index.findText(m_columns[size_t(field)].text, key, textMatch(options), [this](int r) { return visible(r); }) >= 0;
}

int MemTable::findOther(int field, const QString& key, LocateOptions options, int except) const
{
    if (field < 0 || field >= fieldCount() || m_fields[size_t(field)].type != FieldType::String)
        return -1;
    // The predicate tests only the position and not the filter, which is how hidden records are
    // included.
    return exactIndex(field).findText(m_columns[size_t(field)].text, key, textMatch(options),
                                      [except](int r) { return r != except; });
}

// ---------------------------------------------------------------- values

QVariant MemTable::cell(int row, int field) const
{
    // The result has the field's own type with or without storage, which lets post compare a cell
    // before and after a write.
    const Column& c = m_columns[size_t(field)];
    if (m_fields[size_t(field)].type == FieldType::String)
        return c.stored ? c.text[size_t(row)] : QString();
    return c.stored ? c.number[size_t(row)] : qint32(0);
}

void MemTable::storeColumn(int field) const
{
    Column& c = m_columns[size_t(field)];
    if (c.stored)
        return;
    // Only the vector for the field's type is filled; the other stays empty. The new entries are
    // empty strings or zeros, so no record changes its value.
    if (m_fields[size_t(field)].type == FieldType::String) {
        c.text.resize(size_t(m_count));
    } else {
        c.number.resize(size_t(m_count));
    }
    c.stored = true;
}

void MemTable::storeCell(int row, int field, const QVariant& value)
{
    // The loaders store a string or an int into every new record: read them without conversion.
    if (m_fields[size_t(field)].type == FieldType::String) {
        storeText(row, field,
                  value.metaType() == QMetaType::fromType<QString>() ? *static_cast<const QString*>(value.constData())
                                                                     : value.toString());
        return;
    }
    if (value.metaType() == QMetaType::fromType<int>()) {
        storeNumber(row, field, *static_cast<const int*>(value.constData()));
        return;
    }
    // Other types go through their text: " 12 " is stored as 12, while "abc", an empty text and a
    // double of 2.5 all become 0.
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    storeNumber(row, field, ok ? v : 0);
}

void MemTable::storeText(int row, int field, const QString& text)
{
    Column& c = m_columns[size_t(field)];
    // An empty text leaves an unused column without storage, but in a stored column it must be
    // written, as it may replace an older value. The indexes are not touched here; callers that
    // overwrite existing records drop them.
    if (!c.stored) {
        if (text.isEmpty())
            return;
        storeColumn(field);
    }
    c.text[size_t(row)] = text;
}

void MemTable::storeNumber(int row, int field, qint32 number)
{
    Column& c = m_columns[size_t(field)];
    if (!c.stored) {
        if (number == 0)
            return;
        storeColumn(field);
    }
    c.number[size_t(row)] = number;
}

QVariant MemTable::value(int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    // The buffer returns what setValue was given, not yet converted to the field's type. An
    // integer field set to "12" reads as a string until post stores it.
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
    // Reached for text in an integer field's buffer or for a string field. Parsing follows
    // storeCell, so the number read before post is the one stored by it.
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QVariant MemTable::valueAt(int row, int field) const
{
    ensureSorted();
    if (row < 0 || row >= m_count || field < 0 || field >= fieldCount())
        return {};
    // Only the row being edited shows the buffer; all others come from the columns.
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
    // A second call during an edit or insert must not refill the buffer, or the values already set
    // would be lost.
    if (m_state != State::Browse)
        return;
    ensureSorted();
    if (m_current < 0 || m_current >= m_count)
        return;
    m_buffer.clear();
    for (int f = 0; f < fieldCount(); ++f)
        m_buffer.append(cell(m_current, f));
    m_state = State::Edit;
}

void MemTable::insertBlankRow(int position)
{
    // Existing positions do not move, so the indexes stay. Columns without storage need no new
    // entry.
    if (position == m_count) {   // appending: the usual case, and the cheap one
        for (Column& c : m_columns) {
            if (c.stored && c.isText)
                c.text.emplace_back();
            else if (c.stored)
                c.number.push_back(0);
        }
        ++m_count;
        return;
    }
    for (Column& c : m_columns) {
        if (c.stored && c.isText)
            c.text.insert(c.text.begin() + position, QString());
        else if (c.stored)
            c.number.insert(c.number.begin() + position, 0);
    }
    ++m_count;
    dropIndexes();   // positions after it shifted
}

void MemTable::removeRow(int position)
{
    // Every stored column loses the same position, which keeps the columns aligned with each other
    // and with m_count.
    for (size_t f = 0; f < m_fields.size(); ++f) {
        Column& c = m_columns[f];
        if (!c.stored)
            continue;
        if (c.isText)
            c.text.erase(c.text.begin() + position);
        else
            c.number.erase(c.number.begin() + position);
    }
    --m_count;
    dropIndexes();
}

void MemTable::insert()
{
    if (m_state == State::Inactive)
        return;
    autoPost();
    ensureSorted();
    // The blank record takes the current one's place and pushes it one further; without a current
    // record it goes to the end. It is already in the table before post, which is why cancel has
    // to remove it.
    const int position = m_current < 0 ? m_count : m_current;
    insertBlankRow(position);
    m_current = position;
    m_eof = false;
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
    m_eof = false;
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
    // In browse state the first value set starts the edit by itself. If there is no current
    // record, edit leaves the state alone and the value is dropped below.
    if (m_state == State::Browse)
        edit();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer[field] = value;
}

void MemTable::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const int row = m_current;
    // Taken before the loop overwrites the columns. It tests the condition even with the filter
    // off, because hidden runs outlive switching it.
    const bool passedBefore = passesFilter(row);
    for (int f = 0; f < fieldCount(); ++f) {
        const QVariant before = cell(row, f);
        storeCell(row, f, m_buffer[f]);
        // Comparing after the store sees the converted value, so "007" written over 7 counts as
        // unchanged and costs neither a sort nor an index.
        if (cell(row, f) == before)
            continue;
        if (f == m_sortField)
            m_sortDirty = true;
        // An index built over the old value would answer wrongly. Integer fields only ever have an
        // exact index, so there is nothing to drop unless one was built.
        if (m_fields[size_t(f)].type == FieldType::String || m_exact[size_t(f)])
            dropIndexes(f);
    }
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    m_buffer.clear();
    // Fields whose text changed lost their letter list in the loop above, so this reaches the
    // lists of unchanged fields. With a sort pending it is pointless, as the sort drops them all.
    if (wasInsert && row == m_count - 1) {
        // An appended record joins existing letter lists at their end.
        for (size_t f = 0; f < m_prefix.size(); ++f)
            if (m_prefix[f] && !m_sortDirty)
                m_prefix[f]->append(m_columns[f].text, row);
    }
    if (passesFilter(row) && (!passedBefore || wasInsert))
        noteVisible(row);
    if (m_sortDirty && m_sortField >= 0) {
        ensureSorted();
    }
    // If the change made the record fail the filter, the current position moves on to a visible
    // neighbour.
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
        // The record that the blank one had pushed down is back at this row. After a cancelled
        // append nothing is there: with 3 records left and row 3, the last record, 2, becomes
        // current.
        m_current = std::min(row, m_count - 1);
        resync();
        changed();
    } else if (m_state == State::Edit) {
        // The columns were never touched during an edit, so forgetting the buffer restores
        // everything.
        m_state = State::Browse;
        m_buffer.clear();
        changed();
    }
}

void MemTable::deleteRecord()
{
    // Deleting during an insert removes only the unfinished blank record.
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
    // After the removal this row holds the record that followed. If nothing visible remains from
    // here on, the search goes back from the row before.
    m_current = nextVisible(row, 1);
    if (m_current < 0)
        m_current = nextVisible(row - 1, -1);
    m_eof = m_current < 0;
    changed();
}

int MemTable::beginAppend()
{
    if (m_state == State::Inactive)
        return -1;
    // No sort happens here, so the returned position holds only until the next read that needs
    // order. Callers fill the row and call endAppend before any such read.
    autoPost();
    const int row = m_count;
    insertBlankRow(row);
    return row;
}

void MemTable::endAppend(int first)
{
    if (m_sortField >= 0 && m_count > 1)
        m_sortDirty = true;   // sorted on the next read that needs order
    // New records join the letter lists in position order. A pending sort would drop the lists
    // anyway, and the flag spares a load the walk over all fields when no list exists.
    for (size_t f = 0; m_anyLetterIndex && !m_sortDirty && f < m_prefix.size(); ++f)
        for (int row = first; m_prefix[f] && row < m_count; ++row)
            m_prefix[f]->append(m_columns[f].text, row);
    if (m_current < 0 && !m_sortDirty) {
        m_current = nextVisible(first, 1);
        if (m_current >= 0)
            m_eof = false;
    }
    changed();
}

void MemTable::appendRecord(std::initializer_list<std::pair<int, QVariant>> values)
{
    const int row = beginAppend();
    if (row < 0)
        return;
    // Pairs with an unknown field are skipped. Indexes need no dropping, since the row is new and
    // no entry for it exists; the exact index picks it up on its next lookup.
    for (const auto& [field, value] : values)
        if (field >= 0 && field < fieldCount())
            storeCell(row, field, value);
    endAppend(row);
}

int MemTable::appendUniqueName(int field, const QString& name)
{
    if (field < 0 || field >= fieldCount() || m_fields[size_t(field)].type != FieldType::String
        || m_state == State::Inactive)
        return -1;
    autoPost();   // a posted edit may drop the index looked up below
    // The reference stays valid to the end: appending drops no index, and beginAppend finds no
    // edit left to post.
    ExactIndex& index = exactIndexAsStored(field);
    const quint32 hash = ExactIndex::TextHash(name);
    // Only visible records count as duplicates, so a name held by a hidden record is added again.
    if (index.findText(m_columns[size_t(field)].text, name, hash, TextMatch::SameCity,
                       [this](int r) { return visible(r); }) >= 0)
        return -1;
    const int row = beginAppend();
    storeText(row, field, name);
    index.appendHashed(hash);   // it held every record before this one
    endAppend(row);
    // This is the position at the time of appending. In a table with a sort field the next read
    // that needs order may move the record.
    return row;
}

void MemTable::appendColumns(std::initializer_list<TextColumn> texts, std::initializer_list<NumberColumn> numbers)
{
    if (m_state == State::Inactive)
        return;
    autoPost();
    // The shortest vector sets the number of new records: lengths 5 and 3 add 3, and the surplus
    // values are left out.
    size_t added = texts.size() == 0 ? (numbers.size() == 0 ? 0 : numbers.begin()->values.size())
                                     : texts.begin()->values.size();
    for (const TextColumn& column : texts)
        added = std::min(added, column.values.size());
    for (const NumberColumn& column : numbers)
        added = std::min(added, column.values.size());
    if (added == 0)
        return;
    const int first = m_count;
    // The target must hold exactly the old records. storeColumn ensures it by sizing to m_count,
    // which is therefore raised only after all columns are taken.
    const auto take = [first, added](auto& to, auto& from) {
        if (first == 0) {
            from.resize(added);
            to = std::move(from);   // an empty table takes the loader's vector as it is
        } else {
            to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.begin() + qsizetype(added)));
        }
    };
    for (const TextColumn& column : texts) {
        if (column.field < 0 || column.field >= fieldCount() || !m_columns[size_t(column.field)].isText)
            continue;
        storeColumn(column.field);
        take(m_columns[size_t(column.field)].text, column.values);
    }
    for (const NumberColumn& column : numbers) {
        if (column.field < 0 || column.field >= fieldCount() || m_columns[size_t(column.field)].isText)
            continue;
        storeColumn(column.field);
        take(m_columns[size_t(column.field)].number, column.values);
    }
    m_count += int(added);
    // Pads the stored columns that were not given: with 10 records and 3 added, such a column
    // grows from 10 to 13 entries with empty values. Columns without storage need nothing.
    for (Column& c : m_columns) {
        if (c.stored && c.isText)
            c.text.resize(size_t(m_count));
        else if (c.stored)
            c.number.resize(size_t(m_count));
    }
    endAppend(first);
}

void MemTable::adoptExactIndex(int field, std::unique_ptr<ExactIndex> index)
{
    // The index speaks of positions in loading order, which a pending sort will change. It is then
    // discarded, and exactIndexAsStored builds one when a lookup asks for it.
    if (field >= 0 && field < fieldCount() && m_columns[size_t(field)].isText && !m_sortDirty)
        m_exact[size_t(field)] = std::move(index);
}

void MemTable::fillField(int field, const QVariant& value)
{
    if (field < 0 || field >= fieldCount() || m_state == State::Inactive)
        return;
    autoPost();
    ensureSorted();
    for (int r = 0; r < m_count; ++r)
        storeCell(r, field, value);
    if (m_fields[size_t(field)].type == FieldType::String || m_exact[size_t(field)])
        dropIndexes(field);
    // All values are now equal, so the stable sort that resync triggers keeps the records in their
    // present order.
    if (field == m_sortField)
        m_sortDirty = m_count > 1;
    // If the filter tests this field, hidden records may have become visible anywhere in the
    // table, so the runs are forgotten as a whole instead of row by row as in post.
    forgetHiddenRuns();
    resync();
    changed();
}
