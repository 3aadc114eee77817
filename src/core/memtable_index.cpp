/*
 * Finds records by whole value or by beginning without scanning the table. ExactIndex chains row
 * numbers through hash buckets; catchUp, reserve or appendHashed must have made the buckets before
 * a find, because walk does not check for them. LetterIndex groups rows by first letter and skips
 * the hidden rows at the front of a group. Neither class stores the values, so the caller passes
 * the same column in again, and rows must join in ascending order for the first hit to be the
 * earliest record.
 */
#include "core/memtable_index.h"

#include "core/cityname.h"
#include "core/memtable.h"

#include <algorithm>
#include <bit>

namespace {

size_t numberHash(qint32 v)
{
    // The cast stops a negative number from sign-extending: -1 enters as 4294967295. The shift
    // below brings the well-mixed high half down into the low bits, the ones the bucket mask uses.
    quint64 x = quint32(v) * 0x9E3779B97F4A7C15ull;
    return size_t(x ^ (x >> 32));
}

} // namespace

// ---------------------------------------------------------------- ExactIndex

void ExactIndex::reset(size_t buckets)
{
    m_buckets.assign(buckets, Bucket{});
}

void ExactIndex::link(qint32 row)
{
    Link& link = m_links[size_t(row)];
    // The mask replaces a modulo and needs a power-of-two bucket count, which growFor provides:
    // with 16 buckets, hash 35 lands in 35 & 15 = 3.
    Bucket& bucket = m_buckets[link.hash & (m_buckets.size() - 1)];
    link.next = -1;
    if (bucket.tail < 0)
        bucket.head = row;
    else
        m_links[size_t(bucket.tail)].next = row;
    bucket.tail = row;
}

quint32 ExactIndex::TextHash(QStringView text)
{
    return quint32(FoldedCityNameHash(text));
}

// Keeps the table at most half full for `count` records: re-buckets them all when it would not be.
void ExactIndex::growFor(size_t count)
{
    if (!m_buckets.empty() && m_buckets.size() >= count * 2)
        return;
    // For 100 records this asks for 202 and gets 256 buckets, enough until the count passes 128.
    reset(std::max<size_t>(16, std::bit_ceil(count * 2 + 2)));
    for (qint32 r = 0; r < qint32(m_links.size()); ++r)
        link(r);
}

void ExactIndex::catchUp(bool isText, const std::vector<QString>& text, const std::vector<qint32>& number, int count)
{
    if (!m_buckets.empty() && m_links.size() == size_t(count))
        return;   // asked before every lookup: mostly nothing to do
    if (m_buckets.empty())
        reserve(size_t(count));   // the records there are, linked once without re-bucketing
    growFor(size_t(count));
    for (int r = int(m_links.size()); r < count; ++r) {
        m_links.push_back({isText ? TextHash(text[size_t(r)]) : quint32(numberHash(number[size_t(r)])), -1});
        link(r);
    }
}

void ExactIndex::reserve(size_t records)
{
    growFor(records);
    m_links.reserve(records);
}

void ExactIndex::appendHashed(quint32 hash)
{
    // Growing comes before the push: growFor links whatever m_links holds, and linking the new row
    // a second time would make it its own successor, an endless chain.
    growFor(m_links.size() + 1);
    m_links.push_back({hash, -1});
    link(qint32(m_links.size()) - 1);
}

void ExactIndex::prefetch(quint32 hash) const
{
    if (!m_buckets.empty())
        __builtin_prefetch(&m_buckets[hash & (m_buckets.size() - 1)]);
}

template <class Visit> int ExactIndex::walk(quint32 hash, Visit&& visit) const
{
    // Different hashes can share a bucket, so the stored hash is compared first and the visitor
    // reads the record's value only when it is equal.
    for (qint32 r = m_buckets[hash & (m_buckets.size() - 1)].head; r >= 0; r = m_links[size_t(r)].next)
        if (m_links[size_t(r)].hash == hash && visit(r))
            return r;
    return -1;
}

int ExactIndex::findText(const std::vector<QString>& text, QStringView key, TextMatch how,
                         const RecordVisible& visible) const
{
    return findText(text, key, TextHash(key), how, visible);
}

