#pragma once
// The program's choice of reply for every kind of opponent, answered from per-letter lists of the
// city table's free cities, so that no reply walks the list:
// - per first letter the cities in record order and in population order, each with a cursor
//   past its leading used cities (within a game cities only become used);
// - per first letter a Fenwick tree of the free cities' populations, for a weighted draw (made at
//   the letter's first draw in a game);
// - per first letter the count of free cities, and per (first letter, next letter) the cities
//   in population order, so that the cunning reply weighs one candidate per next letter.
// The lists follow the table through the calls below; whatever the table did meanwhile is read
// afresh after invalidate(). The population order (and with it the facts' lookups) is made at the
// first question that needs it, so that the list-order opponent never pays for it.

#include <QString>
#include <QStringView>

#include <functional>
#include <unordered_map>
#include <vector>

class CityFacts;
class MemTable;

enum class Opponent : int {
    ListOrder,   // the first free city in record order
    Expert,      // the most populous free city
    Random,      // a free city at random, weighted by population
    Cunning,     // the free city that leaves the player the fewest free cities to answer with
};

class ReplyChooser {
public:
    // The city table (fields CITY and Used, a city being free while Used <= 0) and the facts
    // that give populations; both must outlive the chooser.
    ReplyChooser(const MemTable* cities, const CityFacts* facts);

    // Draws a whole number below bound (bound > 0). The default draws from the system's generator.
    using RandomSource = std::function<quint64(quint64 bound)>;
    void setRandomSource(RandomSource source);

    // Plays with the cities of one country alone (its code; 0: every city). The other cities are
    // never offered, counted or drawn, as if they were used.
    void setOnlyCountry(int code);
    int onlyCountry() const { return m_onlyCountry; }

    // --- keeping in step with the city table
    void invalidate();                  // records or facts changed wholesale: read again when asked
    void rebuild();                     // read the table and the facts now
    void markAllFree();                 // the table's used flags were all reset
    void markUsed(int row);             // the record at this position became used
    void cityAppended(int row);         // a record was appended at this position (the end)

    // --- questions; a letter is matched as IsOnLetter matches it
    // The row of the opponent's city on the letter, -1 when no free city stands on it.
    int choose(Opponent mode, QStringView letter);
    // The most populous free city on the letter (the expert's reply); an empty letter stands for
    // every letter.
    int mostPopulousFree(QStringView letter);
    // The number of free cities on the letter; an empty letter stands for every letter.
    int freeCountOn(QStringView letter);

private:
    // The free cities on one first letter.
    struct Bucket {
        char32_t key = 0;                   // CaseFoldedFirst of the letter
        std::vector<qint32> byRecord;       // rows in record order
        std::vector<qint32> byRank;         // rows in population order (ranksBefore)
        std::vector<qint64> weights;        // weightOf, in population order
        std::vector<qint64> fenwick;        // 1-based, over byRank; weights of the free rows
        qint64 freeWeight = 0;              // valid with the tree
        bool fenwickValid = false;          // built when a draw needs it
        qint32 recordCursor = 0;            // rows before the cursors are used
        qint32 rankCursor = 0;
        qint32 freeCount = 0;
        std::vector<qint32> pairs;          // its (first letter, next letter) pairs
    };
    // The cities on one first letter that leave one next letter.
    struct Pair {
        QString next;                       // the letter the answer must stand on
        char32_t nextKey = 0;
        bool nextSingle = true;             // one character: counted from its bucket
        std::vector<qint32> byRank;
        qint32 cursor = 0;
    };

    void ensureBuilt();
    void ensureRanked();
    void build();
    void appendRow(int row);
    void resetBucket(Bucket& bucket);
    Bucket* bucketByKey(char32_t key);
    Bucket& bucketForNew(char32_t key);
    qint32 pairFor(qint32 bucket, QStringView name);
    QString nameAt(int row) const;
    bool inPlay(int row) const;             // of the country played with, if only one is
    bool ranksBefore(int a, int b) const;   // more populous, then earlier in record order
    qint64 weightOf(int row) const;         // the population; 1 when it is not known
    int firstFree(const std::vector<qint32>& rows, qint32& cursor) const;
    qint32 insertRanked(std::vector<qint32>& rows, qint32 row, qint32& cursor) const;   // its position
    int drawWeighted(Bucket& bucket);
    void rebuildFenwick(Bucket& bucket);
    int freeCountOnKey(char32_t key);
    int leavesAfter(int row);
    void offerCunning(int row, int& best, int& bestLeaves);
    int chooseCunning(Bucket& bucket);
    int chooseByWalk(Opponent mode, QStringView letter);

    const MemTable* m_cities;
    const CityFacts* m_facts;
    RandomSource m_random;
    bool m_built = false;
    bool m_ranked = false;              // population order made (byRank, weights, pairs' lists)
    std::vector<qint32> m_appended;     // records appended since, not yet in the lists
    int m_cityField = -1;
    int m_usedField = -1;
    int m_codeField = -1;
    int m_onlyCountry = 0;

    std::vector<Bucket> m_buckets;
    std::unordered_map<char32_t, qint32> m_bucketOf;
    std::vector<Pair> m_pairs;
    std::unordered_map<quint64, qint32> m_pairOf;   // (bucket, one-unit next letter) → pair
    int m_freeTotal = 0;

    // per record
    std::vector<qint32> m_rowBucket;    // -1: a record without a name
    std::vector<qint32> m_rowPair;
    std::vector<qint32> m_rowRank;      // position in its bucket's population order
    std::vector<qint64> m_population;   // 0: not known
    std::vector<quint8> m_used;
};
