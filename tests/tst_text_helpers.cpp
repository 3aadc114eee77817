// Word extraction, integer parsing and trimming as the list files use them.

#include "core/kvel_000_str.h"

#include <QTest>

#include <limits>

namespace {

const QString kListDelims = QStringLiteral("\t|");
constexpr qint32 kDefault = -77;   // distinct from every parsed value below, so a fallback shows
constexpr qint32 kMax = std::numeric_limits<qint32>::max();
constexpr qint32 kMin = std::numeric_limits<qint32>::min();

}  // namespace

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    void extractWord_data();
    void extractWord();
    void extractWordWithoutTrimKeepsLeadingControls();

    void strToIntDefTrim_data();
    void strToIntDefTrim();
    void strToIntDefTrimReturnsTheGivenDefault();

    void trimRemovesOnlyCodesUpToSpace_data();
    void trimRemovesOnlyCodesUpToSpace();

    void upperCasing_data();
    void upperCasing();
};

void TestTextHelpers::extractWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delims");
    QTest::addColumn<QString>("expected");

    const QString line = QStringLiteral("7|Москва|столица");
    QTest::newRow("code") << line << 1 << kListDelims << QStringLiteral("7");
    QTest::newRow("name") << line << 2 << kListDelims << QStringLiteral("Москва");
    QTest::newRow("note") << line << 3 << kListDelims << QStringLiteral("столица");
    QTest::newRow("past the end") << line << 4 << kListDelims << QString();
    QTest::newRow("zero") << line << 0 << kListDelims << QString();
    QTest::newRow("negative") << line << -1 << kListDelims << QString();
    QTest::newRow("empty field skipped") << QStringLiteral("7||столица") << 2 << kListDelims
                                         << QStringLiteral("столица");
    QTest::newRow("leading delimiter skipped") << QStringLiteral("|7|Москва") << 1 << kListDelims
                                               << QStringLiteral("7");
    QTest::newRow("inner spaces stay") << QStringLiteral(" 7 | Москва ") << 2 << kListDelims
                                       << QStringLiteral(" Москва");
    QTest::newRow("first word keeps its inner space") << QStringLiteral(" 7 | Москва ") << 1 << kListDelims
                                                      << QStringLiteral("7 ");
    QTest::newRow("tab and bar mixed") << QStringLiteral("112\t\t|Минск|\tстолица\tлишнее") << 3 << kListDelims
                                       << QStringLiteral("столица");
    QTest::newRow("word beyond three") << QStringLiteral("112\tМинск\tстолица\tлишнее") << 4 << kListDelims
                                       << QStringLiteral("лишнее");
    QTest::newRow("trailing delimiters") << QStringLiteral("5|Тверь||\t|") << 3 << kListDelims << QString();
    QTest::newRow("only delimiters") << QStringLiteral("|\t||") << 1 << kListDelims << QString();
    QTest::newRow("empty text") << QString() << 1 << kListDelims << QString();
    QTest::newRow("spaces only") << QStringLiteral("   ") << 1 << kListDelims << QString();
    // Trimming strips control characters too, so a TAB at the ends is not a delimiter any more.
    QTest::newRow("trim takes the outer tabs") << QStringLiteral("\t\x01" "Тула\t") << 1 << kListDelims
                                               << QStringLiteral("Тула");
    QTest::newRow("no-break space is kept") << QStringLiteral("\u00A0Тула") << 1 << kListDelims
                                            << QStringLiteral("\u00A0Тула");
    QTest::newRow("space is a word character") << QStringLiteral("a b|c") << 1 << kListDelims
                                               << QStringLiteral("a b");
    QTest::newRow("other delimiter set") << QStringLiteral("a, b;;c") << 3 << QStringLiteral(",;")
                                         << QStringLiteral("c");
    QTest::newRow("no delimiters at all") << QStringLiteral("Москва") << 1 << QString()
                                          << QStringLiteral("Москва");
}

void TestTextHelpers::extractWord()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delims);
    QFETCH(QString, expected);
    QCOMPARE(ExtractWord(text, n, delims, true), expected);
}

