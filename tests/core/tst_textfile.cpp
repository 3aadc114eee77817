// Reading and writing whole text files: byte-order marks, Windows-1251, line ends, the NUL end,
// the UTF-8 fallback and the atomic replacement; the fields of a list line and their integers.

#include "support/files.h"
#include "support/filesizelimit.h"
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringDecoder>
#include <QTest>

#include <cerrno>
#include <limits>

namespace {

// UTF-16 bytes written out by hand, so that the test does not lean on the decoder it checks.
QByteArray utf16(const QString& text, bool bigEndian)
{
    // Walks UTF-16 code units, not characters, so a surrogate pair comes out as two units in their
    // own order. "М" (U+041C) becomes 1C 04 little-endian and 04 1C big-endian.
    QByteArray bytes;
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        // The explicit length of 1 matters: half of an ASCII unit is a zero byte, which a
        // NUL-terminated constructor would drop.
        bytes += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return bytes;
}

const QByteArray kBomLE("\xFF\xFE", 2);
const QByteArray kBomBE("\xFE\xFF", 2);
const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);

// "Москва ёЁ№" in Windows-1251.
const QByteArray kMoscow1251("\xCC\xEE\xF1\xEA\xE2\xE0 \xB8\xA8\xB9", 10);
const QString kMoscow = QStringLiteral("Москва ёЁ№");

constexpr qint32 kDefault = -77;   // distinct from every parsed value below, so a fallback shows
constexpr qint32 kMax = std::numeric_limits<qint32>::max();
constexpr qint32 kMin = std::numeric_limits<qint32>::min();

// A macro, not a function, because QVERIFY2 returns from the function it stands in: here that ends
// the test itself and reports the caller's line. It is for failures whose wording is not pinned:
// the message must name the path and then give some reason other than "Unknown error".
#define VERIFY_SAYS_WHERE_AND_WHY(error, path)                                                      \
    do {                                                                                           \
        const QString reason_ = reasonAfterPath(error, path);                                      \
        QVERIFY2(!reason_.isEmpty() && reason_ != QStringLiteral("Unknown error"), qPrintable(error)); \
    } while (false)


}  // namespace

// QTest runs the private slots as tests; a slot X_data fills the table for X, which then runs once
// per row. The tests that touch the disk each make their own QTemporaryDir, so no file passes from
// one test to another and they can run singly or in any order.
class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void lineByLineIsTheWholeText_data();
    void lineByLineIsTheWholeText();
    void splitLines_data();
    void splitLines();
    void splitFields_data();
    void splitFields();
    void strToIntDefTrim_data();
    void strToIntDefTrim();
    void strToIntDefTrimReturnsTheGivenDefault();

    void readMissingFileSaysWhereAndWhy();
    void readDirectorySaysWhereAndWhy();
    void reasonsInRussian_data();
    void reasonsInRussian();

    void writeUsesWindows1251AndCrLf();
    void writeFallsBackToUtf8WithMark_data();
    void writeFallsBackToUtf8WithMark();
    void textThatLooksLikeAMarkReadsBack_data();
    void textThatLooksLikeAMarkReadsBack();
    void writeNothingGivesAnEmptyFile();
    void writeIntoMissingFolderFails();
    void writeOverDirectoryFails();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
};

