// The shared name rules: when two names are one city, and what a stored name or note may hold.

#include "platform/cityname.h"

#include <QTest>

class TestCityName : public QObject {
    Q_OBJECT
private slots:
    void sameCity_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case") << "москва" << "МОСКВА" << true;
        QTest::newRow("yo read as ye") << "Орел" << "Орёл" << true;
        QTest::newRow("capital yo") << "ЁЛЕНЬ" << "еленъ" << false;
        QTest::newRow("capital yo as ye") << "Ёлкино" << "елкино" << true;
        QTest::newRow("space for hyphen") << "Ростов на Дону" << "Ростов-на-Дону" << true;
        QTest::newRow("hyphen for space") << "Пунта-Аренас" << "Пунта Аренас" << true;
        QTest::newRow("runs of separators") << "Санта -- Клара" << "Санта-Клара" << true;
        QTest::newRow("en dash") << "Санта–Клара" << "Санта-Клара" << true;
        QTest::newRow("separators at the ends") << " -Тверь- " << "Тверь" << true;
        QTest::newRow("separator is not nothing") << "Санта Клара" << "Сантаклара" << false;
        QTest::newRow("other letters differ") << "Орел" << "Орал" << false;
        QTest::newRow("i is not short i") << "Иошкар" << "Йошкар" << false;
        QTest::newRow("latin case") << "Paris" << "PARIS" << true;
        QTest::newRow("latin e is not cyrillic e") << "Гренoбль" << "Гренобль" << false;
    }
    void sameCity()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SameCityName(a, b), same);
        QCOMPARE(FoldCityName(a) == FoldCityName(b), same);
    }

    void foldedFormIsStable()
    {
        QCOMPARE(FoldCityName(u"Ростов-на-Дону"), QStringLiteral("ростов на дону"));
        QCOMPARE(FoldCityName(FoldCityName(u"  Орёл — Южный ")), FoldCityName(u"орел южный"));
        QCOMPARE(FoldCityName(u" - "), QString());
    }

    void cleanStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Москва" << "Москва";
        QTest::newRow("ends trimmed") << "  Зюзино \t" << "Зюзино";
        QTest::newRow("line feed") << "Нью\nЙорк" << "Нью Йорк";
        QTest::newRow("cr lf") << "а\r\nб" << "а  б";
        QTest::newRow("tab and bar") << "нью|йорк\tсити" << "нью йорк сити";
        QTest::newRow("del") << QString("а") + QChar(0x7F) + "б" << "а б";
        QTest::newRow("line separator") << QString("а") + QChar(0x2028) + "б" + QChar(0x2029) << "а б";
        QTest::newRow("only controls") << "\r\n|\t" << "";
        QTest::newRow("inner spaces kept") << "Санта  Клара" << "Санта  Клара";
    }
    void cleanStoredText()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(CleanStoredText(text), stored);
    }

    void longTextIsNotCut()
    {
        const QString longName = QString(300, u'ж');
        QCOMPARE(CleanStoredText(longName), longName);
    }
};

QTEST_APPLESS_MAIN(TestCityName)
#include "tst_cityname.moc"
