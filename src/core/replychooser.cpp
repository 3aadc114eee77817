#include "core/replychooser.h"

#include "core/cityfacts.h"
#include "core/cityname.h"
#include "core/letters.h"
#include "core/memtable.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>

ReplyChooser::ReplyChooser(const MemTable* cities, const CityFacts* facts)
    : m_cities(cities), m_facts(facts),
      m_random([](quint64 bound) { return QRandomGenerator::global()->bounded(bound); })
{
}

void ReplyChooser::setRandomSource(RandomSource source)
{
    m_random = std::move(source);
}

// ---------------------------------------------------------------- keeping in step

void ReplyChooser::invalidate()
{
    m_built = false;
    m_ranked = false;
    m_buckets.clear();
    m_bucketOf.clear();
    m_pairs.clear();
    m_pairOf.clear();
    m_appended.clear();
}

void ReplyChooser::setOnlyCountry(int code)
{
    if (code == m_onlyCountry)
        return;
    m_onlyCountry = code;
    invalidate();
}

void ReplyChooser::rebuild()
{
    build();
}

// A few cities learned during a game join their letters in place, each at the cost of its
// letter's length; many at once (a list filled city by city) are read afresh, in one pass.
void ReplyChooser::ensureBuilt()
{
    if (!m_built) {
        build();
        return;
    }
    if (m_appended.empty())
        return;
    if (m_appended.size() * 16 > m_used.size()) {
        build();
        return;
    }
    for (const qint32 row : m_appended)
        appendRow(row);
    m_appended.clear();
}

ReplyChooser::Bucket* ReplyChooser::bucketByKey(char32_t key)
{
    const auto it = m_bucketOf.find(key);
    return it == m_bucketOf.end() ? nullptr : &m_buckets[size_t(it->second)];
}

ReplyChooser::Bucket& ReplyChooser::bucketForNew(char32_t key)
{
    const auto [it, added] = m_bucketOf.try_emplace(key, qint32(m_buckets.size()));
    if (added) {
        m_buckets.emplace_back();
        m_buckets.back().key = key;
    }
    return m_buckets[size_t(it->second)];
}

qint32 ReplyChooser::pairFor(qint32 bucket, QStringView name)
{
    const QChar quick = QuickNextLetter(name);
    const QString next = quick.isNull() ? NextLetterOf(name) : QString();
    const quint64 key = (quint64(quint32(bucket)) << 32) | (quick.isNull() ? 0 : quick.unicode());
    if (!quick.isNull()) {
        if (const auto it = m_pairOf.find(key); it != m_pairOf.end())
            return it->second;
    } else {
        // Rare: a letter outside the Russian alphabet; a bucket has a few such pairs at most.
        for (const qint32 p : m_buckets[size_t(bucket)].pairs)
            if (m_pairs[size_t(p)].next == next)
                return p;
    }
    const QString letter = quick.isNull() ? next : QString(quick);
    const qint32 p = qint32(m_pairs.size());
    m_pairs.push_back(Pair{letter, CaseFoldedFirst(letter), IsSingleCharacter(letter), {}, 0});
    m_buckets[size_t(bucket)].pairs.push_back(p);
    if (!quick.isNull())
        m_pairOf.emplace(key, p);
    return p;
}

void ReplyChooser::build()
{
    invalidate();
    m_freeTotal = 0;
    const int count = m_cities ? m_cities->totalRecordCount() : 0;
    m_cityField = m_cities ? m_cities->fieldIndex(u"CITY") : -1;
    m_usedField = m_cities ? m_cities->fieldIndex(u"Used") : -1;
    m_codeField = m_cities ? m_cities->fieldIndex(u"CodeCounty") : -1;
    for (auto* perRow : {&m_rowBucket, &m_rowPair, &m_rowRank}) {
        perRow->clear();
        perRow->reserve(size_t(count));
    }
    m_population.clear();
    m_population.reserve(size_t(count));
    m_used.clear();
    m_used.reserve(size_t(count));
    for (int row = 0; row < count && m_cityField >= 0; ++row)
        appendRow(row);
    m_built = true;
}