int ExactIndex::findText(const std::vector<QString>& text, QStringView key, quint32 hash, TextMatch how,
                         const RecordVisible& visible) const
{
    if (how == TextMatch::Exact)
        return walk(hash, [&](int r) { return text[size_t(r)] == key && visible(r); });
    // One walk: at a million records every link of the chain is a cache miss.
    int sameCity = -1;
    // A same-city hit is only remembered and the walk goes on: if row 3 is the same city and row 9
    // equals the key ignoring case, 9 is returned; without row 9, 3 is.
    const int ignoringCase = walk(hash, [&](int r) {
        const QString& value = text[size_t(r)];
        if (SameTextIgnoringCase(value, key))
            return visible(r);
        if (how == TextMatch::SameCity && sameCity < 0 && SameCityName(value, key) && visible(r))
            sameCity = r;
        return false;
    });
    return ignoringCase >= 0 ? ignoringCase : sameCity;
}

int ExactIndex::findNumber(const std::vector<qint32>& number, qint32 key, const RecordVisible& visible) const
{
    return walk(quint32(numberHash(key)), [&](int r) { return number[size_t(r)] == key && visible(r); });
}

// ---------------------------------------------------------------- LetterIndex

void LetterIndex::build(const std::vector<QString>& text, int count)
{
    m_letters.clear();
    for (int r = 0; r < count; ++r)
        m_letters[CaseFoldedFirst(text[size_t(r)])].rows.push_back(r);
}

void LetterIndex::append(const std::vector<QString>& text, int row)
{
    m_letters[CaseFoldedFirst(text[size_t(row)])].rows.push_back(row);
}

void LetterIndex::noteVisible(const std::vector<QString>& text, int row)
{
    const auto it = m_letters.find(CaseFoldedFirst(text[size_t(row)]));
    if (it == m_letters.end())
        return;
    Letter& letter = it->second;
    const auto at = std::lower_bound(letter.rows.begin(), letter.rows.end(), row);
    // The run can only shrink here: with 5 hidden, a row at index 2 cuts it to 2, while one at
    // index 8 leaves it at 5.
    letter.hidden = std::min(letter.hidden, size_t(at - letter.rows.begin()));
}

void LetterIndex::forgetHidden()
{
    for (auto& [first, letter] : m_letters)
        letter.hidden = 0;
}

template <class Match>
int LetterIndex::firstIn(Letter& letter, bool filtered, const RecordVisible& visible, Match&& matches)
{
    for (size_t i = filtered ? letter.hidden : 0; i < letter.rows.size(); ++i) {
        const int r = letter.rows[i];
        if (!visible(r)) {
            // The run grows only while unbroken from the front. With rows 4, 9, 12 and the first
            // two filtered out, it goes from 0 to 2 and the next filtered search starts at 12.
            if (filtered && i == letter.hidden)
                ++letter.hidden;
            continue;
        }
        if (matches(r))
            return r;
    }
    return -1;
}

int LetterIndex::findPrefix(const std::vector<QString>& text, QStringView key, bool sameCity, bool filtered,
                            const RecordVisible& visible)
{
    if (!sameCity) {
        const auto it = m_letters.find(CaseFoldedFirst(key));
        if (it == m_letters.end())
            return -1;
        return firstIn(it->second, filtered, visible, [&](int r) {
            return SameTextIgnoringCase(QStringView(text[size_t(r)]).left(key.size()), key);
        });
    }
    // A handful of letters at most fold alike (е and ё); each is searched, the first record wins.
    const char32_t first = FoldedCityNameFirst(key);
    int found = -1;
    for (auto& [letterCode, letter] : m_letters) {
        const char32_t folded = FoldedCityNameFirst(QChar::fromUcs4(letterCode));
        // Letters that fold to 0 are searched for any key, since the folded name may start with a
        // later character.
        if (folded != first && folded != 0)
            continue;
        // Past a record already found the walk stops: that one stands first.
        const int r = firstIn(letter, filtered, visible, [&](int row) {
            // With 40 found, reaching row 55 in another letter counts as a match just to end the
            // walk; the comparison below then discards it. The lowest row wins whatever order the
            // map yields its letters in.
            return (found >= 0 && row >= found) || CityNameStartsWith(text[size_t(row)], key);
        });
        if (r >= 0 && (found < 0 || r < found))
            found = r;
    }
    return found;
}
