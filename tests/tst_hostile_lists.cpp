// List files from anywhere: huge, malformed, or not files at all. Each must load without a crash
// and keep what could be read; when nothing could be read, lastError() says which file and why.
// The facts file likewise, read by the whole game at its first tick: a missing one is no error, an
// unreadable one an error box, and the game goes on either way.
// The files are generated here at run time; how the load time grows is in bench_hostile.

#include "gamefixture.h"
#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/cityfacts.h"
#include "core/memtable.h"
#include "support/files.h"
#include "support/scaledown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string_view>

#include <unistd.h>

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// Windows-1251 takes one byte for each letter, Cyrillic ones included, so the sizes the tests ask
// for in letters are also sizes in bytes. The codec is looked up by name and has to be available
// to Qt.
QByteArray ansi(const QString& text)
{
    return QStringEncoder("windows-1251").encode(text);
}

// Writes no byte order mark, because the encoder adds one only when asked to; callers put bomLE or
// bomBE in front themselves.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding).encode(text);
}

// UTF-16 LE code units as they are, lone surrogates included.
QByteArray rawUtf16LE(std::u16string_view units)
{
    // Built by hand because QStringEncoder would replace a lone surrogate. The low byte goes
    // first: 0x0430 becomes 30 04.
    QByteArray bytes;
    for (char16_t u : units) {
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

// Decoders differ in how many U+FFFD they put for one malformed sequence; one stands for a run.
QStringList squeezeReplacements(QStringList names)
{
    for (QString& name : names) {
        // One replace() pass only halves a run, so it is repeated until no pair is left: three
        // marks become two, then one.
        while (name.contains(QStringLiteral("\uFFFD\uFFFD")))
            name.replace(QStringLiteral("\uFFFD\uFFFD"), QStringLiteral("\uFFFD"));
    }
    return names;
}

// The name depends on the number alone, so a test can compute again what any row must hold instead
// of keeping a million expected strings.
QString cityName(int i)
{
    return QStringLiteral("Населённый пункт %1").arg(i);
}

QString cityNote(int i)
{
    return QStringLiteral("заметка %1").arg(i);
}

// Bytes of every value but NUL (which ends a text), the same on every run.
QByteArray garbage(qsizetype size)
{
    QByteArray bytes(size, '\0');
    // A linear congruential generator with a fixed seed; the quint32 arithmetic wraps by design.
    // The top byte is used because the low bits of such a generator repeat quickly. The remainder
    // by 255 plus 1 maps 0 to 1 and 254 to 255, so 0 cannot come out. Line ends and delimiters
    // can, so garbage may break into many lines.
    quint32 state = 0x2545F491;
    for (char& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = char((state >> 24) % 255 + 1);
    }
    return bytes;
}

// What the test puts at the path of the facts file: the row's bytes, nothing, a folder, or the
// row's bytes with all permissions removed.
enum class FactsFile { Bytes, Missing, Directory, Unreadable };

} // namespace

// Lets the enum be a test data column. The macro specializes a Qt template, so it has to stand
// outside the unnamed namespace, and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(FactsFile)

namespace {

} // namespace

// The list tests share one CityLists and get a new folder each; the facts test builds a whole
// GameFixture of its own instead.
class TestHostileLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fiftyMegabyteList();
    void tenMegabyteLine();
    void millionCommentLines();
    void malformedText_data();
    void malformedText();
    void directoryInPlaceOfList_data();
    void directoryInPlaceOfList();
    void hostileFactsFileAtFirstTick_data();
    void hostileFactsFileAtFirstTick();

private:
    void writeBoth(const QByteArray& bytes);
    QStringList cityNames() const;
    QStringList countryNames() const;

    // Lives through all tests, so the exact record counts also depend on each load replacing what
    // the one before it left in the tables.
    std::unique_ptr<CityLists> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs once, before the first test. The three tables are opened here and stay open for every load
// that follows.
void TestHostileLists::initTestCase()
{
    m_form = std::make_unique<CityLists>();
    m_form->MemTableEh_C->open();
    m_form->MemTableEh_T0->open();
    m_form->MemTableEh_T->open();
    if (kScaleDown > 1)
        qInfo("sanitizer build: the large inputs are %d times smaller", kScaleDown);
}

// Runs before every test and every data row, so no row sees the files of another. ProgramDir needs
// the final slash because file names are appended to it directly.
void TestHostileLists::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    ProgramDir = m_dir->path() + u'/';
}