void TestTextFile::decode_data()
{
    // Column names and types must match the QFETCH calls, which look them up at run time.
    // lineByLineIsTheWholeText shares these rows, so renaming "bytes" breaks that test too.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-16 LE") << kBomLE + utf16(kMoscow, false) << kMoscow;
    QTest::newRow("UTF-16 BE") << kBomBE + utf16(kMoscow, true) << kMoscow;
    QTest::newRow("UTF-8") << kBomUtf8 + kMoscow.toUtf8() << kMoscow;
    QTest::newRow("Windows-1251") << kMoscow1251 << kMoscow;
    QTest::newRow("Windows-1251, all letters")
        << QByteArray("\xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4"
                      "\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF \xE0\xFF")
        << QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ая");
    // D0 9C D0 BE is "Мо" in UTF-8. With no mark the bytes are not sniffed for UTF-8: each stands
    // for one Windows-1251 letter, giving four letters instead of two.
    QTest::newRow("UTF-8 without a mark is Windows-1251")
        << QByteArray("\xD0\x9C\xD0\xBE") << QStringLiteral("РњРѕ");
    QTest::newRow("plain ASCII") << QByteArray("643|Russia\r\n") << QStringLiteral("643|Russia\r\n");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("mark only, LE") << kBomLE << QString();
    QTest::newRow("mark only, UTF-8") << kBomUtf8 << QString();
    // Too short for any mark, though FF is the first byte of the little-endian one, so it must be
    // read as a letter without looking at a second byte.
    QTest::newRow("one byte") << QByteArray("\xFF", 1) << QStringLiteral("я");
    // The marks win over the Windows-1251 letters they spell ("яю", "юя").
    QTest::newRow("LE mark, not ya-yu") << kBomLE + utf16(QStringLiteral("Ом"), false) << QStringLiteral("Ом");
    QTest::newRow("BE mark, not yu-ya") << kBomBE + utf16(QStringLiteral("Ом"), true) << QStringLiteral("Ом");

    // The text ends at its first NUL, whatever the encoding.
    const QString withNul = QStringLiteral("1|Ка") + QChar(0) + QStringLiteral("зань\r\n2|Тверь");
    // In UTF-16 the end is a zero unit, not a zero byte: "1" is already 31 00, so a search for the
    // first zero byte would cut this text inside its first character.
    QTest::newRow("NUL, UTF-16 LE") << kBomLE + utf16(withNul, false) << QStringLiteral("1|Ка");
    QTest::newRow("NUL, UTF-16 BE") << kBomBE + utf16(withNul, true) << QStringLiteral("1|Ка");
    QTest::newRow("NUL, UTF-8") << kBomUtf8 + withNul.toUtf8() << QStringLiteral("1|Ка");
    // The length has to be passed, since a QByteArray made from a bare literal would stop at the
    // very NUL under test.
    QTest::newRow("NUL, Windows-1251") << QByteArray("1|\xCA\xE0\0\xE7\xE0\xED\xFC", 8) << QStringLiteral("1|Ка");
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QString();

    // Every byte but NUL, as the system's converter decodes the whole buffer at once.
    QByteArray everyByte;
    // Starts at 1 because a zero byte would end the text and hide the rest. The counter is an int,
    // as a char could not reach 256.
    for (int b = 1; b < 256; ++b)
        everyByte += char(b);
    // The expected text comes from Qt's converter instead of a literal, which also covers 0x98, a
    // byte with no letter assigned in Windows-1251.
    QTest::newRow("every byte") << everyByte << QString(QStringDecoder("windows-1251").decode(everyByte));
}

void TestTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeText(bytes), text);
}

// Reading a file a line at a time (and counting its lines without decoding) gives what decoding it
// whole and splitting it gives: for every encoding and line end, and for lines that end inside and
// at the edge of the decoder's blocks or outgrow its line buffer.
void TestTextFile::lineByLineIsTheWholeText_data()
{
    // Takes over every decode row, marks and NULs included. Here the "text" column is not fetched;
    // the rows added below fill it with an empty string just because a row needs a value for each
    // column.
    decode_data();
    // Mixes all the ends without a mark. It splits into seven lines: "a", "А", "b", three empty
    // ones (ended by LF, CR and CR LF) and "Ёё№", which has no end of its own.
    QTest::newRow("line ends in Windows-1251") << QByteArray("a\r\n\xC0\rb\n\n\r\r\n\xA8\xB8\xB9") << QString();
    QTest::newRow("line ends, UTF-8") << kBomUtf8 + QStringLiteral("Тула\r\nОрёл\rУфа\n").toUtf8() << QString();
    // C9 opens a two-byte UTF-8 sequence that never finishes. Both ways of reading must treat the
    // leftover alike, and the undecoded count must agree on whether it makes one more line.
    QTest::newRow("UTF-8 breaking off after a line end") << kBomUtf8 + QByteArray("a\n\r\xC9") << QString();
    // Ends in a lone CR: a reader that waits to see whether LF follows must still close the line
    // when the data runs out, and must not add an empty one.
    QTest::newRow("line ends, UTF-16 LE") << kBomLE + utf16(QStringLiteral("Тула\r\nОрёл\r"), false) << QString();
    QByteArray blocks;
    // The tail of length % 5 letters makes the line sizes uneven: 4, 6, 8, 10, then 7 bytes with
    // CR LF for lengths 1 to 5. The line ends therefore drift over many offsets, so that some fall
    // on a block's edge or between CR and LF.
    for (int length = 1; length < 70; ++length)
        blocks += QByteArray(length, '\xE0') + QByteArray(length % 5, '\xB8') + "\r\n";
    QTest::newRow("lines of every length around the blocks") << blocks << QString();
    // The short line after the long one shows that nothing of the 5000 letters is carried over,
    // and it closes the file without a line end.
    QTest::newRow("a line longer than the buffer") << QByteArray(5000, '\xA8') + "\n" + QByteArray(300, 'a') << QString();
}

