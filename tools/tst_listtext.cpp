// The generator's text rules: which names a list may carry and how notes are made safe.

#include "core/memtable.h"
#include "listtext.h"

#include <QLocale>
#include <QTest>

class TestListText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanCityName_data();
    void cleanCityName();
    void cleanNote_data();
    void cleanNote();
    void sortLikeSaveCities();
    void russianRegionCase_data();
    void russianRegionCase();
    void tidyTranslatedRegion_data();
    void tidyTranslatedRegion();
};

void TestListText::cleanCityName_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << u"Москва"_qs << u"Москва"_qs;
    QTest::newRow("hyphens and spaces") << u"Ростов-на-Дону"_qs << u"Ростов-на-Дону"_qs;
    QTest::newRow("typographic apostrophe") << u"Л\u2019Аквила"_qs << u"Л'Аквила"_qs;
    QTest::newRow("qualifier dropped") << u"Шёнебек (Эльба)"_qs << u"Шёнебек"_qs;
    QTest::newRow("spaced hyphen") << u"Сан - Бартоломе"_qs << u"Сан-Бартоломе"_qs;
    QTest::newRow("double space") << u"Бан  Хойяксяу"_qs << u"Бан Хойяксяу"_qs;
    QTest::newRow("latin") << u"Xuanhua"_qs << QString();
    QTest::newRow("latin letter inside") << u"Гр\u0065нобль"_qs << QString();
    QTest::newRow("ukrainian letter") << u"Глухів"_qs << QString();
    QTest::newRow("dots") << u"В.С.К.Валасаи"_qs << QString();
    QTest::newRow("trailing hyphen") << u"Сан-"_qs << QString();
    QTest::newRow("two separators") << u"Сан--Хосе"_qs << QString();
    QTest::newRow("too long") << QString(65, u'а') << QString();
    QTest::newRow("longest") << QString(64, u'а') << QString(64, u'а');
    QTest::newRow("empty") << QString() << QString();
}

void TestListText::cleanCityName()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(CleanCityName(in), out);
}

void TestListText::cleanNote_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("russian") << u"Московская область"_qs << u"Московская область"_qs;
    QTest::newRow("latin") << u"Quebec"_qs << u"Quebec"_qs;
    QTest::newRow("accents stripped") << u"Al Qādisīyah"_qs << u"Al Qadisiyah"_qs;
    QTest::newRow("guillemets kept") << u"Région «Île»"_qs << u"Region «Ile»"_qs;
    QTest::newRow("stress marks dropped") << u"Ма\u0301ту-Гро\u0301су"_qs << u"Мату-Гросу"_qs;
    QTest::newRow("no base letter") << u"東京都"_qs << QString();
    QTest::newRow("pipe") << u"a|b"_qs << QString();
    QTest::newRow("tab made a space") << u"a\tb"_qs << u"a b"_qs;
    QTest::newRow("too long") << QString(65, u'x') << QString();
}

void TestListText::cleanNote()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    const QString note = CleanNote(in);
    QCOMPARE(note, out);
    QVERIFY(FitsWindows1251(note));
}

// The order the game writes on a Russian system: Ё sorted as Е, '|' before letters and digits,
// lines equal but for case kept in their order.
void TestListText::sortLikeSaveCities()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QStringList lines = {u"70|Абаза|"_qs, u"7|Яр|"_qs, u"7|ель|x"_qs, u"7|Ёлкино|"_qs, u"7|ЕЛЬ|X"_qs,
                         u"7|Ельня|"_qs, u"7|Жуков|"_qs};
    SortIgnoringCase(lines);
    const QStringList expected = {u"7|Ёлкино|"_qs, u"7|ель|x"_qs, u"7|ЕЛЬ|X"_qs, u"7|Ельня|"_qs,
                                  u"7|Жуков|"_qs, u"7|Яр|"_qs, u"70|Абаза|"_qs};
    QCOMPARE(lines, expected);
}

void TestListText::russianRegionCase_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("oblast") << u"Новгородская Область"_qs << u"Новгородская область"_qs;
    QTest::newRow("krai") << u"Забайкальский Край"_qs << u"Забайкальский край"_qs;
    QTest::newRow("two words of kind") << u"Ханты-Мансийский Автономный Округ"_qs
                                       << u"Ханты-Мансийский автономный округ"_qs;
    QTest::newRow("first word kept") << u"Область Тест"_qs << u"Область Тест"_qs;
    QTest::newRow("republic kept") << u"Чеченская Республика"_qs << u"Чеченская Республика"_qs;
    QTest::newRow("part of a hyphenated word kept") << u"Тест-Край"_qs << u"Тест-Край"_qs;
    QTest::newRow("proper name kept") << u"Нижняя Саксония"_qs << u"Нижняя Саксония"_qs;
    QTest::newRow("latin untouched") << u"Grand Est"_qs << u"Grand Est"_qs;
}

void TestListText::russianRegionCase()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(RussianRegionCase(in), out);
}

void TestListText::tidyTranslatedRegion_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("qualifier") << u"Мандалай (округ)"_qs << u"Мандалай"_qs;
    QTest::newRow("leading kind") << u"ил Афьонкарахисар"_qs << u"Афьонкарахисар"_qs;
    QTest::newRow("leading kind of two words") << u"периферия Ионические острова"_qs << u"Ионические острова"_qs;
    QTest::newRow("plain") << u"Нижняя Саксония"_qs << u"Нижняя Саксония"_qs;
    QTest::newRow("only a qualifier") << u"(округ)"_qs << u"(округ)"_qs;
}

void TestListText::tidyTranslatedRegion()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TidyTranslatedRegion(in), out);
}

QTEST_GUILESS_MAIN(TestListText)
#include "tst_listtext.moc"
