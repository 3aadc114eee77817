// The country and city lists, the facts file and the aliases file shipped in data/, loaded through
// the game's own loaders: their form, the figures a good list must reach, that every city has its
// facts, that every alias names a listed city, and that a save leaves the city list as it is.

#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/cityaliases.h"
#include "core/cityfacts.h"
#include "core/cityname.h"
#include "core/memtable.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr int kRussia = 643;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

QString dataFile(const QString& name)
{
    return QStringLiteral(CITIES_DATA "/") + name;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The lines of a list file as bytes, split at CR LF only.
QList<QByteArray> rawLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

bool isComment(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith('*') || trimmed.startsWith('/') || trimmed.startsWith(';');
}

int dataLineCount(const QString& path)
{
    int count = 0;
    for (const QByteArray& line : rawLines(readAll(path)))
        count += (line.trimmed().isEmpty() || isComment(line)) ? 0 : 1;
    return count;
}

// Calls f for every record of the table, filter off.
template <typename F>
void forEachRecord(MemTable* table, F f)
{
    table->setFiltered(false);
    for (table->first(); !table->eof(); table->next())
        f(*table);
}

} // namespace

class TestBundledLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void fileForm_data();
    void fileForm();
    void everyLineIsTaken_data();
    void everyLineIsTaken();
    void countries();
    void citiesAndTheirCountries();
    void cityNamesAndNotes();
    void requiredLetterBeginsACity_data();
    void requiredLetterBeginsACity();
    void savingKeepsTheFileAsShipped();
    void everyCityHasItsFacts();
    void aliasesNameListedCities();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CityLists> m_form;
};

void TestBundledLists::initTestCase()
{
    // The city list is ordered for a Russian system, as the game saves it there.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    // The game writes its city list back, so it works on copies.
    QVERIFY(m_dir.isValid());
    for (const QString& name : {QStringLiteral("Countries.txt"), QStringLiteral("Cities.txt"),
                                QStringLiteral("CityFacts.txt")})
        QVERIFY2(QFile::copy(dataFile(name), m_dir.filePath(name)), qPrintable(dataFile(name)));
    ProgramDir = m_dir.path() + u'/';

    m_form = std::make_unique<CityLists>();
    m_form->MemTableEh_C->open();
    m_form->MemTableEh_T0->open();
    m_form->MemTableEh_T->open();
    QVERIFY(m_form->LoadCountries() > 0);
    QVERIFY2(m_form->lastError().isEmpty(), qPrintable(m_form->lastError()));
    QVERIFY(m_form->LoadCities() > 0);
    QVERIFY2(m_form->lastError().isEmpty(), qPrintable(m_form->lastError()));
    QVERIFY(m_form->LoadFacts() > 0);
    QVERIFY2(m_form->lastError().isEmpty(), qPrintable(m_form->lastError()));
}

void TestBundledLists::cleanupTestCase()
{
    m_form.reset();
}

void TestBundledLists::fileForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::newRow("countries") << QStringLiteral("Countries.txt") << QStringLiteral("iso-codes");
    QTest::newRow("cities") << QStringLiteral("Cities.txt") << QStringLiteral("GeoNames");
    QTest::newRow("facts") << QStringLiteral("CityFacts.txt") << QStringLiteral("GeoNames");
    QTest::newRow("aliases") << QStringLiteral("CityAliases.txt") << QStringLiteral("city-aliases.txt");
}

// Windows-1251 without a byte-order mark, CR LF after every line, a first comment naming the
// source and its licence.
void TestBundledLists::fileForm()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    const QByteArray bytes = readAll(dataFile(name));
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"));
    QVERIFY(bytes.endsWith(kCrLf));
    QCOMPARE(bytes.count('\n'), bytes.count(kCrLf));
    QCOMPARE(bytes.count('\r'), bytes.count(kCrLf));
    QVERIFY(!bytes.contains('\0'));
    QVERIFY(!bytes.contains('\t'));

    const QList<QByteArray> lines = rawLines(bytes);
    QVERIFY(isComment(lines.first()));
    const QString header = QStringDecoder("windows-1251").decode(lines.first());
    QVERIFY2(header.contains(source), qPrintable(header));
    for (qsizetype i = 1; i < lines.size(); ++i)
        QVERIFY2(!isComment(lines[i]) && !lines[i].trimmed().isEmpty(), lines[i].constData());
}

void TestBundledLists::everyLineIsTaken_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("indexRecords");
    QTest::newRow("countries") << QStringLiteral("Countries.txt") << m_form->MemTableEh_C->totalRecordCount() << -1;
    QTest::newRow("cities") << QStringLiteral("Cities.txt") << m_form->MemTableEh_T->totalRecordCount()
                            << m_form->MemTableEh_T0->totalRecordCount();
    QTest::newRow("facts") << QStringLiteral("CityFacts.txt") << m_form->Facts().count() << -1;
}