void TestTextFile::lineByLineIsTheWholeText()
{
    QFETCH(QByteArray, bytes);
    // The expected lines come from DecodeText and SplitLines, which have their own tables. If this
    // test fails together with decode or splitLines, look at those first.
    const QStringList whole = SplitLines(DecodeText(bytes));
    QStringList byLine;
    // A QStringView does not own its characters, so each line is copied before the callback
    // returns.
    ForEachTextLine(bytes, [&byLine](QStringView line) { byLine.append(line.toString()); });
    QCOMPARE(byLine, whole);
    // The count has to follow the same rules for marks and NULs as the decoder: the row "NUL
    // first" holds four bytes but no line.
    QCOMPARE(CountTextLines(bytes), whole.size());
}

void TestTextFile::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lone LF") << QStringLiteral("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("mixed") << QStringLiteral("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no end at the last line") << QStringLiteral("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines") << QStringLiteral("a\n\nb\r\n\r\nc") << QStringList{"a", "", "b", "", "c"};
    // CR LF is a pair in that order only. Here LF ends "a" and CR then ends an empty line.
    QTest::newRow("LF then CR is two ends") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
    // The first CR stands alone and the second joins the LF, so there is one empty line between
    // "a" and "b", not two.
    QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\nb") << QStringList{"a", "", "b"};
    // A line end closes a line and does not separate two: empty text has no lines, while a single
    // CR LF in the next row has one empty line. That lets a written list, whose last line is ended
    // too, read back with the same number of lines.
    QTest::newRow("empty text") << QString() << QStringList{};
    QTest::newRow("one ending") << QStringLiteral("\r\n") << QStringList{""};
    QTest::newRow("no ending") << QStringLiteral("Тула") << QStringList{"Тула"};
    QTest::newRow("tabs stay") << QStringLiteral("\t1\tТула\t\n") << QStringList{"\t1\tТула\t"};
}

void TestTextFile::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitLines(text), lines);
}

void TestTextFile::splitFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("three") << QStringLiteral("643|Москва|столица") << 3 << QStringList{"643", "Москва", "столица"};
    // Separators at the front, at the back and in runs yield no empty fields, so a field's index
    // is its place among the non-empty ones. Three are wanted here and two are found.
    QTest::newRow("runs are one separator") << QStringLiteral("|7||\tКазань\t|") << 3 << QStringList{"7", "Казань"};
    QTest::newRow("spaces belong to the field") << QStringLiteral(" 7 | Тверь ") << 3 << QStringList{" 7 ", " Тверь "};
    // What follows the last wanted field is dropped, not joined to it: the third field is "c", not
    // "c|d".
    QTest::newRow("only what is wanted") << QStringLiteral("a|b|c|d") << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("separators only") << QStringLiteral("|\t|") << 3 << QStringList{};
    QTest::newRow("empty") << QString() << 3 << QStringList{};
}

void TestTextFile::splitFields()
{
    QFETCH(QString, line);
    QFETCH(int, wanted);
    QFETCH(QStringList, fields);
    // The views refer to the characters of line, which must outlive them. The array has room for
    // four fields, while the rows ask for three; a row that wants more than four needs a larger
    // array.
    QStringView found[4];
    // The result may be less than wanted, so the loop below reads just the entries that were
    // counted.
    const int count = SplitFields(line, found, wanted);
    QStringList got;
    for (int i = 0; i < count; ++i)
        got << found[i].toString();
    QCOMPARE(got, fields);
}