// The population order is wanted only by the opponents other than the list order and by hints:
// the facts are looked up on the first such question, not at every load.
void ReplyChooser::ensureRanked()
{
    ensureBuilt();
    if (m_ranked)
        return;
    if (m_facts && m_facts->count() > 0)
        for (const Bucket& bucket : m_buckets)
            for (const qint32 row : bucket.byRecord)
                m_population[size_t(row)] = std::max<qint64>(0, m_facts->population(nameAt(row)));
    std::vector<std::pair<qint64, qint32>> ranked;   // (-population, row): sorted in rank order
    for (Bucket& bucket : m_buckets) {
        ranked.clear();
        for (const qint32 row : bucket.byRecord)
            ranked.emplace_back(-m_population[size_t(row)], row);
        std::sort(ranked.begin(), ranked.end());
        bucket.byRank.resize(ranked.size());
        for (size_t i = 0; i < ranked.size(); ++i)
            bucket.byRank[i] = ranked[i].second;
        bucket.weights.resize(bucket.byRank.size());
        for (size_t i = 0; i < bucket.byRank.size(); ++i) {
            const qint32 row = bucket.byRank[i];
            m_rowRank[size_t(row)] = qint32(i);
            bucket.weights[i] = weightOf(row);
            m_pairs[size_t(m_rowPair[size_t(row)])].byRank.push_back(row);
        }
        bucket.rankCursor = 0;
        bucket.fenwickValid = false;
    }
    for (Pair& pair : m_pairs)
        pair.cursor = 0;
    m_ranked = true;
}

void ReplyChooser::resetBucket(Bucket& bucket)
{
    bucket.recordCursor = 0;
    bucket.rankCursor = 0;
    bucket.freeCount = qint32(bucket.byRecord.size());
    bucket.fenwickValid = false;
    for (const qint32 p : bucket.pairs)
        m_pairs[size_t(p)].cursor = 0;
}

void ReplyChooser::markAllFree()
{
    if (!m_built)
        return;   // read from the table, all free now, when first asked
    ensureBuilt();   // cities learned meanwhile join their letters
    std::fill(m_used.begin(), m_used.end(), quint8(0));
    m_freeTotal = 0;
    for (Bucket& bucket : m_buckets) {
        resetBucket(bucket);
        m_freeTotal += bucket.freeCount;
    }
}

void ReplyChooser::markUsed(int row)
{
    if (!m_built)
        return;   // read from the table when next asked
    ensureBuilt();
    if (row < 0 || size_t(row) >= m_used.size() || m_used[size_t(row)])
        return;
    m_used[size_t(row)] = 1;
    const qint32 b = m_rowBucket[size_t(row)];
    if (b < 0)
        return;
    Bucket& bucket = m_buckets[size_t(b)];
    --bucket.freeCount;
    --m_freeTotal;
    if (!m_ranked || !bucket.fenwickValid)
        return;
    const qint64 weight = bucket.weights[size_t(m_rowRank[size_t(row)])];
    bucket.freeWeight -= weight;
    for (size_t i = size_t(m_rowRank[size_t(row)]) + 1; i < bucket.fenwick.size(); i += i & (~i + 1))
        bucket.fenwick[i] -= weight;
}

// The row goes after every row that ranks before it; a cursor past it comes back to it.
qint32 ReplyChooser::insertRanked(std::vector<qint32>& rows, qint32 row, qint32& cursor) const
{
    const auto at = std::upper_bound(rows.begin(), rows.end(), row,
                                     [this](qint32 a, qint32 b) { return ranksBefore(a, b); });
    const qint32 position = qint32(at - rows.begin());
    rows.insert(at, row);
    cursor = std::min(cursor, position);
    return position;
}

void ReplyChooser::cityAppended(int row)
{
    if (!m_built)
        return;
    if (size_t(row) != m_used.size() + m_appended.size() || row >= m_cities->totalRecordCount()) {
        invalidate();   // not an append at the end: read the table again when asked
        return;
    }
    m_appended.push_back(row);
}

