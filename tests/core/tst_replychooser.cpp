// The program's choice of reply for each opponent, from the per-letter structures of the free
// cities: a table of choices on a small list, and a long random run checked against a plain walk
// over the table after every change of a used flag, append and reset.

#include "core/cityfacts.h"
#include "core/letters.h"
#include "core/memtable.h"
#include "core/replychooser.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Opponent)

namespace {

// A city table as the game keeps it (free while Used <= 0, the filter on) with its facts and a
// chooser that is told of every change, as the city lists tell it.
struct World {
    MemTable table;
    CityFacts facts;
    ReplyChooser chooser{&table, &facts};
    double drawAt = 0.0;   // where in [0, 1) of the total weight the random opponent's draw falls

    World()
    {
        table.addField(MemTable::Field::named(u"CITY"_s, MemTable::FieldType::String));
        table.addField(MemTable::Field::named(u"Used"_s, MemTable::FieldType::Integer));
        table.open();
        table.setFilterText(u"(USED<=0)"_s);
        table.setFiltered(true);
        chooser.setRandomSource([this](quint64 bound) { return quint64(double(bound) * drawAt); });
    }
    // "Name" or "Name:population".
    void add(const QString& entry)
    {
        const QString name = entry.section(u':', 0, 0);
        if (entry.contains(u':'))
            facts.add(CityFact{0, name, entry.section(u':', 1).toLongLong(), 0, 0});
        table.appendRecord({{0, name}, {1, 0}});
        chooser.cityAppended(table.totalRecordCount() - 1);
    }
    int row(const QString& name) const
    {
        for (int r = 0; r < table.totalRecordCount(); ++r)
            if (table.valueAt(r, 0).toString() == name)
                return r;
        return -1;
    }
    QString name(int row) const { return row < 0 ? QString() : table.valueAt(row, 0).toString(); }
    void markUsed(int row)
    {
        chooser.markUsed(row);
        table.setFiltered(false);
        table.setCurrentRow(row);
        table.setValue(1, 1);
        table.post();
        table.setFiltered(true);
    }
    void resetAll()
    {
        table.fillField(1, 0);
        chooser.markAllFree();
    }
};

// --- the plain walk the structures must agree with

bool onLetter(const QString& name, const QString& letter)
{
    return !letter.isEmpty() && SameTextIgnoringCase(QStringView(name).left(letter.size()), letter);
}

QString plainNextLetter(const QString& name)
{
    const QString letters = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯ"_s;   // no Ъ, Ь, Ы
    QString letter;
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        letter = QLocale().toUpper(QString(name[i]));
        if (letters.contains(letter))
            break;
    }
    return letter == u"Ё"_s ? u"Е"_s : letter;
}

struct Plain {
    const World& w;
    QList<int> freeOn(const QString& letter) const   // in rank order: population, then record order
    {
        QList<int> rows;
        for (int r = 0; r < w.table.totalRecordCount(); ++r)
            if (w.table.valueAt(r, 1).toInt() <= 0 && onLetter(w.name(r), letter))
                rows << r;
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return pop(a) > pop(b); });
        return rows;
    }
    qint64 pop(int row) const { return w.facts.population(w.name(row)); }
    int choose(Opponent mode, const QString& letter) const
    {
        const QList<int> rows = freeOn(letter);
        if (rows.isEmpty())
            return -1;
        switch (mode) {
        case Opponent::ListOrder:
            return *std::min_element(rows.begin(), rows.end());
        case Opponent::Expert:
            return rows.front();
        case Opponent::Random: {
            qint64 total = 0;
            for (int r : rows)
                total += std::max<qint64>(1, pop(r));
            qint64 point = qint64(double(total) * w.drawAt);
            for (int r : rows)
                if ((point -= std::max<qint64>(1, pop(r))) < 0)
                    return r;
            return rows.back();
        }
        case Opponent::Cunning: {
            int best = -1;
            qsizetype bestLeaves = 0;
            for (int r : rows) {
                const QList<int> answers = freeOn(plainNextLetter(w.name(r)));
                const qsizetype leaves = answers.size() - (answers.contains(r) ? 1 : 0);
                if (best < 0 || leaves < bestLeaves) {
                    best = r;
                    bestLeaves = leaves;
                }
            }
            return best;
        }
        }
        return -1;
    }
};

