// The facts table: reading its lines and finding a city however its name is written.

#include "core/cityfacts.h"

#include <QTest>

// Checks the city facts table at two levels: ParseFactLine turning one line into a CityFact, and
// CityFacts storing facts and finding them by name. The first two tests are data driven: a _data
// slot fills rows and Qt Test runs the slot of the same name once for each. Every test run builds
// its own CityFacts or CityFact, so no state passes between them and their order does not matter.
class TestCityFacts : public QObject {
    Q_OBJECT
private slots:
    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("city");
        QTest::addColumn<qint64>("population");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // NaN in both coordinate columns marks a row whose fact must report no coordinates. It
        // equals nothing, itself included, so parseLine() tests it with std::isnan instead of
        // comparing.
        const double none = std::nan("");
        QTest::newRow("full") << "643|Москва|12506468|55.7522|37.6156" << true << 643 << "Москва"
                              << qint64(12506468) << 55.7522 << 37.6156;
        QTest::newRow("south west") << " 32 |Буэнос-Айрес|13076300|-34.6132|-58.3772 " << true << 32
                                    << "Буэнос-Айрес" << qint64(13076300) << -34.6132 << -58.3772;
        // A run of separators counts as one, tabs and bars alike, so the doubled ones here do not
        // shift the population out of its place.
        QTest::newRow("tab and empty field") << "643\t\tОрёл||318136|52.9651|36.0785" << true << 643 << "Орёл"
                                             << qint64(318136) << 52.9651 << 36.0785;
        QTest::newRow("no coordinates") << "643|Тверь|400000" << true << 643 << "Тверь" << qint64(400000)
                                        << none << none;
        // One bad coordinate discards the pair: 91 is beyond 90 degrees, so the valid longitude 10
        // goes too, yet the line still gives a fact.
        QTest::newRow("latitude out of range") << "1|Икс|5|91|10" << true << 1 << "Икс" << qint64(5) << none << none;
        QTest::newRow("signs and exponent") << "1|Икс|5|+10.5|-2e1" << true << 1 << "Икс" << qint64(5) << 10.5 << -20.0;
        QTest::newRow("comma decimal") << "1|Икс|5|10,5|20" << true << 1 << "Икс" << qint64(5) << none << none;
        QTest::newRow("non-ASCII digit") << "1|Икс|5|1\u0661|20" << true << 1 << "Икс" << qint64(5) << none << none;
        QTest::newRow("longitude unreadable") << "1|Икс|5|10|восток" << true << 1 << "Икс" << qint64(5) << none << none;
        // A negative population becomes 0 and leaves the coordinates after it intact.
        QTest::newRow("negative population") << "1|Икс|-5|1|2" << true << 1 << "Икс" << qint64(0) << 1.0 << 2.0;
        // 4294967939 is 2^32 + 643, so cutting it to 32 bits would pass it off as country 643; the
        // expected code is 0, as for an unreadable one.
        QTest::newRow("code past 32 bits") << "4294967939|Икс|+5|1|2" << true << 0 << "Икс" << qint64(5) << 1.0 << 2.0;
        QTest::newRow("bad code") << "x|Икс|5|1|2" << true << 0 << "Икс" << qint64(5) << 1.0 << 2.0;
        // The $ prefix marks base 16: 1 * 16 + 10 = 26.
        QTest::newRow("hexadecimal code") << "$1A|Икс|5|1|2" << true << 26 << "Икс" << qint64(5) << 1.0 << 2.0;
        QTest::newRow("comment") << " ;643|Москва|1|2|3" << false << 0 << "" << qint64(0) << none << none;
        QTest::newRow("empty") << "   " << false << 0 << "" << qint64(0) << none << none;
        QTest::newRow("code only") << "643|" << false << 0 << "" << qint64(0) << none << none;
    }
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, taken);
        CityFact fact;
        QCOMPARE(ParseFactLine(line, &fact), taken);
        // For a refused line the remaining columns are only fillers, so nothing more is compared.
        if (!taken)
            return;
        QFETCH(int, code);
        QFETCH(QString, city);
        QFETCH(qint64, population);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QCOMPARE(fact.countryCode, code);
        QCOMPARE(fact.city, city);
        QCOMPARE(fact.population, population);
        QCOMPARE(fact.hasCoordinates(), !std::isnan(latitude));
        if (fact.hasCoordinates()) {
            QCOMPARE(fact.latitude, latitude);
            QCOMPARE(fact.longitude, longitude);
        }
    }

    // The file's text is made into facts when the table is first asked, each question alike; a
    // fact added afterwards comes after the file's, and clearing drops text not yet read.
    void textIsReadWhenFirstAsked_data()
    {
        QTest::addColumn<int>("question");
        QTest::newRow("count") << 0;
        QTest::newRow("find") << 1;
        QTest::newRow("population") << 2;
        QTest::newRow("all") << 3;
        QTest::newRow("add") << 4;
    }
    void textIsReadWhenFirstAsked()
    {
        QFETCH(int, question);
        CityFacts facts;
        // Four lines make two facts: the comment is skipped, the second spelling of Москва is a
        // duplicate, and the last line counts without a line break.
        facts.setText(QStringLiteral("; comment\r\n643|Москва|12506468|55.7522|37.6156\r\n643|москва|1\r\n"
                                     "112|Минск|1996553"));
        // Each row asks a different question first, so that call alone has to trigger the reading.
        switch (question) {
        case 0: QCOMPARE(facts.count(), 2); break;
        case 1: QVERIFY(facts.find(u"Минск")); break;
        case 2: QCOMPARE(facts.population(u"МОСКВА"), qint64(12506468)); break;
        case 3: QCOMPARE(facts.all().size(), size_t(2)); break;
        // The refusal shows that the text is read before the new fact is weighed; otherwise this
        // Москва would come first and be accepted.
        case 4: QVERIFY(!facts.add({1, QStringLiteral("Москва"), 5, 1, 1})); break;
        }
        QVERIFY(facts.add({643, QStringLiteral("Тверь"), 400000, 56.8, 35.9}));
        QCOMPARE(facts.count(), 3);
        QCOMPARE(facts.at(0).city, QStringLiteral("Москва"));
        QCOMPARE(facts.at(2).city, QStringLiteral("Тверь"));
        QCOMPARE(facts.population(u"москва"), qint64(12506468));

        // No question is asked between setText() and clear(), so the text is still unread when it
        // is dropped.
        facts.setText(QStringLiteral("112|Минск|1"));
        facts.clear();
        QCOMPARE(facts.count(), 0);
        QVERIFY(!facts.find(u"Минск"));
    }

    void findsEverySpellingAndKeepsTheFirst()
    {
        CityFacts facts;
        QVERIFY(facts.add({643, QStringLiteral("Орёл"), 300000, 52.9, 36.0}));
        QVERIFY(facts.add({643, QStringLiteral("Ростов-на-Дону"), 1100000, 47.2, 39.7}));
        // The name alone decides what is a duplicate: country 100 differs from 643, but ОРЕЛ
        // matches Орёл.
        QVERIFY(!facts.add({100, QStringLiteral("ОРЕЛ"), 5, 1, 1}));
        // A name of only hyphens and spaces leaves nothing to search by, so it is refused.
        QVERIFY(!facts.add({100, QStringLiteral(" - "), 5, 1, 1}));
        QCOMPARE(facts.count(), 2);
        // Checked before the next line dereferences the result, since QVERIFY leaves the test on
        // failure.
        QVERIFY(facts.find(u"орел"));
        QCOMPARE(facts.find(u"орел")->population, qint64(300000));
        QCOMPARE(facts.population(u"ростов на дону"), qint64(1100000));
        QCOMPARE(facts.population(u"Тверь"), qint64(0));
        QVERIFY(!facts.find(u"Тверь"));
        facts.clear();
        QVERIFY(!facts.find(u"Орёл"));
    }
};

QTEST_APPLESS_MAIN(TestCityFacts)
#include "tst_cityfacts.moc"
