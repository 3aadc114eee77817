#pragma once
// The two indexes a record table keeps per field, built on demand. Record order stays the truth:
// both only narrow a lookup down to candidates in record order, and the table decides which of
// them are visible through its filter.
//
// Text is keyed by its folded city-name form (cityname.h), so that one hash probe finds the
// records equal to a key exactly, ignoring case, or as the same city, and one letter list holds
// the records that may begin with a key however its first letter is written.

#include <QString>
#include <QStringView>

#include <functional>
#include <unordered_map>
#include <vector>

// How a text key matches a stored value.
enum class TextMatch {
    Exact,          // the same characters
    IgnoringCase,   // equal ignoring letter case
    SameCity,       // the same city by SameCityName; a value equal ignoring case is preferred
};

// Whether the record at a position is visible through the table's filter.
using RecordVisible = std::function<bool(int)>;

// Hash of a field's value to the records that hold it. Chains run in record order, so that a
// lookup stops at its first visible match: at a million records every further link is a cache miss.
class ExactIndex {
public:
    // Chains in the records from the last one known up to `count`; re-buckets when it would be
    // more than half full. Values are read from `text` for a string field, else from `number`.
    void catchUp(bool isText, const std::vector<QString>& text, const std::vector<qint32>& number, int count);

    // The first visible record whose text matches `key`, -1 when none.
    int findText(const std::vector<QString>& text, QStringView key, TextMatch how,
                 const RecordVisible& visible) const;
    // The same with the key's hash (TextHash) given, so that a name about to be appended is
    // hashed once for its lookup and its own entry.
    int findText(const std::vector<QString>& text, QStringView key, quint32 hash, TextMatch how,
                 const RecordVisible& visible) const;
    // The record after the last one known, whose text hashes to `hash`, joins the index.
    void appendHashed(quint32 hash);
    // Room for this many records, as a loader that builds the index itself knows.
    void reserve(size_t records);
    // Fetches the bucket of the hash into the cache ahead of a lookup. Kept out of the compiler's
    // reach: a prefetch has no effect it can see, and a function it finds free of effects is
    // dropped together with its calls.
#if defined(__GNUC__) && !defined(__clang__)
    [[gnu::noipa]]   // GCC's own attribute; Clang keeps a prefetch's calls anyway
#endif
    void prefetch(quint32 hash) const;

    static quint32 TextHash(QStringView text);
    // The first visible record holding `key`, -1 when none.
    int findNumber(const std::vector<qint32>& number, qint32 key, const RecordVisible& visible) const;

private:
    void reset(size_t buckets);
    void growFor(size_t count);
    void link(qint32 row);
    // The records of the key's bucket whose full hash is the key's, in record order.
    template <class Visit> int walk(quint32 hash, Visit&& visit) const;

    // What a lookup reads together sits together: at a million records each is a cache miss.
    struct Bucket {
        qint32 head = -1;
        qint32 tail = -1;
    };
    struct Link {
        quint32 hash;   // kept: growing re-buckets the records without hashing them again
        qint32 next;
    };
    std::vector<Bucket> m_buckets;
    std::vector<Link> m_links;   // per record
};

// Per first letter (case folded; Ё apart from Е, so that the program's move on Е does not walk
// over the free cities on Ё), the records in record order, for lookups by the beginning of a
// value. Each letter counts its leading records known to be filtered out, so that the program's
// move does not walk again over the cities already used.
class LetterIndex {
public:
    void build(const std::vector<QString>& text, int count);
    // A record appended at the end joins its letter's list.
    void append(const std::vector<QString>& text, int row);
    // A record became visible: its letter's hidden run must not reach past it.
    void noteVisible(const std::vector<QString>& text, int row);
    // The filter's condition changed: no record is known to be hidden any more.
    void forgetHidden();

    // The first visible record whose value begins with `key`: ignoring case, or as the same city
    // (CityNameStartsWith) when `sameCity`, then looking through every letter that folds alike and
    // the values that begin with a separator. `filtered` says whether hidden runs may be skipped
    // and extended. -1 when none; an empty key matches nothing here (the caller decides).
    int findPrefix(const std::vector<QString>& text, QStringView key, bool sameCity, bool filtered,
                   const RecordVisible& visible);

private:
    struct Letter {
        std::vector<qint32> rows;
        size_t hidden = 0;
    };
    // The first visible record of the letter that `matches`, -1 when none.
    template <class Match>
    int firstIn(Letter& letter, bool filtered, const RecordVisible& visible, Match&& matches);

    std::unordered_map<char32_t, Letter> m_letters;
};