const QStringList kFixture = {
    u"Курск:440000"_s,     u"Казань:1250000"_s,  u"Калуга:330000"_s,  u"Кемерово:550000"_s,
    u"Киров:500000"_s,     u"Ковров"_s,          u"Кстово"_s,         u"Нальчик:240000"_s,
    u"Новгород:220000"_s,  u"Норильск:175000"_s, u"Орёл:300000"_s,    u"Омск:1100000"_s,
    u"Вологда:310000"_s,   u"Ёлгава:60000"_s,    u"Екатеринбург:1500000"_s,
    u"Анапа:80000"_s,      u"Архангельск:350000"_s, u"Абакан:180000"_s, u"Ейск:85000"_s};

}   // namespace

class TestReplyChooser : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void learnedCityJoinsItsLetter();
    void countsFollowTheUsedFlags();
    void agreesWithAPlainWalk();
    void nextLetterAgreesWithThePlainRule();
};

void TestReplyChooser::choice_data()
{
    QTest::addColumn<Opponent>("mode");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<double>("drawAt");
    QTest::addColumn<QString>("reply");
    const auto row = [](const char* name, Opponent mode, const QString& letter, const QStringList& used,
                        const QString& reply, double drawAt = 0.0) {
        QTest::newRow(name) << mode << letter << used << drawAt << reply;
    };
    using O = Opponent;
    row("list order: first in the list", O::ListOrder, u"К"_s, {}, u"Курск"_s);
    row("list order: used skipped", O::ListOrder, u"К"_s, {u"Курск"_s, u"Казань"_s}, u"Калуга"_s);
    row("list order: Ё is not Е", O::ListOrder, u"Е"_s, {u"Екатеринбург"_s}, u"Ейск"_s);
    row("list order: on Ё", O::ListOrder, u"Ё"_s, {}, u"Ёлгава"_s);
    row("list order: none left", O::ListOrder, u"В"_s, {u"Вологда"_s}, QString());
    row("list order: no city on the letter", O::ListOrder, u"Ж"_s, {}, QString());
    row("expert: most populous", O::Expert, u"К"_s, {}, u"Казань"_s);
    row("expert: next most populous", O::Expert, u"К"_s, {u"Казань"_s}, u"Кемерово"_s);
    row("expert: without facts last, in list order", O::Expert, u"К"_s,
        {u"Казань"_s, u"Кемерово"_s, u"Киров"_s, u"Курск"_s, u"Калуга"_s}, u"Ковров"_s);
    row("expert: Ё is not Е", O::Expert, u"Е"_s, {u"Екатеринбург"_s}, u"Ейск"_s);
    row("random: the draw's start", O::Random, u"К"_s, {}, u"Казань"_s, 0.0);
    // Weights on К in rank order: 1 250 000, 550 000, 500 000, 440 000, 330 000, 1, 1.
    row("random: past the largest share", O::Random, u"К"_s, {}, u"Кемерово"_s, 1250000.5 / 3070002);
    row("random: a city without facts keeps a share", O::Random, u"К"_s, {}, u"Кстово"_s, 0.9999999);
    row("random: a used city has no share", O::Random, u"К"_s, {u"Казань"_s}, u"Кемерово"_s, 0.0);
    // From К: Н leaves 3, К leaves 6, А 3, О 2, В 1.
    row("cunning: fewest answers", O::Cunning, u"К"_s, {}, u"Киров"_s);
    row("cunning: no answer at all is best", O::Cunning, u"К"_s, {u"Вологда"_s, u"Киров"_s}, u"Ковров"_s);
    row("cunning: the pair's most populous", O::Cunning, u"К"_s, {u"Вологда"_s}, u"Киров"_s);
    row("cunning: ties to the more populous", O::Cunning, u"К"_s,
        {u"Киров"_s, u"Ковров"_s, u"Нальчик"_s, u"Новгород"_s, u"Омск"_s}, u"Казань"_s);
    // Анапа leaves А, on which it stands itself: 2 answers, not 3; Абакан leaves Н with 3.
    row("cunning: the reply itself is no answer", O::Cunning, u"А"_s, {}, u"Анапа"_s);
}