// Destroying the QTemporaryDir deletes the folder with everything in it, the large files included,
// before the next row makes its own.
void TestHostileLists::cleanup()
{
    m_dir.reset();
}

// Every hostile file serves as both lists: each line below that has a name has a code > 0, so
// both loaders take the same names.
void TestHostileLists::writeBoth(const QByteArray& bytes)
{
    // WriteOnly truncates, so a second call in one test replaces the first pair of files. Each
    // QFile closes at the end of its pass, which puts the bytes on disk before a loader opens the
    // file.
    for (const char* name : {"Countries.txt", "Cities.txt"}) {
        QFile file(ProgramDir + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

// Names in table order; the tests compare them with the order of the lines in the file.
QStringList TestHostileLists::cityNames() const
{
    const MemTable& t = *m_form->MemTableEh_T;
    const int city = t.fieldIndex(u"CITY");
    QStringList names;
    for (int row = 0; row < t.totalRecordCount(); ++row)
        names.append(t.valueAt(row, city).toString());
    return names;
}

// Sorted, so the order of the country table does not matter; an expected list has to be sorted too
// before it is compared.
QStringList TestHostileLists::countryNames() const
{
    const MemTable& t = *m_form->MemTableEh_C;
    const int country = t.fieldIndex(u"COUNTRY");
    QStringList names;
    for (int row = 0; row < t.totalRecordCount(); ++row)
        names.append(t.valueAt(row, country).toString());
    names.sort();
    return names;
}

void TestHostileLists::fiftyMegabyteList()
{
    // A line takes 29 bytes plus three times the digits of its number, 50 bytes at seven digits,
    // so the full size gives a little over 1.1 million lines.
    const qsizetype size = 50 * kMiB / kScaleDown;
    QByteArray bytes;
    // The loop stops after the line that reaches the size, so it overshoots by less than one line,
    // and 100 spare bytes avoid a reallocation.
    bytes.reserve(size + 100);
    int n = 0;
    while (bytes.size() < size) {
        ++n;
        bytes += ansi(QStringLiteral("%1|%2|%3\r\n").arg(n).arg(cityName(n), cityNote(n)));
    }
    writeBoth(bytes);

    QCOMPARE(m_form->LoadCities(), n);
    QVERIFY(m_form->lastError().isEmpty());
    const MemTable& t = *m_form->MemTableEh_T;
    QCOMPARE(t.totalRecordCount(), n);
    QCOMPARE(m_form->MemTableEh_T0->totalRecordCount(), n);
    // Field positions are looked up once, outside the loop over all the rows.
    const int city = t.fieldIndex(u"CITY");
    const int note = t.fieldIndex(u"NOTE");
    const int code = t.fieldIndex(u"CodeCounty");
    // Rows count from 0 and lines from 1, so row 0 must hold code 1 and the name and note numbered
    // 1. Only the first wrong row is reported.
    for (int row = 0; row < n; ++row) {
        if (t.valueAt(row, city).toString() != cityName(row + 1) || t.valueAt(row, note).toString() != cityNote(row + 1)
            || t.valueAt(row, code).toInt() != row + 1)
            QFAIL(qPrintable(QStringLiteral("row %1 holds %2").arg(row).arg(t.valueAt(row, city).toString())));
    }

    // The same file read as countries: the number becomes CODE and the name COUNTRY.
    QCOMPARE(m_form->LoadCountries(), n);
    QCOMPARE(m_form->MemTableEh_C->totalRecordCount(), n);
    // One more than the countries, because the choices begin with the entry "0=Неизвестно".
    QCOMPARE(m_form->CountryChoices().size(), n + 1);
    QCOMPARE(m_form->CountryChoices().last(), QStringLiteral("%1=%2").arg(n).arg(cityName(n)));
    // A successful locate() makes the found record current, and the intValue() after it reads that
    // record. A name from the middle is neither the first nor the last record.
    QVERIFY(m_form->MemTableEh_C->locate(u"COUNTRY", cityName(n / 2), MemTable::CaseInsensitive));
    QCOMPARE(m_form->MemTableEh_C->intValue(u"CODE"), n / 2);
}

void TestHostileLists::tenMegabyteLine()
{
    // A name of ten million letters between two ordinary lines, the file without a final line end.
    const qsizetype length = 10 * kMiB;
    const QString giant(length, QChar(u'Ж'));
    writeBoth(ansi(QStringLiteral("1|Москва\r\n2|") + giant + QStringLiteral("|огромный\r\n3|Тверь")));

    // Three lines, although the last has no line end: the end of the file closes it.
    QCOMPARE(m_form->LoadCities(), 3);
    QCOMPARE(cityNames(), (QStringList{QStringLiteral("Москва"), giant, QStringLiteral("Тверь")}));
    // The stored name is all capital Ж and the key all small ж, so the match has to fold case over
    // the whole length. The note then shows that the field after the giant name was not lost.
    QVERIFY(m_form->MemTableEh_T->locate(u"CITY", giant.toLower(), MemTable::CaseInsensitive));
    QCOMPARE(m_form->MemTableEh_T->stringValue(u"NOTE"), QStringLiteral("огромный"));
    QCOMPARE(m_form->LoadCountries(), 3);
    QCOMPARE(m_form->MemTableEh_C->totalRecordCount(), 3);

    // One line of delimiters only, ten million of them: no word, nothing taken.
    writeBoth(QByteArray(length, '|'));
    // The result counts lines read, not records: this line counts as one and stores nothing. The
    // zero totals also show that the three records loaded before are gone.
    QCOMPARE(m_form->LoadCities(), 1);
    QCOMPARE(m_form->MemTableEh_T->totalRecordCount(), 0);
    QCOMPARE(m_form->LoadCountries(), 1);
    QCOMPARE(m_form->MemTableEh_C->totalRecordCount(), 0);
}

void TestHostileLists::millionCommentLines()
{
    const int comments = 1000000 / kScaleDown;
    // The forms cover a mark after blanks, delimiters inside a comment, which must not yield a
    // code and a name, and a line ended by LF alone.
    static const char* const forms[] = {"; comment\r\n", "* comment\r\n", "// comment\r\n", " \t;indented\r\n",
                                        "/*|7|not a city*/\r\n", ";7|Комментарий\n"};
    // One real city before the comments and one after them: the second is found only if the reader
    // gets through them all.
    QByteArray bytes = ansi(QStringLiteral("5|Москва\r\n"));
    for (int i = 0; i < comments; ++i)
        bytes += forms[i % 6];
    bytes += ansi(QStringLiteral("6|Тверь\r\n"));
    writeBoth(bytes);

    // Comment lines count as lines but give no records, hence comments + 2 here and just two names
    // below.
    QCOMPARE(m_form->LoadCities(), comments + 2);
    QCOMPARE(cityNames(), (QStringList{QStringLiteral("Москва"), QStringLiteral("Тверь")}));
    QCOMPARE(m_form->LoadCountries(), comments + 2);
    QCOMPARE(countryNames(), (QStringList{QStringLiteral("Москва"), QStringLiteral("Тверь")}));
}

// "lines" is what both loaders must return, "names" the stored names in file order. Lines without
// a name are counted too, so the two can differ.
void TestHostileLists::malformedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("names");

    const QByteArray bomLE("\xFF\xFE", 2);
    const QByteArray bomBE("\xFE\xFF", 2);
    const QByteArray bom8("\xEF\xBB\xBF", 3);
    const QString two = QStringLiteral("7|Москва\r\n8|Тверь\r\n");
    const QStringList both{QStringLiteral("Москва"), QStringLiteral("Тверь")};

    QTest::newRow("UTF-8 mark alone") << bom8 << 0 << QStringList();
    QTest::newRow("UTF-16 LE mark alone") << bomLE << 0 << QStringList();
    QTest::newRow("UTF-16 BE mark alone") << bomBE << 0 << QStringList();
    // Four line ends: CR LF twice, then LF, then CR. A CR alone ends a line as well.
    QTest::newRow("UTF-8 mark, then line ends only") << bom8 + "\r\n\r\n\n\r" << 4 << QStringList();
    // A sequence cut short by the end of the file is dropped; every complete line stays.
    QTest::newRow("UTF-16 LE, odd byte count") << bomLE + utf16(two, QStringConverter::Utf16LE) + "A" << 2 << both;
    QTest::newRow("UTF-16 BE, odd byte count") << bomBE + utf16(two, QStringConverter::Utf16BE) + "A" << 2 << both;
    // The last line has no line end here, so the stray byte directly follows its name, which must
    // still come out whole.
    QTest::newRow("UTF-16 LE, odd byte count inside the last line")
        << bomLE + utf16(QStringLiteral("7|Москва\r\n8|Тверь"), QStringConverter::Utf16LE) + "A" << 2
        << both;
    // No encoding can write a lone surrogate back, so it reads as U+FFFD.
    QTest::newRow("UTF-16 LE, lone surrogates")
        << bomLE + rawUtf16LE(u"7|\xD800\x0430\r\n8|\x0431\xDC00\r\n") << 2
        << QStringList{QStringLiteral("\uFFFDа"), QStringLiteral("б\uFFFD")};
    // Every malformed sequence becomes U+FFFD; the valid text around it is kept.
    QTest::newRow("UTF-8 mark, invalid bytes")
        << bom8 + "7|\xD0\x9C\xD0\xBE\xD1\x81\xFF\xFE\xD0\xBA\xD0\xB2\xD0\xB0|x\r\n8|\xD0\xA2\xD0\xB2\xD0\xB5\xD1\x80\xD1\x8C\r\n" << 2
        << QStringList{QStringLiteral("Мос\uFFFD\uFFFDква"), QStringLiteral("Тверь")};
    // ED A0 80 is the surrogate U+D800 written as UTF-8, and C0 AF is "/" in two bytes instead of
    // one; both are forbidden. The number of U+FFFD given here does not matter, since runs are
    // squeezed before the comparison.
    QTest::newRow("UTF-8 mark, encoded surrogate and overlong slash")
        << bom8 + "7|a\xED\xA0\x80z\r\n8|b\xC0\xAFz\r\n" << 2
        << QStringList{QStringLiteral("a\uFFFD\uFFFD\uFFFDz"), QStringLiteral("b\uFFFD\uFFFDz")};
    // D0 begins a two-byte letter whose second byte never comes. It is dropped and leaves no
    // U+FFFD in the name.
    QTest::newRow("UTF-8 mark, sequence cut by the file end")
        << bom8 + "7|Москва\r\n8|Тверь\xD0" << 2 << both;
    QTest::newRow("a megabyte of NULs") << QByteArray(int(kMiB), '\0') << 0 << QStringList();
    // The text ends at the first NUL, so the two good lines after the zeros must not be read.
    QTest::newRow("NUL after the first line") << ansi(QStringLiteral("7|Москва\r\n")) + QByteArray(1000, '\0') + ansi(two)
                                              << 1 << QStringList{QStringLiteral("Москва")};
    // In UTF-16 the digit 7 is already 37 00, so a single zero byte must not end the text; only a
    // whole zero unit does.
    QTest::newRow("UTF-16 NUL after the first line")
        << bomLE + utf16(QStringLiteral("7|Москва\r\n") + QChar(0) + two, QStringConverter::Utf16LE) << 1
        << QStringList{QStringLiteral("Москва")};
    // The A keeps the control characters that follow it away from the start of the name, and the
    // last byte, FF, is a letter, so no blank stands at either edge.
    QByteArray everyByte("9|A");   // every byte but the delimiters and line ends, inside one name
    for (int b = 1; b < 256; ++b)
        if (b != '\t' && b != '\n' && b != '\r' && b != '|')
            everyByte += char(b);
    // Control characters and DEL are stored as spaces.
    QString everyChar = QStringDecoder("windows-1251").decode(everyByte.mid(2));
    // Turns the decoded text into what the loader must store; the name keeps its length, since
    // each control character gives one space.
    for (QChar& c : everyChar)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    QTest::newRow("every byte value in a name")
        << ansi(QStringLiteral("7|Москва\r\n")) + everyByte << 2 << QStringList{QStringLiteral("Москва"), everyChar};
    // A run of delimiters separates fields just as one does, and tabs count as delimiters like
    // bars: the name still follows the code, however many stand between them.
    QTest::newRow("ten thousand delimiters around the fields")
        << "7" + QByteArray(10000, '|') + ansi(QStringLiteral("Москва")) + QByteArray(10000, '\t') + "note" + QByteArray(10000, '|')
        << 1 << QStringList{QStringLiteral("Москва")};
}

void TestHostileLists::malformedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(QStringList, names);
    writeBoth(bytes);

    QCOMPARE(m_form->LoadCities(), lines);
    QVERIFY(m_form->lastError().isEmpty());
    const QStringList read = cityNames();
    // Only the length of U+FFFD runs is forgiven; everything else must match exactly, order
    // included.
    QCOMPARE(squeezeReplacements(read), squeezeReplacements(names));
    QCOMPARE(m_form->LoadCountries(), lines);
    QVERIFY(m_form->lastError().isEmpty());
    // Needed because countryNames() sorts. In the lone surrogate row this swaps the two names, as
    // "б" comes before U+FFFD.
    names.sort();
    QCOMPARE(squeezeReplacements(countryNames()), squeezeReplacements(names));

    // What was read is kept exactly by a save and a reload.
    QCOMPARE(m_form->SaveCities(), int(read.size()));
    // The saved file has exactly one line per record: comments, blank lines and the text after a
    // NUL do not come back.
    QCOMPARE(m_form->LoadCities(), int(read.size()));
    QStringList saved = cityNames();
    QStringList sortedRead = read;
    // Both sides are sorted because a save may order the cities differently. Nothing is squeezed
    // here: a U+FFFD, once read, must survive the save as it is.
    saved.sort();
    sortedRead.sort();
    QCOMPARE(saved, sortedRead);
}

void TestHostileLists::directoryInPlaceOfList_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Countries.txt") << QStringLiteral("Countries.txt");
    QTest::newRow("Cities.txt") << QStringLiteral("Cities.txt");
}