// The record joins its letter at the end of the lists: as it is read at a build, or as it was
// appended to the table since.
void ReplyChooser::appendRow(int row)
{
    const bool used = m_usedField >= 0 && m_cities->valueAt(row, m_usedField).toInt() > 0;
    const QString name = nameAt(row);
    m_rowBucket.push_back(-1);
    m_rowPair.push_back(-1);
    m_rowRank.push_back(0);
    m_population.push_back(m_ranked && m_facts && m_facts->count() > 0 ? std::max<qint64>(0, m_facts->population(name)) : 0);
    m_used.push_back(used ? 1 : 0);
    // A city out of play joins no letter: no reply, hint or count can reach it.
    if (name.isEmpty() || !inPlay(row))
        return;
    Bucket& bucket = bucketForNew(CaseFoldedFirst(name));
    const qint32 b = qint32(&bucket - m_buckets.data());
    m_rowBucket[size_t(row)] = b;
    bucket.byRecord.push_back(row);   // the last record: no cursor passes it
    const qint32 p = pairFor(b, name);
    m_rowPair[size_t(row)] = p;
    if (!used) {
        ++bucket.freeCount;
        ++m_freeTotal;
    }
    if (!m_ranked)
        return;
    const qint32 rank = insertRanked(bucket.byRank, row, bucket.rankCursor);
    bucket.weights.insert(bucket.weights.begin() + rank, weightOf(row));
    for (size_t i = size_t(rank); i < bucket.byRank.size(); ++i)
        m_rowRank[size_t(bucket.byRank[i])] = qint32(i);
    bucket.fenwickValid = false;
    insertRanked(m_pairs[size_t(p)].byRank, row, m_pairs[size_t(p)].cursor);
}

// ---------------------------------------------------------------- helpers

QString ReplyChooser::nameAt(int row) const
{
    return m_cities->valueAt(row, m_cityField).toString();
}

bool ReplyChooser::inPlay(int row) const
{
    return m_onlyCountry == 0 || (m_codeField >= 0 && m_cities->valueAt(row, m_codeField).toInt() == m_onlyCountry);
}

bool ReplyChooser::ranksBefore(int a, int b) const
{
    const qint64 pa = m_population[size_t(a)];
    const qint64 pb = m_population[size_t(b)];
    return pa != pb ? pa > pb : a < b;
}

qint64 ReplyChooser::weightOf(int row) const
{
    return std::max<qint64>(1, m_population[size_t(row)]);
}

int ReplyChooser::firstFree(const std::vector<qint32>& rows, qint32& cursor) const
{
    while (size_t(cursor) < rows.size() && m_used[size_t(rows[size_t(cursor)])])
        ++cursor;
    return size_t(cursor) < rows.size() ? rows[size_t(cursor)] : -1;
}

int ReplyChooser::freeCountOnKey(char32_t key)
{
    const Bucket* bucket = bucketByKey(key);
    return bucket ? bucket->freeCount : 0;
}

// ---------------------------------------------------------------- questions

int ReplyChooser::choose(Opponent mode, QStringView letter)
{
    if (letter.isEmpty())
        return -1;
    if (mode == Opponent::ListOrder)
        ensureBuilt();
    else
        ensureRanked();
    if (!IsSingleCharacter(letter))
        return chooseByWalk(mode, letter);
    Bucket* bucket = bucketByKey(CaseFoldedFirst(letter));
    if (!bucket)
        return -1;
    switch (mode) {
    case Opponent::ListOrder:
        return firstFree(bucket->byRecord, bucket->recordCursor);
    case Opponent::Expert:
        return firstFree(bucket->byRank, bucket->rankCursor);
    case Opponent::Random:
        return drawWeighted(*bucket);
    case Opponent::Cunning:
        return chooseCunning(*bucket);
    }
    return -1;
}

int ReplyChooser::mostPopulousFree(QStringView letter)
{
    if (!letter.isEmpty())
        return choose(Opponent::Expert, letter);
    ensureRanked();
    int best = -1;
    for (Bucket& bucket : m_buckets) {
        const int head = firstFree(bucket.byRank, bucket.rankCursor);
        if (head >= 0 && (best < 0 || ranksBefore(head, best)))
            best = head;
    }
    return best;
}

int ReplyChooser::freeCountOn(QStringView letter)
{
    ensureBuilt();
    if (letter.isEmpty())
        return m_freeTotal;
    if (IsSingleCharacter(letter))
        return freeCountOnKey(CaseFoldedFirst(letter));
    // A letter of several characters (an upper-cased ß is "SS"): only some names on its first
    // character stand on it.
    const Bucket* bucket = bucketByKey(CaseFoldedFirst(letter));
    int count = 0;
    for (size_t i = 0; bucket && i < bucket->byRecord.size(); ++i) {
        const qint32 row = bucket->byRecord[i];
        count += !m_used[size_t(row)] && IsOnLetter(nameAt(row), letter) ? 1 : 0;
    }
    return count;
}

void ReplyChooser::rebuildFenwick(Bucket& bucket)
{
    const size_t n = bucket.byRank.size();
    bucket.fenwick.assign(n + 1, 0);
    bucket.freeWeight = 0;
    for (size_t i = 1; i <= n; ++i) {
        const qint64 weight = m_used[size_t(bucket.byRank[i - 1])] ? 0 : bucket.weights[i - 1];
        bucket.freeWeight += weight;
        bucket.fenwick[i] += weight;
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            bucket.fenwick[parent] += bucket.fenwick[i];
    }
    bucket.fenwickValid = true;
}