void TestReplyChooser::choice()
{
    QFETCH(Opponent, mode);
    QFETCH(QString, letter);
    QFETCH(QStringList, used);
    QFETCH(double, drawAt);
    QFETCH(QString, reply);
    World w;
    for (const QString& entry : kFixture)
        w.add(entry);
    w.resetAll();
    for (const QString& name : used)
        w.markUsed(w.row(name));
    w.drawAt = drawAt;
    QCOMPARE(w.name(w.chooser.choose(mode, letter)), reply);
    QCOMPARE(w.chooser.choose(mode, letter), Plain{w}.choose(mode, letter));
}

void TestReplyChooser::learnedCityJoinsItsLetter()
{
    World w;
    for (const QString& entry : kFixture)
        w.add(entry);
    w.resetAll();
    for (const QString& name : {u"Казань"_s, u"Кемерово"_s, u"Курск"_s, u"Калуга"_s, u"Киров"_s, u"Ковров"_s})
        w.markUsed(w.row(name));
    // The cursors have moved past the used cities of К.
    QCOMPARE(w.name(w.chooser.choose(Opponent::Expert, u"К"_s)), u"Кстово"_s);
    QCOMPARE(w.name(w.chooser.choose(Opponent::ListOrder, u"К"_s)), u"Кстово"_s);
    QCOMPARE(w.name(w.chooser.choose(Opponent::Cunning, u"К"_s)), u"Кстово"_s);
    // Learned during the game: free, ranked among the cities with facts, last in the list.
    w.add(u"Королёв:220000"_s);
    QCOMPARE(w.name(w.chooser.choose(Opponent::Expert, u"К"_s)), u"Королёв"_s);
    QCOMPARE(w.name(w.chooser.choose(Opponent::ListOrder, u"К"_s)), u"Кстово"_s);
    QCOMPARE(w.chooser.freeCountOn(u"К"_s), 2);
    // Королёв leaves В (1 answer), Кстово leaves О (2).
    QCOMPARE(w.name(w.chooser.choose(Opponent::Cunning, u"К"_s)), u"Королёв"_s);
    w.drawAt = 0.0;
    QCOMPARE(w.name(w.chooser.choose(Opponent::Random, u"К"_s)), u"Королёв"_s);
}

void TestReplyChooser::countsFollowTheUsedFlags()
{
    World w;
    for (const QString& entry : kFixture)
        w.add(entry);
    w.resetAll();
    QCOMPARE(w.chooser.freeCountOn(u"К"_s), 7);
    QCOMPARE(w.chooser.freeCountOn(u"Е"_s), 2);
    QCOMPARE(w.chooser.freeCountOn(u"Ё"_s), 1);
    QCOMPARE(w.chooser.freeCountOn(QString()), kFixture.size());
    QCOMPARE(w.name(w.chooser.mostPopulousFree(QString())), u"Екатеринбург"_s);
    w.markUsed(w.row(u"Екатеринбург"_s));
    w.markUsed(w.row(u"Екатеринбург"_s));   // twice: counted once
    QCOMPARE(w.chooser.freeCountOn(u"Е"_s), 1);
    QCOMPARE(w.chooser.freeCountOn(QString()), kFixture.size() - 1);
    QCOMPARE(w.name(w.chooser.mostPopulousFree(QString())), u"Казань"_s);
    w.resetAll();
    QCOMPARE(w.chooser.freeCountOn(u"Е"_s), 2);
    QCOMPARE(w.name(w.chooser.choose(Opponent::Expert, u"Е"_s)), u"Екатеринбург"_s);
    // Flags changed behind its back are read again after invalidate().
    w.table.setFiltered(false);
    w.table.fillField(1, 1);
    w.table.setFiltered(true);
    w.chooser.invalidate();
    QCOMPARE(w.chooser.freeCountOn(QString()), 0);
    QCOMPARE(w.chooser.choose(Opponent::Cunning, u"К"_s), -1);
}

