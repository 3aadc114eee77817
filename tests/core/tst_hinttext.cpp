// The hint's text: numbers grouped as Russian writes them, noun and verb agreeing with the number.

#include "core/hinttext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QtTest runs text() once for each row that text_data() adds, pairing the two by the _data suffix.
class TestHintText : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
};

void TestHintText::text_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("example");
    QTest::addColumn<QString>("expected");
    // U+00A0 looks just like the ordinary spaces beside it, so the expected texts splice it in by
    // name; QCOMPARE does tell the two apart.
    const QString nbsp(QChar(0x00A0));
    const auto row = [](const char* name, const QString& letter, qint64 count, const QString& example,
                        const QString& expected) { QTest::newRow(name) << letter << count << example << expected; };
    row("the example of the issue", u"К"_s, 1244, u"Казань"_s, u"На букву «К» осталось 1"_s + nbsp + u"244 города. Например: Казань"_s);
    row("1", u"Ы"_s, 1, u"Ыгыатта"_s, u"На букву «Ы» остался 1 город. Например: Ыгыатта"_s);
    row("2", u"Й"_s, 2, u"Йошкар-Ола"_s, u"На букву «Й» осталось 2 города. Например: Йошкар-Ола"_s);
    row("4", u"Э"_s, 4, u"Элиста"_s, u"На букву «Э» осталось 4 города. Например: Элиста"_s);
    row("5", u"Ю"_s, 5, u"Юрга"_s, u"На букву «Ю» осталось 5 городов. Например: Юрга"_s);
    // 11 to 14 take «городов» whatever their last digit, so 11 must not follow the row for 1, nor
    // 12 the row for 2.
    row("11", u"Я"_s, 11, u"Ялта"_s, u"На букву «Я» осталось 11 городов. Например: Ялта"_s);
    row("12", u"Я"_s, 12, u"Ялта"_s, u"На букву «Я» осталось 12 городов. Например: Ялта"_s);
    row("14", u"Я"_s, 14, u"Ялта"_s, u"На букву «Я» осталось 14 городов. Например: Ялта"_s);
    row("21", u"Я"_s, 21, u"Ялта"_s, u"На букву «Я» остался 21 город. Например: Ялта"_s);
    row("22", u"Я"_s, 22, u"Ялта"_s, u"На букву «Я» осталось 22 города. Например: Ялта"_s);
    // The last two digits decide: 111 ends in 11 and takes «городов», while 1001 below ends in 01
    // and takes the singular.
    row("111", u"Я"_s, 111, u"Ялта"_s, u"На букву «Я» осталось 111 городов. Например: Ялта"_s);
    row("1 001", u"Я"_s, 1001, u"Ялта"_s, u"На букву «Я» остался 1"_s + nbsp + u"001 город. Например: Ялта"_s);
    row("1 000 000", u"М"_s, 1000000, u"Москва"_s,
        u"На букву «М» осталось 1"_s + nbsp + u"000"_s + nbsp + u"000 городов. Например: Москва"_s);
    // An empty example drops the whole «Например» sentence.
    row("none left", u"Ъ"_s, 0, QString(), u"На букву «Ъ» осталось 0 городов."_s);
    // An empty letter selects the other opening; 11328 ends in 28, so the noun follows the 8.
    row("first move", QString(), 11328, u"Токио"_s,
        u"Первый ход — любой город: в списке осталось 11"_s + nbsp + u"328 городов. Например: Токио"_s);
}

void TestHintText::text()
{
    QFETCH(QString, letter);
    QFETCH(qint64, count);
    QFETCH(QString, example);
    QFETCH(QString, expected);
    QCOMPARE(HintText(letter, count, example), expected);
}

QTEST_GUILESS_MAIN(TestHintText)
#include "tst_hinttext.moc"