// The list that is a folder loads nothing and says why; the other list loads as usual.
void TestHostileLists::directoryInPlaceOfList()
{
    QFETCH(QString, file);
    writeBoth(ansi(QStringLiteral("7|Москва|столица\r\n")));
    // Both lists load first, so the zero counts later show that a failed load empties its table
    // instead of leaving the old record.
    QCOMPARE(m_form->LoadCountries(), 1);
    QCOMPARE(m_form->LoadCities(), 1);
    // The file has to go first, since a folder cannot be created under a name in use. The inner
    // folder keeps the outer one from being empty.
    QVERIFY(QFile::remove(ProgramDir + file));
    QVERIFY(QDir(ProgramDir).mkpath(file + QStringLiteral("/inside")));

    const bool countries = file == QStringLiteral("Countries.txt");
    // Each error is copied right after its load, because the next load sets lastError() anew: a
    // good load of the cities would hide the failure of the countries.
    const int countryLines = m_form->LoadCountries();
    const QString countryError = m_form->lastError();
    const int cityLines = m_form->LoadCities();
    const QString cityError = m_form->lastError();
    const QString& error = countries ? countryError : cityError;

    QVERIFY2(error.contains(QDir::toNativeSeparators(ProgramDir + file)), qPrintable(error));
    QVERIFY2(error.section(file, -1).size() > 3, qPrintable(error));   // a reason follows the name
    QVERIFY((countries ? cityError : countryError).isEmpty());
    QCOMPARE(countryLines, countries ? 0 : 1);
    QCOMPARE(cityLines, countries ? 1 : 0);
    QCOMPARE(m_form->MemTableEh_C->totalRecordCount(), countries ? 0 : 1);
    QCOMPARE(m_form->MemTableEh_T->totalRecordCount(), countries ? 1 : 0);
    QCOMPARE(m_form->MemTableEh_T0->totalRecordCount(), countries ? 1 : 0);
    // The entry "0=Неизвестно" stays even when no country could be loaded; only the index tells
    // the two cases apart, -1 or 0.
    QCOMPARE(m_form->CountryChoices(),
             countries ? QStringList{QStringLiteral("0=Неизвестно")}
                       : (QStringList{QStringLiteral("0=Неизвестно"), QStringLiteral("7=Москва")}));
    QCOMPARE(m_form->CountryChoiceIndex(), countries ? -1 : 0);
    // The loaders must leave the folder that stands in their way untouched.
    QVERIFY(QFileInfo(ProgramDir + file + QStringLiteral("/inside")).isDir());
}