// Names from a few letters (Ё, Е, lower and upper case, ß whose upper case is "SS", names without
// a Russian letter, with Ь and Ы at the end), with and without facts; after each change every
// opponent must reply as the plain walk does on every letter.
void TestReplyChooser::agreesWithAPlainWalk()
{
    QRandomGenerator rng(20261215);
    const QStringList starts = {u"К"_s, u"к"_s, u"Е"_s, u"Ё"_s, u"ё"_s, u"А"_s, u"Ь"_s, u"ß"_s, u"S"_s, u"s"_s, u"Ss"_s};
    const QStringList middles = {u"а"_s, u"е"_s, u"ё"_s, u"к"_s, u"ss"_s, u"ß"_s, u"-"_s};
    const QStringList ends = {u"к"_s, u"а"_s, u"е"_s, u"ь"_s, u"ы"_s, u"ъ"_s, u"ё"_s, u"ß"_s, QString()};
    const QStringList letters = {u"К"_s, u"Е"_s, u"Ё"_s, u"А"_s, u"Ь"_s, u"SS"_s, u"S"_s, u"ß"_s, u"Ж"_s};
    // Small lists, so that counts are small and ties between letters common.
    for (int round = 0; round < 30; ++round) {
        World w;
        QSet<QString> names;
        // Facts are read once: cities added later have none of their own, but may share a
        // spelling's facts (Ё read as Е, hyphens as spaces) with a city already in.
        const auto addRandomCity = [&](bool withFacts) {
            QString name = starts[rng.bounded(int(starts.size()))];
            for (int i = rng.bounded(3); i >= 0; --i)
                name += middles[rng.bounded(int(middles.size()))];
            name += ends[rng.bounded(int(ends.size()))];
            if (names.contains(name.toCaseFolded()))
                return;
            names.insert(name.toCaseFolded());
            const int population = !withFacts || rng.bounded(4) == 0 ? -1 : rng.bounded(5) * 1000;   // ties are common
            w.add(population < 0 ? name : name + u':' + QString::number(population));
        };
        for (int i = 0; i < 30; ++i)
            addRandomCity(true);
        w.resetAll();
        for (int step = 0; step < 60; ++step) {
            const int what = rng.bounded(16);
            if (what == 0)
                w.resetAll();
            else if (what == 1)
                addRandomCity(false);
            else if (what == 2)
                w.chooser.invalidate();
            else
                w.markUsed(rng.bounded(w.table.totalRecordCount()));
            if (rng.bounded(3) == 0)
                continue;   // changes pile up before the next question
            w.drawAt = rng.generateDouble();
            const Plain plain{w};
            for (const QString& letter : letters) {
                for (const Opponent mode : {Opponent::ListOrder, Opponent::Expert, Opponent::Random, Opponent::Cunning})
                    QVERIFY2(w.chooser.choose(mode, letter) == plain.choose(mode, letter),
                             qPrintable(u"round %1, step %2, mode %3, letter %4: %5 instead of %6"_s.arg(round).arg(step)
                                            .arg(int(mode)).arg(letter, w.name(w.chooser.choose(mode, letter)),
                                                                w.name(plain.choose(mode, letter)))));
                QCOMPARE(w.chooser.freeCountOn(letter), plain.freeOn(letter).size());
            }
            // The list-order reply is the table's own partial-key lookup among the free cities.
            if (w.table.locate(0, u"К"_s, MemTable::CaseInsensitive | MemTable::PartialKey))
                QCOMPARE(w.chooser.choose(Opponent::ListOrder, u"К"_s), w.table.currentRow());
            else
                QCOMPARE(w.chooser.choose(Opponent::ListOrder, u"К"_s), -1);
        }
    }
}

// Names mixing Russian letters with ASCII, other Cyrillic letters (Ѓ, І), the extended Cyrillic
// rounded ve (U+1C80, whose upper case is В), ß, Greek and a surrogate pair.
void TestReplyChooser::nextLetterAgreesWithThePlainRule()
{
    const QString pieces[] = {u"а"_s, u"Ё"_s, u"ь"_s, u"Ы"_s, u"ъ"_s, u"й"_s, u"-"_s, u" "_s, u"7"_s, u"x"_s, u"Q"_s,
                              u"ѓ"_s, u"І"_s, QString(QChar(0x1C80)), u"ß"_s, u"ω"_s, u"😀"_s, u"ё"_s};
    QRandomGenerator rng(7);
    for (int i = 0; i < 5000; ++i) {
        QString name;
        for (int n = rng.bounded(1, 6); n > 0; --n)
            name += pieces[rng.bounded(int(std::size(pieces)))];
        QCOMPARE(NextLetterOf(name), plainNextLetter(name));
    }
}

QTEST_GUILESS_MAIN(TestReplyChooser)
#include "tst_replychooser.moc"
