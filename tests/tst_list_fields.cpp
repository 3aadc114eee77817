// One code field text read by every reader of the list files: the country list, the city list and
// the facts file must all take it for the same number.

#include "support/files.h"
#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/cityfacts.h"
#include "core/memtable.h"

#include <QTemporaryDir>
#include <QTest>

// Writes one code field into the three list files and checks that the country table, the city
// table and the facts lookup read the same number from it. The data rows pair a field text with
// the expected number, and 0 is what a text that is no 32-bit number has to give. Each row gets
// its own temporary folder and its own CityLists.
class TestListFields : public QObject {
    Q_OBJECT
private slots:
    void everyListReadsACodeAlike_data();
    void everyListReadsACodeAlike();
};

void TestListFields::everyListReadsACodeAlike_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint32>("code");

    QTest::newRow("decimal") << QStringLiteral("26") << 26;
    QTest::newRow("spaces around") << QStringLiteral(" 26 ") << 26;
    QTest::newRow("plus") << QStringLiteral("+26") << 26;
    QTest::newRow("leading zeros") << QStringLiteral("0026") << 26;
    QTest::newRow("$1A") << QStringLiteral("$1A") << 26;
    QTest::newRow("x1A") << QStringLiteral("x1A") << 26;
    QTest::newRow("X1a") << QStringLiteral("X1a") << 26;
    QTest::newRow("0x1A") << QStringLiteral("0x1A") << 26;
    QTest::newRow("0X1a") << QStringLiteral("0X1a") << 26;
    QTest::newRow("largest") << QStringLiteral("2147483647") << 2147483647;
    QTest::newRow("largest in hex") << QStringLiteral("$7FFFFFFF") << 2147483647;
    QTest::newRow("negative") << QStringLiteral("-26") << -26;
    QTest::newRow("negative hex") << QStringLiteral("-$1A") << -26;
    QTest::newRow("hex digits without a prefix") << QStringLiteral("1A") << 0;
    // One past the largest qint32, so the reader must give 0 and not wrap round to -2147483648.
    QTest::newRow("past 32 bits") << QStringLiteral("2147483648") << 0;
    QTest::newRow("past 32 bits in hex") << QStringLiteral("$100000000") << 0;
    QTest::newRow("not a hex digit") << QStringLiteral("$1G") << 0;
    QTest::newRow("decimal point") << QStringLiteral("26.0") << 0;
    QTest::newRow("word") << QStringLiteral("код") << 0;
}

void TestListFields::everyListReadsACodeAlike()
{
    QFETCH(QString, field);
    QFETCH(qint32, code);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The loads look for their files under this global, so it is set before them. The slash is
    // needed because file names are appended directly.
    ProgramDir = dir.path() + u'/';
    // The UTF-8 mark makes the Cyrillic names decode as UTF-8, since a list file without a mark is
    // read as Windows-1251.
    const auto put = [&](const char* name, const QString& line) {
        return writeAll(ProgramDir + QLatin1String(name), QByteArray("\xEF\xBB\xBF") + line.toUtf8() + "\r\n");
    };
    QVERIFY(put("Countries.txt", field + QStringLiteral("|Страна|")));
    QVERIFY(put("Cities.txt", field + QStringLiteral("|Город|")));
    QVERIFY(put("CityFacts.txt", field + QStringLiteral("|Город|1000|10|20")));

    CityLists lists;
    lists.Open();
    // The loads return lines read, not records kept: the result is 1 even for code -26, which
    // leaves the country table empty.
    QCOMPARE(lists.LoadCountries(), 1);
    QCOMPARE(lists.LoadCities(), 1);
    QCOMPARE(lists.LoadFacts(), 1);

    // The country list keeps only a country with a code above 0.
    MemTable& countries = *lists.MemTableEh_C;
    QCOMPARE(countries.totalRecordCount(), code > 0 ? 1 : 0);
    if (code > 0)
        QCOMPARE(countries.valueAt(0, countries.fieldIndex(u"CODE")).toInt(), code);

    MemTable& cities = *lists.MemTableEh_T;
    QCOMPARE(cities.totalRecordCount(), 1);
    QCOMPARE(cities.valueAt(0, cities.fieldIndex(u"CodeCounty")).toInt(), code);

    const CityFact* fact = lists.Facts().find(u"Город");
    QVERIFY(fact);
    QCOMPARE(fact->countryCode, code);
}

QTEST_MAIN(TestListFields)
#include "tst_list_fields.moc"