void TestTextHelpers::extractWordWithoutTrimKeepsLeadingControls()
{
    // Without trimming, a leading TAB is a delimiter and a leading space belongs to the first word.
    QCOMPARE(ExtractWord(QStringLiteral("\t7|Москва"), 1, kListDelims, false), QStringLiteral("7"));
    QCOMPARE(ExtractWord(QStringLiteral(" 7|Москва"), 1, kListDelims, false), QStringLiteral(" 7"));
    QCOMPARE(ExtractWord(QStringLiteral("7|Москва\x01"), 2, kListDelims, false), QStringLiteral("Москва\x01"));
}

void TestTextHelpers::strToIntDefTrim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");

    // Decimal.
    QTest::newRow("spaces around") << QStringLiteral("  12 ") << 12;
    QTest::newRow("tab and control around") << QStringLiteral("\t12\x01") << 12;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("minus zero") << QStringLiteral("-0") << 0;
    QTest::newRow("plus") << QStringLiteral("+5") << 5;
    QTest::newRow("minus") << QStringLiteral("-3") << -3;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
    QTest::newRow("many leading zeros at the limit") << QStringLiteral("000000000002147483647") << kMax;
    QTest::newRow("max") << QStringLiteral("2147483647") << kMax;
    QTest::newRow("max + 1") << QStringLiteral("2147483648") << kDefault;
    QTest::newRow("min") << QStringLiteral("-2147483648") << kMin;
    QTest::newRow("min - 1") << QStringLiteral("-2147483649") << kDefault;
    QTest::newRow("far beyond 64 bits") << QStringLiteral("184467440737095516160") << kDefault;
    QTest::newRow("plus at max") << QStringLiteral("+2147483647") << kMax;

    // Hexadecimal: every prefix, both letter cases.
    QTest::newRow("$1F") << QStringLiteral("$1F") << 31;
    QTest::newRow("$1f") << QStringLiteral("$1f") << 31;
    QTest::newRow("x1F") << QStringLiteral("x1F") << 31;
    QTest::newRow("X1F") << QStringLiteral("X1F") << 31;
    QTest::newRow("0x1F") << QStringLiteral("0x1F") << 31;
    QTest::newRow("0X1f") << QStringLiteral("0X1f") << 31;
    QTest::newRow("$7FFFFFFF") << QStringLiteral("$7FFFFFFF") << kMax;
    QTest::newRow("$80000000") << QStringLiteral("$80000000") << kMin;
    QTest::newRow("$FFFFFFFF") << QStringLiteral("$FFFFFFFF") << -1;
    QTest::newRow("-$1") << QStringLiteral("-$1") << -1;
    QTest::newRow("-0x10") << QStringLiteral("-0x10") << -16;
    QTest::newRow("-$FFFFFFFF negates -1") << QStringLiteral("-$FFFFFFFF") << 1;
    QTest::newRow("+$10") << QStringLiteral("+$10") << 16;
    QTest::newRow("9 significant digits") << QStringLiteral("$100000000") << kDefault;
    QTest::newRow("9 digits, 8 significant") << QStringLiteral("$0FFFFFFFF") << -1;
    QTest::newRow("many leading zeros") << QStringLiteral("0x0000000000000001") << 1;
    QTest::newRow("hex zero") << QStringLiteral("$0") << 0;

    // Everything else falls back.
    QTest::newRow("empty") << QString() << kDefault;
    QTest::newRow("blank") << QStringLiteral(" \t ") << kDefault;
    QTest::newRow("letter after digits") << QStringLiteral("12a") << kDefault;
    QTest::newRow("Cyrillic after a digit") << QStringLiteral("1д") << kDefault;
    QTest::newRow("Cyrillic letter alone") << QStringLiteral("Москва") << kDefault;
    QTest::newRow("inner space") << QStringLiteral("1 2") << kDefault;
    QTest::newRow("decimal point") << QStringLiteral("12.0") << kDefault;
    QTest::newRow("exponent") << QStringLiteral("1e3") << kDefault;
    QTest::newRow("no-break space before") << QStringLiteral("\u00A012") << kDefault;
    QTest::newRow("no-break space after") << QStringLiteral("12\u00A0") << kDefault;
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << kDefault;
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0661") << kDefault;
    QTest::newRow("sign alone") << QStringLiteral("-") << kDefault;
    QTest::newRow("plus alone") << QStringLiteral("+") << kDefault;
    QTest::newRow("two signs") << QStringLiteral("--1") << kDefault;
    QTest::newRow("$ alone") << QStringLiteral("$") << kDefault;
    QTest::newRow("0x alone") << QStringLiteral("0x") << kDefault;
    QTest::newRow("x alone") << QStringLiteral("x") << kDefault;
    QTest::newRow("-$ alone") << QStringLiteral("-$") << kDefault;
    QTest::newRow("sign after prefix") << QStringLiteral("$-1") << kDefault;
    QTest::newRow("two prefixes") << QStringLiteral("$0x1") << kDefault;
    QTest::newRow("hex digit in decimal") << QStringLiteral("1F") << kDefault;
    QTest::newRow("not a hex digit") << QStringLiteral("$1G") << kDefault;
    QTest::newRow("space after prefix") << QStringLiteral("$ 1") << kDefault;
}

