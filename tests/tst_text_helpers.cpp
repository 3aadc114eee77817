// Word extraction, trimming and upper-casing as the list files and the windows use them.

#include "core/kvel_000_str.h"

#include <QTest>

namespace {

// Checks ExtractWord, TrimControl, UpperCase and UpperFirst on plain strings, with no list file or
// window opened. Three of the tests are table-driven: Qt Test runs the _data method first, then
// the method of the same name once per row, and QFETCH picks the values up by column name. A
// fourth test covers ExtractWord with trimming off. The rows share no state, so a new case needs
// only one more row with its values in column order.
const QString kListDelims = QStringLiteral("\t|");

}  // namespace

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    void extractWord_data();
    void extractWord();
    void extractWordWithoutTrimKeepsLeadingControls();

    void trimRemovesOnlyCodesUpToSpace_data();
    void trimRemovesOnlyCodesUpToSpace();

    void upperCasing_data();
    void upperCasing();
};

// Words are counted from 1, and a run of delimiters separates like a single one. Where no such
// word exists the row expects QString(), which matches a null and an empty result alike, since
// QString equality does not tell them apart.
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
    // The two bars act as one separator, so the third field becomes word 2: word numbers and field
    // numbers part ways as soon as a field is empty.
    QTest::newRow("empty field skipped") << QStringLiteral("7||столица") << 2 << kListDelims
                                         << QStringLiteral("столица");
    QTest::newRow("leading delimiter skipped") << QStringLiteral("|7|Москва") << 1 << kListDelims
                                               << QStringLiteral("7");
    // Only the ends of the whole text are trimmed, before the split. The space after the bar
    // therefore stays in word 2, while the one after the name is gone.
    QTest::newRow("inner spaces stay") << QStringLiteral(" 7 | Москва ") << 2 << kListDelims
                                       << QStringLiteral(" Москва");
    QTest::newRow("first word keeps its inner space") << QStringLiteral(" 7 | Москва ") << 1 << kListDelims
                                                      << QStringLiteral("7 ");
    // The run of two TABs and a bar separates 112 from Минск, and the bar with its TAB separates
    // Минск from столица, which makes столица word 3.
    QTest::newRow("tab and bar mixed") << QStringLiteral("112\t\t|Минск|\tстолица\tлишнее") << 3 << kListDelims
                                       << QStringLiteral("столица");
    QTest::newRow("word beyond three") << QStringLiteral("112\tМинск\tстолица\tлишнее") << 4 << kListDelims
                                       << QStringLiteral("лишнее");
    // The words are 5 and Тверь; the closing run of delimiters does not open an empty third word.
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
    // The words are "a", " b" and "c": the comma ends the first, and the two semicolons count
    // once.
    QTest::newRow("other delimiter set") << QStringLiteral("a, b;;c") << 3 << QStringLiteral(",;")
                                         << QStringLiteral("c");
    // With an empty delimiter set nothing can split the text, so the whole of it is word 1.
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
    // With trimming on, the leading space would be lost and the word would be a bare 7.
    QCOMPARE(ExtractWord(QStringLiteral(" 7|Москва"), 1, kListDelims, false), QStringLiteral(" 7"));
    // The closing code 1 is neither a delimiter nor trimmed here, so it stays part of the last
    // word.
    QCOMPARE(ExtractWord(QStringLiteral("7|Москва\x01"), 2, kListDelims, false), QStringLiteral("Москва\x01"));
}

void TestTextHelpers::trimRemovesOnlyCodesUpToSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces") << QStringLiteral("  Тула  ") << QStringLiteral("Тула");
    // Code 0x1F is the last one below the space (0x20), so this row checks the upper end of the
    // control range.
    QTest::newRow("tab, CR, LF, SOH") << QStringLiteral("\t\r\n\x01Тула\x1F\t") << QStringLiteral("Тула");
    // A QString carries its length, so a NUL at either end is an ordinary character that has to be
    // trimmed like the other low codes.
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("Тула") + QChar(0) << QStringLiteral("Тула");
    QTest::newRow("inner kept") << QStringLiteral(" Нижний\tНовгород ") << QStringLiteral("Нижний\tНовгород");
    // QString::trimmed() would strip U+00A0 and the U+3000 of the next row, because Unicode counts
    // both as spaces. These rows fail if TrimControl is replaced by it.
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0Тула\u00A0") << QStringLiteral("\u00A0Тула\u00A0");
    QTest::newRow("ideographic space kept") << QStringLiteral("\u3000Тула") << QStringLiteral("\u3000Тула");
    // DEL is a control character too, but its code 0x7F lies above the space, and the rule goes by
    // code alone.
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
    // UpperFirst changes the first letter only; the capital in the second word shows that the rest
    // is copied as it stands.
    QTest::newRow("mixed") << QStringLiteral("нижний Новгород") << QStringLiteral("НИЖНИЙ НОВГОРОД")
                           << QStringLiteral("Нижний Новгород");
    // UpperFirst does not lower the letters after the first, so a name in capitals stays in
    // capitals.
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

// The guiless main creates a QCoreApplication, which is enough for string functions and needs no
// display.
QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_text_helpers.moc"