// A line the loader skips would be a city or country the game silently lacks.
void TestBundledLists::everyLineIsTaken()
{
    QFETCH(QString, name);
    QFETCH(int, records);
    QFETCH(int, indexRecords);
    const int lines = dataLineCount(dataFile(name));
    QVERIFY(lines > 0);
    QCOMPARE(records, lines);
    if (indexRecords >= 0)
        QCOMPARE(indexRecords, lines);
}

void TestBundledLists::countries()
{
    QSet<QString> names;
    QSet<QString> alpha2;
    bool russia = false;
    int badCodes = 0;
    forEachRecord(m_form->MemTableEh_C, [&](MemTable& t) {
        badCodes += t.intValue(u"CODE") > 0 ? 0 : 1;
        names.insert(t.stringValue(u"COUNTRY").toCaseFolded());
        alpha2.insert(t.stringValue(u"NOTE"));
        russia = russia || t.intValue(u"CODE") == kRussia;
    });
    QVERIFY2(m_form->MemTableEh_C->totalRecordCount() >= 240,
             qPrintable(QString::number(m_form->MemTableEh_C->totalRecordCount())));
    QCOMPARE(names.size(), m_form->MemTableEh_C->totalRecordCount());
    QCOMPARE(alpha2.size(), m_form->MemTableEh_C->totalRecordCount());
    QCOMPARE(badCodes, 0);
    QVERIFY(russia);
    // The choice list of the city input dialog offers every country.
    QCOMPARE(m_form->CountryChoices().size(), m_form->MemTableEh_C->totalRecordCount() + 1);
}

void TestBundledLists::citiesAndTheirCountries()
{
    QSet<int> countryCodes;
    forEachRecord(m_form->MemTableEh_C, [&](MemTable& t) { countryCodes.insert(t.intValue(u"CODE")); });

    int inRussia = 0;
    QStringList stray;
    forEachRecord(m_form->MemTableEh_T, [&](MemTable& t) {
        const int code = t.intValue(u"CodeCounty");
        inRussia += code == kRussia ? 1 : 0;
        if (!countryCodes.contains(code))
            stray.append(t.stringValue(u"CITY"));
    });
    const int cities = m_form->MemTableEh_T->totalRecordCount();
    QVERIFY2(cities >= 12000, qPrintable(QString::number(cities)));
    QVERIFY2(inRussia >= 1080, qPrintable(QString::number(inRussia)));
    QVERIFY2(stray.isEmpty(), qPrintable(stray.mid(0, 10).join(u", ")));
}

// Names the player can type and the game can chain: Russian letters joined by single spaces,
// hyphens or apostrophes, none twice ignoring case; names and notes fit their fields.
void TestBundledLists::cityNamesAndNotes()
{
    static const QRegularExpression russianName(QStringLiteral("^[А-ЯЁа-яё]+(?:[ '-][А-ЯЁа-яё]+)*$"));
    QSet<QString> seen;
    QStringList bad, twice, tooLong;
    forEachRecord(m_form->MemTableEh_T, [&](MemTable& t) {
        const QString name = t.stringValue(u"CITY");
        const QString note = t.stringValue(u"NOTE");
        if (!russianName.match(name).hasMatch())
            bad.append(name);
        if (name.size() > 64 || note.size() > 64)
            tooLong.append(name);
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            twice.append(name);
        seen.insert(key);
    });
    QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 10).join(u", ")));
    QVERIFY2(twice.isEmpty(), qPrintable(twice.mid(0, 10).join(u", ")));
    QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.mid(0, 10).join(u", ")));
}

void TestBundledLists::requiredLetterBeginsACity_data()
{
    QTest::addColumn<QChar>("letter");
    for (char16_t c = u'А'; c <= u'Я'; ++c) {
        if (c != u'Ъ' && c != u'Ы' && c != u'Ь')
            QTest::newRow(QString(QChar(c)).toUtf8().constData()) << QChar(c);
    }
}

// The program answers every letter it can require; Ё counts as Е.
void TestBundledLists::requiredLetterBeginsACity()
{
    QFETCH(QChar, letter);
    int count = 0;
    forEachRecord(m_form->MemTableEh_T, [&](MemTable& t) {
        QChar first = t.stringValue(u"CITY").front().toUpper();
        if (first == u'Ё')
            first = u'Е';
        count += first == letter ? 1 : 0;
    });
    QVERIFY(count > 0);
}