void TestTextFile::strToIntDefTrim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");

    // Decimal.
    QTest::newRow("spaces around") << QStringLiteral("  12 ") << 12;
    // Control characters are trimmed along with spaces and tabs.
    QTest::newRow("tab and control around") << QStringLiteral("\t12\x01") << 12;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("minus zero") << QStringLiteral("-0") << 0;
    QTest::newRow("plus") << QStringLiteral("+5") << 5;
    QTest::newRow("minus") << QStringLiteral("-3") << -3;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
    // Leading zeros do not count towards the size, so a check on the length of the text would
    // wrongly refuse this one.
    QTest::newRow("many leading zeros at the limit") << QStringLiteral("000000000002147483647") << kMax;
    QTest::newRow("max") << QStringLiteral("2147483647") << kMax;
    QTest::newRow("max + 1") << QStringLiteral("2147483648") << kDefault;
    // The magnitude 2147483648 is one more than kMax, so the range check has to know the sign: the
    // same digits without the minus fall back, as in "max + 1".
    QTest::newRow("min") << QStringLiteral("-2147483648") << kMin;
    QTest::newRow("min - 1") << QStringLiteral("-2147483649") << kDefault;
    // This is ten times 2^64. A 64-bit sum left to wrap would arrive at 0 and look like a valid
    // number, so overflow must be noticed while the digits are read.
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
    // Hex digits give the 32-bit pattern, not a magnitude, so values above $7FFFFFFF turn negative
    // instead of falling back as decimals do.
    QTest::newRow("$80000000") << QStringLiteral("$80000000") << kMin;
    QTest::newRow("$FFFFFFFF") << QStringLiteral("$FFFFFFFF") << -1;
    QTest::newRow("-$1") << QStringLiteral("-$1") << -1;
    QTest::newRow("-0x10") << QStringLiteral("-0x10") << -16;
    // The sign is applied after the pattern is read: FFFFFFFF is -1, and the minus makes it 1.
    QTest::newRow("-$FFFFFFFF negates -1") << QStringLiteral("-$FFFFFFFF") << 1;
    QTest::newRow("+$10") << QStringLiteral("+$10") << 16;
    // Nine significant digits do not fit in 32 bits. In the next row the leading zero is not
    // counted, which leaves FFFFFFFF, or -1.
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
    // Trimming here is narrower than QString::trimmed(), which would also strip a no-break space
    // and let the 12 through.
    QTest::newRow("no-break space before") << QStringLiteral("\u00A012") << kDefault;
    QTest::newRow("no-break space after") << QStringLiteral("12\u00A0") << kDefault;
    // Digits are ASCII only. QChar::isDigit() would accept these and the Arabic-Indic one below.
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
    // One prefix is allowed: after "$" the "0" is a digit, but "x" is not.
    QTest::newRow("two prefixes") << QStringLiteral("$0x1") << kDefault;
    QTest::newRow("hex digit in decimal") << QStringLiteral("1F") << kDefault;
    QTest::newRow("not a hex digit") << QStringLiteral("$1G") << kDefault;
    QTest::newRow("space after prefix") << QStringLiteral("$ 1") << kDefault;
}

void TestTextFile::strToIntDefTrim()
{
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    QCOMPARE(StrToIntDefTrim(text, kDefault), expected);
}

void TestTextFile::strToIntDefTrimReturnsTheGivenDefault()
{
    QCOMPARE(StrToIntDefTrim(QStringLiteral("abc"), 0), 0);
    QCOMPARE(StrToIntDefTrim(QStringLiteral("abc"), kMin), kMin);
    // A default of kMax would look the same as clamping to the limit; the row "max + 1", with its
    // default of -77, tells the two apart.
    QCOMPARE(StrToIntDefTrim(QStringLiteral("2147483648"), kMax), kMax);
}

void TestTextFile::readMissingFileSaysWhereAndWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Countries.txt"));
    // Filled beforehand to show that a failed read empties the list and does not leave the caller
    // with old lines.
    QStringList lines{"stale"};
    QString error;
    QVERIFY(!ReadTextLines(path, &lines, &error));
    QVERIFY(lines.isEmpty());
    QCOMPARE(reasonAfterPath(error, path), QStringLiteral("нет такого файла или папки"));
}

void TestTextFile::readDirectorySaysWhereAndWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cities.txt"));
    // A folder bearing the list's name: the path exists, so the reason must differ from that of a
    // missing file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Cities.txt")));
    QStringList lines{"stale"};
    QString error;
    QVERIFY(!ReadTextLines(path, &lines, &error));
    QVERIFY(lines.isEmpty());
    QCOMPARE(reasonAfterPath(error, path), QStringLiteral("это папка, а не файл"));

    // And a good file reads back as lines.
    const QString good = dir.filePath(QStringLiteral("Countries.txt"));
    // The empty line in the middle must survive, and the last line counts though nothing ends it.
    QVERIFY(writeAll(good, kBomUtf8 + QByteArray("643|\xD0\xA0\xD0\xA4\r\n\r\n112|BY")));
    QVERIFY(ReadTextLines(good, &lines, &error));
    QCOMPARE(lines, (QStringList{"643|РФ", "", "112|BY"}));
    // The same string still held the message of the failed read above, so this shows that a
    // successful read clears it.
    QVERIFY(error.isEmpty());
}

