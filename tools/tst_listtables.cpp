// The aliases table and the populations table on a fixture list of cities: the aliases file's
// lines, the figures given to the cities; and a line that names no listed city, hides one or
// repeats another stops the generator, naming the line.

#include "aliastable.h"
#include "populationtable.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Fixtures = QStringLiteral(TOOLS_FIXTURES "/tables");

QList<CityEntry> Cities()
{
    return {{643, u"Москва"_qs, u"Москва"_qs, 10381222, 55.75, 37.62, true},
            {398, u"Алматы"_qs, u"Алматы"_qs, 2000900, 43.25, 76.92, false},
            {792, u"Анталия"_qs, u"Анталия"_qs, 758188, 36.9, 30.7, false},
            {643, u"Санкт-Петербург"_qs, u"Санкт-Петербург"_qs, 5028000, 59.94, 30.31, false}};
}

QList<CountryEntry> Countries()
{
    return {{643, u"Россия"_qs, u"RU"_qs}, {398, u"Казахстан"_qs, u"KZ"_qs}, {792, u"Турция"_qs, u"TR"_qs}};
}

// A folder holding one table with the fixture's lines and one more.
QString WithLine(QTemporaryDir& dir, const QString& table, const QString& line)
{
    QFile in(Fixtures + u'/' + table);
    QFile out(dir.filePath(table));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
        || out.write(in.readAll() + line.toUtf8() + '\n') < 0)
        return {};
    return dir.path();
}

} // namespace

class TestListTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void aliasLines();
    void brokenAlias_data();
    void brokenAlias();
    void populations();
    void brokenPopulation_data();
    void brokenPopulation();
};

// The lines come in the order of the aliases, as the table writes them.
void TestListTables::aliasLines()
{
    QList<AliasEntry> aliases;
    QString error;
    QVERIFY2(ReadAliasTable(Fixtures, &aliases, &error), qPrintable(error));
    QStringList lines;
    QVERIFY2(AliasLines(aliases, Cities(), &lines, &error), qPrintable(error));
    QCOMPARE(lines, QStringList({u"Алма-Ата|Алматы"_qs, u"Анталья|Анталия"_qs, u"Петербург|Санкт-Петербург"_qs}));

    // No table: no aliases, no error.
    QTemporaryDir empty;
    aliases.clear();
    QVERIFY(ReadAliasTable(empty.path(), &aliases, &error));
    QVERIFY(AliasLines(aliases, Cities(), &lines, &error));
    QVERIFY(lines.isEmpty());
}

void TestListTables::brokenAlias_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("a city not in the list") << u"Тифлис|Тбилиси"_qs << u"city-aliases.txt:5: no city \"Тбилиси\""_qs;
    QTest::newRow("a city spelt otherwise than listed") << u"Анталиа|анталия"_qs << u"no city \"анталия\""_qs;
    QTest::newRow("an alias that is a listed city") << u"Москва|Санкт-Петербург"_qs << u"is the name of the listed city"_qs;
    QTest::newRow("the city's own name respelt") << u"АЛМАТЫ|Алматы"_qs << u"is the name of the listed city"_qs;
    QTest::newRow("an alias twice, written otherwise") << u"алма ата|Алматы"_qs << u"is given already"_qs;
    QTest::newRow("Latin letters") << u"Almaty|Алматы"_qs << u"city-aliases.txt:5: \"Almaty\""_qs;
    QTest::newRow("one field") << u"Алма-Ата"_qs << u"expected 2 to 2"_qs;
}

void TestListTables::brokenAlias()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString tables = WithLine(dir, u"city-aliases.txt"_qs, line);
    QVERIFY(!tables.isEmpty());
    QList<AliasEntry> aliases;
    QStringList lines;
    QString error;
    QVERIFY(!ReadAliasTable(tables, &aliases, &error) || !AliasLines(aliases, Cities(), &lines, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

// The table's figures replace the source's; the other cities keep theirs.
void TestListTables::populations()
{
    QList<PopulationEntry> entries;
    QString error;
    QVERIFY2(ReadPopulationTable(Fixtures, &entries, &error), qPrintable(error));
    QList<CityEntry> cities = Cities();
    QList<bool> fromTable;
    QVERIFY2(ApplyPopulations(entries, Countries(), &cities, &fromTable, &error), qPrintable(error));
    QCOMPARE(cities[0].population, 13149803u);
    QCOMPARE(cities[1].population, 2228675u);
    QCOMPARE(cities[2].population, 758188u);
    QCOMPARE(fromTable, QList<bool>({true, true, false, false}));
}

void TestListTables::brokenPopulation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("a city not in the list") << u"GE|Тбилиси|1200000|2024"_qs << u"populations.txt:4: no city"_qs;
    QTest::newRow("another country") << u"TR|Санкт-Петербург|5600000|2024"_qs << u"is not in TR"_qs;
    QTest::newRow("a city twice") << u"RU|Москва|13000000|2023"_qs << u"has a line already"_qs;
    QTest::newRow("no population") << u"TR|Анталия|0|2024"_qs << u"populations.txt:4: expected a population"_qs;
    QTest::newRow("a year out of range") << u"TR|Анталия|2600000|24"_qs << u"a year 2000-2099"_qs;
    QTest::newRow("no year") << u"TR|Анталия|2600000"_qs << u"expected 4 to 4"_qs;
}

void TestListTables::brokenPopulation()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString tables = WithLine(dir, u"populations.txt"_qs, line);
    QVERIFY(!tables.isEmpty());
    QList<PopulationEntry> entries;
    QList<CityEntry> cities = Cities();
    QList<bool> fromTable;
    QString error;
    QVERIFY(!ReadPopulationTable(tables, &entries, &error)
            || !ApplyPopulations(entries, Countries(), &cities, &fromTable, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestListTables)
#include "tst_listtables.moc"