// The list is shipped in the order the game saves it, so a learned city changes one line.
void TestBundledLists::savingKeepsTheFileAsShipped()
{
    const QByteArray shipped = readAll(dataFile(QStringLiteral("Cities.txt")));
    const QByteArray body = shipped.mid(shipped.indexOf(kCrLf) + kCrLf.size());
    QVERIFY(!body.isEmpty());

    QCOMPARE(m_form->SaveCities(), m_form->MemTableEh_T->totalRecordCount());
    const QByteArray saved = readAll(m_dir.filePath(QStringLiteral("Cities.txt")));
    if (saved != body) {
        const QList<QByteArray> a = rawLines(saved);
        const QList<QByteArray> b = rawLines(body);
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        QFAIL(qPrintable(QStringLiteral("line %1 differs: saved \"%2\", shipped \"%3\"")
                             .arg(i + 2)
                             .arg(i < a.size() ? QStringDecoder("windows-1251").decode(a[i]) : QString())
                             .arg(i < b.size() ? QStringDecoder("windows-1251").decode(b[i]) : QString())));
    }
}

// One facts line per city, of the same country, in the order of the city list, with a population
// and coordinates on the globe: the map and the opponent's modes rely on the bundled cities' facts.
// The only exceptions are the few towns of Russia that no source places (make_lists names them).
void TestBundledLists::everyCityHasItsFacts()
{
    const CityFacts& facts = m_form->Facts();
    QStringList missing, unplacedTowns, otherCountry, noPopulation, offTheGlobe;
    MemTable* cities = m_form->MemTableEh_T;
    const int cityField = cities->fieldIndex(u"CITY");
    const int codeField = cities->fieldIndex(u"CodeCounty");
    for (int row = 0; row < cities->totalRecordCount(); ++row) {
        const QString city = cities->valueAt(row, cityField).toString();
        const CityFact* fact = facts.find(city);
        if (!fact) {
            (cities->valueAt(row, codeField).toInt() == kRussia ? unplacedTowns : missing).append(city);
            continue;
        }
        if (fact->countryCode != cities->valueAt(row, codeField).toInt())
            otherCountry.append(city);
        if (fact->population <= 0)
            noPopulation.append(city);
        if (!fact->hasCoordinates() || std::abs(fact->latitude) > 90 || std::abs(fact->longitude) > 180
            || (fact->latitude == 0 && fact->longitude == 0))
            offTheGlobe.append(city);
    }
    QCOMPARE(facts.count() + unplacedTowns.size(), m_form->MemTableEh_T->totalRecordCount());
    QVERIFY2(missing.isEmpty(), qPrintable(missing.mid(0, 10).join(u", ")));
    QVERIFY2(unplacedTowns.size() <= 5, qPrintable(unplacedTowns.join(u", ")));
    QVERIFY2(otherCountry.isEmpty(), qPrintable(otherCountry.mid(0, 10).join(u", ")));
    QVERIFY2(offTheGlobe.isEmpty(), qPrintable(offTheGlobe.mid(0, 10).join(u", ")));
    // GeoNames lacks the population of a few places; at most 1 % may go without.
    QVERIFY2(noPopulation.size() * 100 <= facts.count(), qPrintable(noPopulation.join(u", ")));

    // The two files list the cities alike, so a reader finds the same city on the same line.
    const QList<QByteArray> lines = rawLines(readAll(dataFile(QStringLiteral("Cities.txt"))));
    QStringList listed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QStringDecoder("windows-1251").decode(lines[i]);
        const QString city = line.section(u'|', 1, 1);
        if (!unplacedTowns.contains(city))
            listed.append(city);
    }
    QCOMPARE(listed.size(), facts.count());
    for (int i = 0; i < facts.count(); ++i)
        QCOMPARE(facts.at(i).city, listed[i]);
}

// Every line of the aliases file is read, and each alias leads to a city of the list, never hides
// one: a listed name typed by the player must stay that city.
void TestBundledLists::aliasesNameListedCities()
{
    const QString path = dataFile(QStringLiteral("CityAliases.txt"));
    CityAliases aliases;
    QString error;
    QVERIFY2(aliases.load(path, &error), qPrintable(error));
    const int lines = dataLineCount(path);
    QVERIFY(lines >= 20);
    QCOMPARE(aliases.count(), lines);

    QSet<QString> listed;
    forEachRecord(m_form->MemTableEh_T, [&](MemTable& t) { listed.insert(FoldCityName(t.stringValue(u"CITY"))); });
    QStringList strays, hiding;
    for (const QByteArray& raw : rawLines(readAll(path)).mid(1)) {
        const QString line = QStringDecoder("windows-1251").decode(raw);
        const QString alias = line.section(u'|', 0, 0);
        if (!listed.contains(FoldCityName(aliases.listedName(alias))))
            strays.append(line);
        if (listed.contains(FoldCityName(alias)))
            hiding.append(line);
    }
    QVERIFY2(strays.isEmpty(), qPrintable(strays.join(u", ")));
    QVERIFY2(hiding.isEmpty(), qPrintable(hiding.join(u", ")));
}

QTEST_MAIN(TestBundledLists)
#include "tst_bundled_lists.moc"