// The reasons a player is likely to meet read in Russian; the rare ones keep the system's words
// rather than lose them.
void TestTextFile::reasonsInRussian_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such file") << ENOENT << "нет такого файла или папки";
    QTest::newRow("no access") << EACCES << "нет доступа";
    QTest::newRow("not permitted") << EPERM << "нет доступа";
    QTest::newRow("a folder") << EISDIR << "это папка, а не файл";
    QTest::newRow("disk full") << ENOSPC << "на диске нет места";
    QTest::newRow("quota") << EDQUOT << "превышена дисковая квота";
    QTest::newRow("too large") << EFBIG << "файл слишком велик";
    QTest::newRow("read-only file system") << EROFS << "файловая система только для чтения";
    // The expected text equals the input here: a message without a Russian wording passes through
    // unchanged.
    QTest::newRow("other: system's words") << ENOTDIR << qt_error_string(ENOTDIR);
    QTest::newRow("name too long: system's words") << ENAMETOOLONG << qt_error_string(ENAMETOOLONG);
}

void TestTextFile::reasonsInRussian()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    // FileErrorReason is given the system's message, not the number, so it has to recognise the
    // wording that qt_error_string produces for the code.
    QCOMPARE(FileErrorReason(qt_error_string(code)), reason);
}

void TestTextFile::writeUsesWindows1251AndCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cities.txt"));
    QString error;
    QVERIFY(WriteTextLines(path, {QStringLiteral("643|Москва|"), QStringLiteral("0|Ёлкино|ё №")}, &error));
    QVERIFY(error.isEmpty());
    // The last line gets its CR LF too, and no mark is written, since every character fits
    // Windows-1251.
    QCOMPARE(readAll(path), QByteArray("643|\xCC\xEE\xF1\xEA\xE2\xE0|\r\n"
                                       "0|\xA8\xEB\xEA\xE8\xED\xEE|\xB8 \xB9\r\n"));

    // Replacing: the new content only, no trace of the old.
    QVERIFY(WriteTextLines(path, {QStringLiteral("1|Ом|")}, &error));
    QCOMPARE(readAll(path), QByteArray("1|\xCE\xEC|\r\n"));
    // Hidden files are listed as well, so a leftover temporary file with a dotted name would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Cities.txt"});
}

void TestTextFile::writeFallsBackToUtf8WithMark_data()
{
    QTest::addColumn<QString>("odd");
    // Each of these rows has at least one character that Windows-1251 lacks; one is enough to send
    // the whole file to UTF-8.
    QTest::newRow("H with cedilla") << QStringLiteral("Ḩā'il");
    QTest::newRow("u umlaut") << QStringLiteral("Zürich");
    QTest::newRow("smiley") << QStringLiteral("☺");
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001F3D9");
}

void TestTextFile::writeFallsBackToUtf8WithMark()
{
    QFETCH(QString, odd);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cities.txt"));
    // The first line would fit Windows-1251 and the odd text comes in the second, so the encoding
    // has to be settled for the whole list before the mark and the first line go out.
    const QStringList lines{QStringLiteral("643|Москва|столица"), QStringLiteral("0|") + odd + u'|'};
    QString error;
    QVERIFY(WriteTextLines(path, lines, &error));
    QCOMPARE(readAll(path), kBomUtf8 + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    QStringList back;
    QVERIFY(ReadTextLines(path, &back, &error));
    QCOMPARE(back, lines);
}

// In Windows-1251 "яю" is FF FE, "юя" FE FF and "п»ї" EF BB BF: the bytes of a byte-order mark.
void TestTextFile::textThatLooksLikeAMarkReadsBack_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("utf8");
    // In Windows-1251 this file would begin FF FE F0 F2 and be read back as UTF-16. Every letter
    // can be encoded, yet the writer must choose UTF-8 because of how the bytes begin.
    QTest::newRow("яю: UTF-16 LE mark") << QStringList{QStringLiteral("яюрт"), QStringLiteral("Москва")} << true;
    QTest::newRow("юя: UTF-16 BE mark") << QStringList{QStringLiteral("юя")} << true;
    QTest::newRow("п»ї: UTF-8 mark") << QStringList{QStringLiteral("п»їx")} << true;
    // The empty line puts 0D 0A in front, so FF FE is no longer at the start of the file and
    // Windows-1251 will do.
    QTest::newRow("яю after an empty first line") << QStringList{QString(), QStringLiteral("яю")} << false;
    // FF is followed by the line end 0D, which completes no mark. Likewise EF BB followed by "x"
    // in the next row.
    QTest::newRow("я alone") << QStringList{QStringLiteral("я")} << false;
    QTest::newRow("п» without ї") << QStringList{QStringLiteral("п»x")} << false;
}