void TestTextHelpers::strToIntDefTrim()
{
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    QCOMPARE(StrToIntDefTrim(text, kDefault), expected);
}

void TestTextHelpers::strToIntDefTrimReturnsTheGivenDefault()
{
    QCOMPARE(StrToIntDefTrim(QStringLiteral("abc"), 0), 0);
    QCOMPARE(StrToIntDefTrim(QStringLiteral("abc"), kMin), kMin);
    QCOMPARE(StrToIntDefTrim(QStringLiteral("2147483648"), kMax), kMax);
}

void TestTextHelpers::trimRemovesOnlyCodesUpToSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces") << QStringLiteral("  Тула  ") << QStringLiteral("Тула");
    QTest::newRow("tab, CR, LF, SOH") << QStringLiteral("\t\r\n\x01Тула\x1F\t") << QStringLiteral("Тула");
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("Тула") + QChar(0) << QStringLiteral("Тула");
    QTest::newRow("inner kept") << QStringLiteral(" Нижний\tНовгород ") << QStringLiteral("Нижний\tНовгород");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0Тула\u00A0") << QStringLiteral("\u00A0Тула\u00A0");
    QTest::newRow("ideographic space kept") << QStringLiteral("\u3000Тула") << QStringLiteral("\u3000Тула");
    QTest::newRow("DEL kept") << QStringLiteral("\x7FТула") << QStringLiteral("\x7FТула");
    QTest::newRow("all blank") << QStringLiteral(" \t\x01 ") << QString();
}

void TestTextHelpers::trimRemovesOnlyCodesUpToSpace()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TrimControl(text), expected);
}

void TestTextHelpers::upperCasing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("upperFirst");
    QTest::newRow("Cyrillic") << QStringLiteral("москва") << QStringLiteral("МОСКВА") << QStringLiteral("Москва");
    QTest::newRow("yo") << QStringLiteral("ёлки") << QStringLiteral("ЁЛКИ") << QStringLiteral("Ёлки");
    QTest::newRow("mixed") << QStringLiteral("нижний Новгород") << QStringLiteral("НИЖНИЙ НОВГОРОД")
                           << QStringLiteral("Нижний Новгород");
    QTest::newRow("already upper") << QStringLiteral("ТУЛА") << QStringLiteral("ТУЛА") << QStringLiteral("ТУЛА");
    QTest::newRow("empty") << QString() << QString() << QString();
    // A letter outside the Basic Multilingual Plane (Deseret) is one character of two code units.
    QTest::newRow("surrogate pair first") << QStringLiteral("\U00010428a") << QStringLiteral("\U00010400A")
                                          << QStringLiteral("\U00010400a");
}

void TestTextHelpers::upperCasing()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QFETCH(QString, upperFirst);
    QCOMPARE(UpperCase(text), upper);
    QCOMPARE(UpperFirst(text), upperFirst);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_text_helpers.moc"