void TestHostileLists::hostileFactsFileAtFirstTick_data()
{
    QTest::addColumn<FactsFile>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("found");   // cities whose facts must be read
    QTest::addColumn<QStringList>("absent");  // cities that must have no facts

    const QByteArray moscow = ansi(QStringLiteral("643|Москва|12506468|55.7522|37.6156\r\n"));
    const QByteArray tver = ansi(QStringLiteral("643|Тверь|400000|56.8587|35.9176\r\n"));
    const QStringList both{QStringLiteral("Москва"), QStringLiteral("Тверь")};
    const qsizetype huge = 10 * kMiB / kScaleDown;

    QTest::newRow("missing") << FactsFile::Missing << QByteArray() << QStringList() << both;
    QTest::newRow("a folder of that name") << FactsFile::Directory << QByteArray() << QStringList() << both;
    // The file holds a good line, so the missing facts can come only from the permissions.
    QTest::newRow("unreadable") << FactsFile::Unreadable << moscow << QStringList() << both;
    QTest::newRow("binary garbage around the lines")
        << FactsFile::Bytes << garbage(kMiB) + "\r\n" + moscow + garbage(kMiB) + "\n" + tver + garbage(1000) << both
        << QStringList();
    // The text ends at its first NUL, as in the lists.
    QTest::newRow("NUL after the first line") << FactsFile::Bytes << moscow + QByteArray(1000, '\0') + tver
                                              << QStringList{QStringLiteral("Москва")} << QStringList{QStringLiteral("Тверь")};
    // The giant line is well formed, with a name and three numbers; it must not keep the cities on
    // either side of it from being read.
    QTest::newRow("a ten-megabyte name between two cities")
        << FactsFile::Bytes << moscow + "1|" + QByteArray(huge, '\xC6') + "|5|1|2\r\n" + tver << both << QStringList();
    QTest::newRow("a ten-megabyte line of separators")
        << FactsFile::Bytes << moscow + QByteArray(huge, '|') + "\r\n" + tver << both << QStringList();
    // A number far beyond any integer type, placed before the good line: the reader has to get
    // past it to find Москва. What becomes of its own city is not checked.
    QTest::newRow("a ten-megabyte number") << FactsFile::Bytes << "1|Икс|" + QByteArray(huge, '9') + "|1|2\r\n" + moscow
                                           << QStringList{QStringLiteral("Москва")} << QStringList();
}