void TestTextFile::textThatLooksLikeAMarkReadsBack()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, utf8);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cities.txt"));
    QString error;
    QVERIFY(WriteTextLines(path, lines, &error));
    QCOMPARE(readAll(path).startsWith(kBomUtf8), utf8);
    QStringList back;
    QVERIFY(ReadTextLines(path, &back, &error));
    QCOMPARE(back, lines);
}

void TestTextFile::writeNothingGivesAnEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cities.txt"));
    // Old content is put there first, so that a write which skips an empty list would be caught.
    QVERIFY(writeAll(path, "old"));
    QString error;
    QVERIFY(WriteTextLines(path, {}, &error));
    // Empty means no mark and no line end. A deleted file would fail as well, because readAll then
    // returns "<unreadable>".
    QCOMPARE(readAll(path), QByteArray());
}

void TestTextFile::writeIntoMissingFolderFails()
{
    QTemporaryDir dir;
    // A folder path that runs through a regular file cannot hold a new file.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("plain")), "x"));
    const QString path = dir.filePath(QStringLiteral("plain/Cities.txt"));
    QString error;
    QVERIFY(!WriteTextLines(path, {QStringLiteral("1|Ом|")}, &error));
    // ENOTDIR has no Russian wording, so the system's own text is expected after the path.
    QCOMPARE(reasonAfterPath(error, path), qt_error_string(ENOTDIR));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("plain"))), QByteArray("x"));
}

void TestTextFile::writeOverDirectoryFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cities.txt"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Cities.txt")));
    // The file inside shows that the folder was neither removed nor replaced along the way.
    QVERIFY(writeAll(path + QStringLiteral("/inside"), "kept"));
    QString error;
    QVERIFY(!WriteTextLines(path, {QStringLiteral("1|Ом|")}, &error));
    VERIFY_SAYS_WHERE_AND_WHY(error, path);
    QCOMPARE(readAll(path + QStringLiteral("/inside")), QByteArray("kept"));
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Cities.txt"});
}

void TestTextFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("cities");
    QTest::addColumn<int>("limit");
    // A small file goes out in one final flush, a large one in direct writes: both must fail whole.
    QTest::newRow("small file") << 10 << 64;
    QTest::newRow("large file") << 2000 << 4096;
}

void TestTextFile::failedWriteKeepsTheOldFile()
{
    QFETCH(int, cities);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cities.txt"));
    const QByteArray old("643|\xCC\xEE\xF1\xEA\xE2\xE0|\r\n");
    QVERIFY(writeAll(path, old));
    QStringList lines;
    for (int i = 0; i < cities; ++i)
        lines << QStringLiteral("643|Город%1|примечание").arg(i);
    QString error;
    // Declared outside the block and set to true, so that the checks run after the limit is
    // lifted. The limit holds for the whole process, and a test log sent to a file would come
    // under it too.
    bool written = true;
    {
        // While this object lives SIGXFSZ is ignored, so a write past the limit fails with EFBIG
        // instead of ending the process; hence the "too large" reason expected below.
        FileSizeLimit sizeLimit{rlim_t(limit)};   // the disk "fills up" here
        // If the limit could not be set the write would succeed, and the failure would wrongly
        // point at WriteTextLines.
        QVERIFY(sizeLimit.ok());
        written = WriteTextLines(path, lines, &error);
    }
    QVERIFY(!written);
    // The old bytes must be whole, not cut short: new content may take the place of the file only
    // once all of it has been written.
    QCOMPARE(readAll(path), old);
    QCOMPARE(reasonAfterPath(error, path), QStringLiteral("файл слишком велик"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Cities.txt"});
}

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc include
// after it is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