// A point drawn below the free cities' total weight falls on the city whose share holds it.
int ReplyChooser::drawWeighted(Bucket& bucket)
{
    if (bucket.freeCount == 0)
        return -1;
    if (!bucket.fenwickValid)
        rebuildFenwick(bucket);
    const size_t n = bucket.byRank.size();
    qint64 rest = qint64(std::min<quint64>(m_random(quint64(bucket.freeWeight)), quint64(bucket.freeWeight - 1)));
    size_t position = 0;
    for (size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        if (position + step <= n && bucket.fenwick[position + step] <= rest) {
            position += step;
            rest -= bucket.fenwick[position];
        }
    }
    return bucket.byRank[position];
}

// How many free cities the player could answer with after the program named this one.
int ReplyChooser::leavesAfter(int row)
{
    const Pair& pair = m_pairs[size_t(m_rowPair[size_t(row)])];
    const int count = pair.nextSingle ? freeCountOnKey(pair.nextKey) : freeCountOn(pair.next);
    const bool standsOnNext = pair.nextSingle ? pair.nextKey == m_buckets[size_t(m_rowBucket[size_t(row)])].key
                                              : IsOnLetter(nameAt(row), pair.next);
    return count - (standsOnNext && !m_used[size_t(row)] ? 1 : 0);
}

void ReplyChooser::offerCunning(int row, int& best, int& bestLeaves)
{
    const int leaves = leavesAfter(row);
    if (best < 0 || leaves < bestLeaves || (leaves == bestLeaves && ranksBefore(row, best))) {
        best = row;
        bestLeaves = leaves;
    }
}

// Every city of a pair leaves the same letter, so the pair's most populous free city speaks for
// it; a next letter of several characters stands on some of them only, so each is weighed.
int ReplyChooser::chooseCunning(Bucket& bucket)
{
    int best = -1;
    int bestLeaves = 0;
    for (const qint32 p : bucket.pairs) {
        Pair& pair = m_pairs[size_t(p)];
        const int head = firstFree(pair.byRank, pair.cursor);
        if (head < 0)
            continue;
        if (pair.nextSingle) {
            offerCunning(head, best, bestLeaves);
            continue;
        }
        for (size_t i = size_t(pair.cursor); i < pair.byRank.size(); ++i)
            if (!m_used[size_t(pair.byRank[i])])
                offerCunning(pair.byRank[i], best, bestLeaves);
    }
    return best;
}

// A letter of several characters: its few candidates are walked.
int ReplyChooser::chooseByWalk(Opponent mode, QStringView letter)
{
    const auto onLetter = [&](qint32 row) { return !m_used[size_t(row)] && IsOnLetter(nameAt(row), letter); };
    if (mode == Opponent::ListOrder) {   // the first in record order: no population order needed
        ensureBuilt();
        const Bucket* bucket = bucketByKey(CaseFoldedFirst(letter));
        if (!bucket)
            return -1;
        const auto it = std::find_if(bucket->byRecord.begin(), bucket->byRecord.end(), onLetter);
        return it == bucket->byRecord.end() ? -1 : *it;
    }
    ensureRanked();
    const Bucket* bucket = bucketByKey(CaseFoldedFirst(letter));
    std::vector<qint32> candidates;   // in population order
    for (size_t i = 0; bucket && i < bucket->byRank.size(); ++i) {
        const qint32 row = bucket->byRank[i];
        if (onLetter(row))
            candidates.push_back(row);
    }
    if (candidates.empty())
        return -1;
    switch (mode) {
    case Opponent::ListOrder:   // chosen above
    case Opponent::Expert:
        return candidates.front();
    case Opponent::Random: {
        qint64 total = 0;
        for (const qint32 row : candidates)
            total += weightOf(row);
        qint64 point = qint64(std::min<quint64>(m_random(quint64(total)), quint64(total - 1)));
        for (const qint32 row : candidates) {
            point -= weightOf(row);
            if (point < 0)
                return row;
        }
        return candidates.back();
    }
    case Opponent::Cunning: {
        int best = -1;
        int bestLeaves = 0;
        for (const qint32 row : candidates)
            offerCunning(row, best, bestLeaves);
        return best;
    }
    }
    return -1;
}