// The game starts with whatever facts file it finds: the lists load, the facts that could be read
// are there, and a game can be played.
void TestHostileLists::hostileFactsFileAtFirstTick()
{
    QFETCH(FactsFile, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, found);
    QFETCH(QStringList, absent);
    // Root can open a file whatever its permission bits say, so the read would succeed and no
    // error box would come.
    if (kind == FactsFile::Unreadable && ::geteuid() == 0)
        QSKIP("permission bits do not stop root");

    // Load::Later leaves the first tick to the test, so the facts file can be put in place before
    // anything reads it.
    GameFixture game(fixtureCountries(), fixtureCities(), GameFixture::Load::Later);
    const QString path = game.path(QStringLiteral("CityFacts.txt"));
    if (kind == FactsFile::Directory)
        QVERIFY(QDir().mkdir(path));
    if (kind == FactsFile::Bytes || kind == FactsFile::Unreadable)
        QVERIFY(writeAll(path, bytes));
    if (kind == FactsFile::Unreadable)
        QVERIFY(QFile::setPermissions(path, {}));

    // Called directly instead of waiting for the timer. This one call loads both lists and the
    // facts, and shows the error box if there is one.
    Form1->Timer1Timer();
    const bool reported = kind == FactsFile::Directory || kind == FactsFile::Unreadable;
    // A missing file is silent; a folder or an unreadable file gives exactly one message, which
    // must name the path.
    QCOMPARE(game.answerer.messages().size(), reported ? 1 : 0);
    if (reported)
        QVERIFY2(game.answerer.messages().first().contains(QDir::toNativeSeparators(path)),
                 qPrintable(game.answerer.messages().first()));
    for (const QString& city : found)
        QVERIFY2(Form1->Lists().Facts().find(city), qPrintable(city));
    for (const QString& city : absent)
        QVERIFY2(!Form1->Lists().Facts().find(city), qPrintable(city));
    // The figure is the third field of the Москва line, so the numbers were read too and not only
    // the name.
    if (found.contains(QStringLiteral("Москва")))
        QCOMPARE(Form1->Lists().Facts().population(u"Москва"), qint64(12506468));

    // The tick has to run to its end even after the error box: the lists are complete and the
    // start button is enabled.
    QVERIFY(!Form1->firstTickPending());
    QCOMPARE(Form1->Lists().MemTableEh_T->recordCount(), fixtureCities().size());
    QCOMPARE(Form1->Lists().MemTableEh_C->recordCount(), 3);
    QVERIFY(Form1->SB_start->isEnabled());
    game.start();
    QVERIFY(Form1->Btn_OK->isEnabled());
    // The same count as before: starting a game must not report the facts file again.
    QCOMPARE(game.answerer.messages().size(), reported ? 1 : 0);
    if (kind == FactsFile::Unreadable)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_MAIN(TestHostileLists)
#include "tst_hostile_lists.moc"
