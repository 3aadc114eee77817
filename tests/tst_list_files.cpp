// The country and city list files: reading in every form they come in, the tables they fill,
// AddCity, the used flags, and writing the city list back.

#include "support/files.h"
#include "support/filesizelimit.h"
#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/cityfacts.h"
#include "core/memtable.h"
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

namespace {

using Opt = MemTable::LocateOption;
using Opts = MemTable::LocateOptions;

// The choice that stands for no country, in the same "code=name" form as the real ones. It comes
// first in the choice list, and is the sole entry when the country file gives nothing.
const QString kUnknown = QStringLiteral("0=Неизвестно");
// A load takes a file with this mark as UTF-8. SaveCities writes it only when the text does not
// fit Windows-1251.
const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);

// CITIES_FIXTURES has to be a string literal, because it is joined to the "/" at compile time.
QString fixture(const QString& name)
{
    return QStringLiteral(CITIES_FIXTURES "/") + name;
}

// UTF-16 bytes written out by hand, with the mark.
QByteArray utf16WithMark(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    // Works on 16-bit units: М is U+041C, so it becomes 04 1C in big-endian order and 1C 04 in
    // little-endian order.
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

// One record of a table as "code|name|note|used", so that a failed comparison reads well.
QString cityRow(const MemTable& t, int row)
{
    // Name and note go in with one arg call, so a "%3" inside a city name is not taken for the
    // place of the note.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(t.valueAt(row, t.fieldIndex(u"CodeCounty")).toInt())
        .arg(t.valueAt(row, t.fieldIndex(u"CITY")).toString(), t.valueAt(row, t.fieldIndex(u"NOTE")).toString())
        .arg(t.valueAt(row, t.fieldIndex(u"USED")).toInt());
}

// Every city record in record order, hidden ones included.
QStringList cities(const CityLists& form)
{
    QStringList rows;
    for (int r = 0; r < form.MemTableEh_T->totalRecordCount(); ++r)
        rows << cityRow(*form.MemTableEh_T, r);
    return rows;
}

// City names in the record order of MemTableEh_T0. Tests compare them with the names in
// MemTableEh_T to show that loading, AddCity and a failed save keep the two tables in step.
QStringList cityIndex(const CityLists& form)
{
    QStringList names;
    const MemTable& t = *form.MemTableEh_T0;
    for (int r = 0; r < t.totalRecordCount(); ++r)
        names << t.valueAt(r, t.fieldIndex(u"CITY")).toString();
    return names;
}

// The country table walked as the program walks it: "code|name|note".
QStringList countries(CityLists& form)
{
    QStringList rows;
    MemTable& t = *form.MemTableEh_C;
    // The size check stops a walk that never reaches eof: after one row more than the table holds
    // the loop ends, and the comparison fails instead of the test hanging. The walk moves the
    // table's current record.
    for (t.first(); !t.eof() && rows.size() <= t.totalRecordCount(); t.next())
        rows << QStringLiteral("%1|%2|%3").arg(t.intValue(u"CODE")).arg(t.stringValue(u"COUNTRY"), t.stringValue(u"NOTE"));
    return rows;
}

// The names of the city records, as a QStringList.
QStringList names(const QStringList& rows)
{
    QStringList result;
    // Section 1 is the part between the first two bars: "643|Москва|столица|0" gives "Москва".
    for (const QString& row : rows)
        result << row.section(u'|', 1, 1);
    return result;
}

// The program's move: the first free city for a letter, marked used.
QString takeCity(CityLists& form, const QString& letter)
{
    // PartialKey lets one letter match the start of a name, and the hit becomes the current record
    // that MarkCurrentCityUsed works on. Used cities are skipped only while the table's filter is
    // on, so callers switch it on first.
    if (!form.MemTableEh_T->locate(u"CITY", letter, Opts(Opt::CaseInsensitive) | Opt::PartialKey))
        return {};
    // Read before the marking: under the filter a used record drops out of view, and the current
    // record may then be another one.
    const QString name = form.MemTableEh_T->stringValue(u"CITY");
    form.MarkCurrentCityUsed();
    return name;
}

// A CityLists with its tables open, reading and writing a temporary program folder.
struct Lists {
    // The folder must be in ProgramDir before anything loads or saves, and the tables must be
    // open, because LoadCountries and LoadCities return 0 on closed tables without reading
    // anything into them.
    Lists()
    {
        ProgramDir = dir.path() + u'/';
        // The order of the first clock tick.
        form.MemTableEh_C->open();
        form.MemTableEh_T0->open();
        form.MemTableEh_T->open();
    }
    QString path(const QString& name) const { return ProgramDir + name; }
    bool put(const QString& name, const QByteArray& bytes) const { return writeAll(path(name), bytes); }
    // QFile::copy does not overwrite, so this returns false if the target name already exists.
    bool putFixture(const QString& fixtureName, const QString& name) const
    {
        return QFile::copy(fixture(fixtureName), path(name));
    }

    // Declared before form, so it is destroyed after it: the folder still exists while CityLists
    // shuts down.
    QTemporaryDir dir;
    CityLists form;
};


// The cities of cities_syntax.txt that the loader takes, in file order.
const QStringList kFixtureCities = {
    "643|Москва|столица|0", "0|Нулевой||0",     "-3|Минусовый|отрицательный код|0",
    "0|Буквенный||0",       "7|Казань||0",      "112|Минск|столица|0",
    "5|Тверь||0",           "643|Самара|на Волге|0", "16|Шестнадцатый||0"};
// Lines in cities_syntax.txt, which is what LoadCities returns. Only nine of the fifteen become
// cities, so this must not be used as a record count.
constexpr int kFixtureCityLines = 15;

}  // namespace

// Runs CityLists against real files in a temporary program folder and compares its tables, return
// values, error text and written bytes. Most tests set up a Lists, put a file in place, load it
// and compare the rows as strings. Tests about clearing or failing load good data first, so that
// leftovers from that load would show. ProgramDir is shared by the whole process, so each test
// that touches files points it at its own folder.
class TestListFiles : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void tablesAreDeclaredAsShown_data();
    void tablesAreDeclaredAsShown();
    void closedTablesAreLeftAlone();

    void countryLinesTakenOrSkipped();
    void missingCountryFileGivesOnlyUnknown();
    void unreadableCountryFileIsReported();

    void cityLinesTakenOrSkipped();
    void cityFileEncodings_data();
    void cityFileEncodings();
    void cityFileLineEnds_data();
    void cityFileLineEnds();
    void textEndsAtFirstNul_data();
    void textEndsAtFirstNul();
    void missingCityFileEmptiesTables();
    void unreadableCityFileIsReported();
    void factsAreTheFileAsLoaded();
    void preparedReadsAreTakenWhileTheFilesStand();

    void addCity_data();
    void addCity();
    void programMoveSkipsUsedCitiesUntilReset();
    void usedCityIsFoundOnlyWithFilterOff();

    void saveAndReloadKeepsEveryCity();
    void saveOutsideWindows1251KeepsEveryCharacter();
    void noteWithBarComesBackWhole();
    void namelessRowIsNotSaved();
    void failedSaveKeepsFileAndCities_data();
    void failedSaveKeepsFileAndCities();
};

// Qt Test finds this slot by its name and calls it after each test function, and after each data
// row of one, so the name has to stay.
void TestListFiles::cleanup()
{
    // The hourglass must be gone after every load, whichever way it ended.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestListFiles::tablesAreDeclaredAsShown_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");   // empty: not shown
    // Compared only for a shown field; the 0 in the rows of hidden fields is never looked at.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("isInteger");

    QTest::newRow("C NPP") << QStringLiteral("C") << QStringLiteral("NPP") << QStringLiteral("") << 0 << true;
    QTest::newRow("C COUNTRY") << QStringLiteral("C") << QStringLiteral("COUNTRY") << QStringLiteral("Страна") << 20 << false;
    QTest::newRow("C NOTE") << QStringLiteral("C") << QStringLiteral("NOTE") << QStringLiteral("Примечание") << 20 << false;
    QTest::newRow("C CODE") << QStringLiteral("C") << QStringLiteral("CODE") << QStringLiteral("Код") << 4 << true;
    QTest::newRow("T NPP") << QStringLiteral("T") << QStringLiteral("NPP") << QStringLiteral("") << 0 << true;
    QTest::newRow("T CITY") << QStringLiteral("T") << QStringLiteral("CITY") << QStringLiteral("Город") << 20 << false;
    QTest::newRow("T NOTE") << QStringLiteral("T") << QStringLiteral("NOTE") << QStringLiteral("Примечание") << 20 << false;
    QTest::newRow("T CODE") << QStringLiteral("T") << QStringLiteral("CODE") << QStringLiteral("") << 0 << true;
    QTest::newRow("T CodeCounty") << QStringLiteral("T") << QStringLiteral("CodeCounty") << QStringLiteral("Код страны") << 4 << true;
    QTest::newRow("T Used") << QStringLiteral("T") << QStringLiteral("Used") << QStringLiteral("Использовался") << 3 << true;
    QTest::newRow("T0 CITY") << QStringLiteral("T0") << QStringLiteral("CITY") << QStringLiteral("Город") << 20 << false;
    QTest::newRow("T0 NOTE") << QStringLiteral("T0") << QStringLiteral("NOTE") << QStringLiteral("") << 0 << false;
    QTest::newRow("T0 CodeCounty") << QStringLiteral("T0") << QStringLiteral("CodeCounty") << QStringLiteral("") << 0 << true;
    QTest::newRow("T0 Used") << QStringLiteral("T0") << QStringLiteral("Used") << QStringLiteral("") << 0 << true;
}

void TestListFiles::tablesAreDeclaredAsShown()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(int, width);
    QFETCH(bool, isInteger);
    CityLists form;
    const MemTable* t = table == u"C" ? form.MemTableEh_C : table == u"T" ? form.MemTableEh_T : form.MemTableEh_T0;
    // The form is fresh and nothing has opened its tables, so the fields, labels and filter
    // checked below must exist from construction on.
    QVERIFY(!t->isOpen());
    QCOMPARE(t->fieldCount(), table == u"C" ? 4 : 6);
    // CodeCounty is looked up here as CODECOUNTY and in cityRow as written, so both spellings must
    // lead to the same field.
    const int index = t->fieldIndex(field.toUpper());
    QVERIFY(index >= 0);
    const MemTable::Field& f = t->field(index);
    QCOMPARE(f.type == MemTable::FieldType::Integer, isInteger);
    // An empty label in the data row means the field must be hidden; with a label it must be
    // visible and carry that text and width.
    QCOMPARE(f.visible, !label.isEmpty());
    if (!label.isEmpty()) {
        QCOMPARE(f.displayLabel, label);
        QCOMPARE(f.displayWidth, width);
    }
    // The mask drops the vertical alignment bits, so only the horizontal part has to be centred.
    if (field == u"Used")
        QCOMPARE(int(f.alignment & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    if (table == u"T") {
        // The design-time filter is there but off.
        QCOMPARE(t->filterText(), QStringLiteral("USED<=0"));
        QVERIFY(!t->isFiltered());
    }
}

void TestListFiles::closedTablesAreLeftAlone()
{
    QTemporaryDir dir;
    ProgramDir = dir.path() + u'/';
    QVERIFY(QFile::copy(fixture(QStringLiteral("countries_syntax.txt")), ProgramDir + "Countries.txt"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("cities_syntax.txt")), ProgramDir + "Cities.txt"));
    // A bare CityLists and not a Lists, because the constructor of Lists opens the tables.
    CityLists form;
    QSignalSpy choices(&form, &CityLists::countryChoicesChanged);
    QCOMPARE(form.LoadCountries(), 0);
    QCOMPARE(form.LoadCities(), 0);
    // No signal at all: a load that did nothing must not make listeners rebuild their choices from
    // an empty list.
    QCOMPARE(choices.count(), 0);
    QCOMPARE(form.MemTableEh_C->totalRecordCount(), 0);
    QCOMPARE(form.MemTableEh_T->totalRecordCount(), 0);
    // Saving closed tables gives 0, not the -1 of a failed write, and leaves the file untouched
    // byte for byte. Writing here would replace the stored cities with an empty list.
    QCOMPARE(form.SaveCities(), 0);
    QCOMPARE(readAll(ProgramDir + "Cities.txt"), readAll(fixture(QStringLiteral("cities_syntax.txt"))));
}

void TestListFiles::countryLinesTakenOrSkipped()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("countries_syntax.txt"), QStringLiteral("Countries.txt")));
    // Created before the load, because a spy records only what is emitted after its construction.
    QSignalSpy choices(&lists.form, &CityLists::countryChoicesChanged);
    QCOMPARE(lists.form.LoadCountries(), 17);   // every line of the file, comments and blanks too
    QVERIFY(lists.form.lastError().isEmpty());

    // The table keeps COUNTRY order, ignoring case.
    QCOMPARE(countries(lists.form),
             (QStringList{"40|австрия|", "51|Армения|note with spaces", "112|Беларусь|РБ", "276|Германия|",
                          "643|Россия|РФ", "643|Россия-2|codes need not be unique", "31|Шестнадцатеричная|"}));
    // The choice list keeps file order.
    const QStringList expected{kUnknown,         "643=Россия", "112=Беларусь", "276=Германия",
                               "31=Шестнадцатеричная", "40=австрия", "51=Армения", "643=Россия-2"};
    QCOMPARE(lists.form.CountryChoices(), expected);
    // A load that found countries selects entry 0, the unknown country; one that found no file
    // gives -1.
    QCOMPARE(lists.form.CountryChoiceIndex(), 0);
    QCOMPARE(choices.count(), 1);
    QCOMPARE(choices[0][0].toStringList(), expected);
    QCOMPARE(choices[0][1].toInt(), 0);

    // The country of a city: by code, the first in table order.
    QVERIFY(lists.form.MemTableEh_C->locate(u"CODE", 112, {}));
    QCOMPARE(lists.form.MemTableEh_C->stringValue(u"COUNTRY"), QStringLiteral("Беларусь"));
    // Two records carry code 643. Россия sorts before Россия-2 in the table, so it is the one
    // found.
    QVERIFY(lists.form.MemTableEh_C->locate(u"CODE", 643, {}));
    QCOMPARE(lists.form.MemTableEh_C->stringValue(u"COUNTRY"), QStringLiteral("Россия"));
    // Code 0 exists only as the first entry of the choice list and never as a record in the table.
    QVERIFY(!lists.form.MemTableEh_C->locate(u"CODE", 0, {}));

    // Loading again rebuilds rather than adds.
    QCOMPARE(lists.form.LoadCountries(), 17);
    // Seven records against eight choices, the extra one being the unknown entry. Doubled rows
    // would show here as 14.
    QCOMPARE(lists.form.MemTableEh_C->totalRecordCount(), 7);
    QCOMPARE(lists.form.CountryChoices(), expected);
}

void TestListFiles::missingCountryFileGivesOnlyUnknown()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("countries_syntax.txt"), QStringLiteral("Countries.txt")));
    // Fills the table and the choices first, so the load without a file has something to clear.
    QVERIFY(lists.form.LoadCountries() > 0);
    QVERIFY(QFile::remove(lists.path(QStringLiteral("Countries.txt"))));

    QSignalSpy choices(&lists.form, &CityLists::countryChoicesChanged);
    QCOMPARE(lists.form.LoadCountries(), 0);
    QVERIFY(lists.form.lastError().isEmpty());   // a missing file is no error
    QCOMPARE(lists.form.MemTableEh_C->totalRecordCount(), 0);
    QCOMPARE(lists.form.CountryChoices(), QStringList{kUnknown});
    // The index is -1 although the list still holds the unknown entry, so a listener must not take
    // a filled list for a selection.
    QCOMPARE(lists.form.CountryChoiceIndex(), -1);
    QCOMPARE(choices.count(), 1);
    QCOMPARE(choices[0][0].toStringList(), QStringList{kUnknown});
    QCOMPARE(choices[0][1].toInt(), -1);
}

void TestListFiles::unreadableCountryFileIsReported()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("countries_syntax.txt"), QStringLiteral("Countries.txt")));
    QVERIFY(lists.form.LoadCountries() > 0);
    QVERIFY(QFile::remove(lists.path(QStringLiteral("Countries.txt"))));
    // A folder under the file's name exists but cannot be read as a file. Unlike removed
    // permissions, this also works for a user whom permissions do not stop.
    QVERIFY(QDir(lists.dir.path()).mkdir(QStringLiteral("Countries.txt")));

    QSignalSpy choices(&lists.form, &CityLists::countryChoicesChanged);
    // The result is 0 as for a missing file; what tells the two apart is lastError, which stays
    // empty when the file is merely absent.
    QCOMPARE(lists.form.LoadCountries(), 0);
    const QString reason = reasonAfterPath(lists.form.lastError(), lists.path(QStringLiteral("Countries.txt")));
    QVERIFY2(!reason.isEmpty(), qPrintable(lists.form.lastError()));
    QCOMPARE(lists.form.MemTableEh_C->totalRecordCount(), 0);
    QCOMPARE(lists.form.CountryChoices(), QStringList{kUnknown});
    QCOMPARE(lists.form.CountryChoiceIndex(), -1);
    QCOMPARE(choices.count(), 1);
    QCOMPARE(choices[0][1].toInt(), -1);

    // The next good load clears the report.
    QVERIFY(QDir(lists.dir.path()).rmdir(QStringLiteral("Countries.txt")));
    // One line without a line end and without a note field, which still counts and loads.
    QVERIFY(lists.put(QStringLiteral("Countries.txt"), "643|Russia"));
    QCOMPARE(lists.form.LoadCountries(), 1);
    QVERIFY(lists.form.lastError().isEmpty());
}

// The facts file is read by LoadFacts and turned into the table when first asked for: what is found
// is the file as it was at the load, whatever happened to it since.
// The reads PrepareLists starts are what the next loads take, unless a file or the program folder
// changed since: then the load reads the file as it stands.
void TestListFiles::preparedReadsAreTakenWhileTheFilesStand()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("cities_syntax.txt"), QStringLiteral("Cities.txt")));
    QVERIFY(lists.put(QStringLiteral("CityFacts.txt"), "643|\xd2\xf3\xeb\xe0|1\r\n"));
    // The loads follow at once, with no FinishPreparedLists between, so they must give the full
    // result even if the reads are still under way.
    lists.form.PrepareLists();
    QCOMPARE(lists.form.LoadCities(), kFixtureCityLines);
    QCOMPARE(cities(lists.form), kFixtureCities);
    QCOMPARE(cityIndex(lists.form), names(kFixtureCities));
    QVERIFY(lists.form.MemTableEh_T0->contains(lists.form.MemTableEh_T0->fieldIndex(u"CITY"), QStringLiteral("ТВЕРЬ")));
    QCOMPARE(lists.form.LoadFacts(), 1);
    QCOMPARE(lists.form.Facts().population(u"Тула"), qint64(1));

    // The files change once the reads are done: the loads must see that and read them again.
    lists.form.PrepareLists();
    // Without this a read could still be running while the files are rewritten and might pick up
    // the new text, so the case of an outdated prepared read would not be tested.
    lists.form.FinishPreparedLists();
    QVERIFY(lists.put(QStringLiteral("Cities.txt"), "7|\xd2\xe2\xe5\xf0\xfc\r\n7|\xce\xf0\xb8\xeb\r\n"));
    // Орел is spelled with е here and asked for with ё below; the lookup must find it all the
    // same. The text is also longer than before, so the change shows in the file's size and not
    // only in its time.
    QVERIFY(lists.put(QStringLiteral("CityFacts.txt"), "643|\xd2\xe2\xe5\xf0\xfc|2\r\n643|\xce\xf0\xe5\xeb|3\r\n"));
    QCOMPARE(lists.form.LoadCities(), 2);
    QCOMPARE(cities(lists.form), (QStringList{"7|Тверь||0", "7|Орёл||0"}));
    QCOMPARE(lists.form.LoadFacts(), 2);
    QCOMPARE(lists.form.Facts().population(u"Орёл"), qint64(3));

    lists.form.PrepareLists();
    lists.form.FinishPreparedLists();
    // The prepared files still stand unchanged in the first folder. Only ProgramDir moves, to an
    // empty folder, so loads that give 0 show that prepared reads are not used for another folder.
    QTemporaryDir other;
    ProgramDir = other.path() + u'/';
    QCOMPARE(lists.form.LoadCities(), 0);
    QCOMPARE(lists.form.MemTableEh_T->totalRecordCount(), 0);
    QCOMPARE(lists.form.LoadFacts(), 0);
    QCOMPARE(lists.form.Facts().count(), 0);
}

void TestListFiles::factsAreTheFileAsLoaded()
{
    Lists lists;
    const QString facts = QStringLiteral("CityFacts.txt");
    // Four lines, and LoadFacts counts them all: the comment, Москва, the same city in lower case,
    // and Минск without coordinates. Two cities remain.
    QVERIFY(lists.put(facts, "; comment\r\n643|\xcc\xee\xf1\xea\xe2\xe0|12506468|55.7522|37.6156\r\n"
                             "643|\xec\xee\xf1\xea\xe2\xe0|1|1|1\r\n112|\xcc\xe8\xed\xf1\xea|1996553\r\n"));
    QCOMPARE(lists.form.LoadFacts(), 4);
    QVERIFY(lists.form.lastError().isEmpty());
    QVERIFY(lists.put(facts, "643|\xd2\xe2\xe5\xf0\xfc|400000\r\n"));   // changed after the load

    const CityFacts& table = lists.form.Facts();
    QCOMPARE(table.count(), 2);   // the second Москва is the same city
    // The first line of a city wins: 12506468 stays, and the 1 of the later lower-case line is
    // dropped.
    QCOMPARE(table.population(u"москва"), qint64(12506468));
    QCOMPARE(table.population(u"Минск"), qint64(1996553));
    QVERIFY(!table.find(u"Тверь"));
    // Asking again without a load in between hands out the same object, so the reference taken
    // above still holds.
    QCOMPARE(&lists.form.Facts(), &table);
    QCOMPARE(lists.form.Facts().count(), 2);

    // A load that finds no file leaves no facts, also none pending from an earlier load.
    QCOMPARE(lists.form.LoadFacts(), 1);
    QVERIFY(QFile::remove(lists.path(facts)));
    QCOMPARE(lists.form.LoadFacts(), 0);
    QVERIFY(lists.form.lastError().isEmpty());
    QCOMPARE(lists.form.Facts().count(), 0);

    // An unreadable file is reported by the load itself.
    QVERIFY(QDir(lists.dir.path()).mkdir(facts));
    QCOMPARE(lists.form.LoadFacts(), 0);
    QVERIFY2(!reasonAfterPath(lists.form.lastError(), lists.path(facts)).isEmpty(), qPrintable(lists.form.lastError()));
    QCOMPARE(lists.form.Facts().count(), 0);
}

void TestListFiles::cityLinesTakenOrSkipped()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("cities_syntax.txt"), QStringLiteral("Cities.txt")));
    // Switched on before the load, so that finding it off afterwards means the loader did it. It
    // also shows that loading under a filter loses no rows.
    lists.form.MemTableEh_T->setFiltered(true);
    QCOMPARE(lists.form.LoadCities(), kFixtureCityLines);
    QVERIFY(lists.form.lastError().isEmpty());
    QCOMPARE(cities(lists.form), kFixtureCities);
    // The index keeps file order too, so it can be compared with the city rows name by name.
    QCOMPARE(cityIndex(lists.form), names(kFixtureCities));
    QVERIFY(!lists.form.MemTableEh_T->isFiltered());   // the loader leaves the filter off

    // Loading again rebuilds rather than adds.
    QCOMPARE(lists.form.LoadCities(), kFixtureCityLines);
    QCOMPARE(cities(lists.form), kFixtureCities);
    QCOMPARE(cityIndex(lists.form), names(kFixtureCities));
}

void TestListFiles::cityFileEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Ё, ё and № lie outside the unbroken А to я range of Windows-1251, so a decoder that only
    // shifts that range would get them wrong.
    const QString text = QStringLiteral("643|Москва|столица\r\n7|Ёлкино|ёлки №1\r\n");
    QTest::newRow("UTF-16 LE") << utf16WithMark(text, false);
    QTest::newRow("UTF-16 BE") << utf16WithMark(text, true);
    QTest::newRow("UTF-8") << kBomUtf8 + text.toUtf8();
    // No mark, so the loader has to take it as Windows-1251. The literal is split before the last
    // 1 because "\xB91" would be read as one hex escape.
    QTest::newRow("Windows-1251") << QByteArray("643|\xCC\xEE\xF1\xEA\xE2\xE0|\xF1\xF2\xEE\xEB\xE8\xF6\xE0\r\n"
                                                "7|\xA8\xEB\xEA\xE8\xED\xEE|\xB8\xEB\xEA\xE8 \xB9" "1\r\n");
}

void TestListFiles::cityFileEncodings()
{
    QFETCH(QByteArray, bytes);
    Lists lists;
    QVERIFY(lists.put(QStringLiteral("Cities.txt"), bytes));
    QCOMPARE(lists.form.LoadCities(), 2);
    QCOMPARE(cities(lists.form), (QStringList{"643|Москва|столица|0", "7|Ёлкино|ёлки №1|0"}));
}

void TestListFiles::cityFileLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    // "1|Аа", "2|Бб", "3|Вв" in Windows-1251 with every kind of line end.
    QTest::newRow("CR LF") << QByteArray("1|\xC0\xE0\r\n2|\xC1\xE1\r\n3|\xC2\xE2\r\n") << 3;
    // The end after the last line does not open a fourth, empty line: the count stays 3.
    QTest::newRow("CR") << QByteArray("1|\xC0\xE0\r2|\xC1\xE1\r3|\xC2\xE2\r") << 3;
    QTest::newRow("LF") << QByteArray("1|\xC0\xE0\n2|\xC1\xE1\n3|\xC2\xE2\n") << 3;
    // Blank lines count although they add no city: 1|Аа, a blank ended by CR, 2|Бб, a blank ended
    // by LF, a blank ended by CR LF, and 3|Вв without an end make 6.
    QTest::newRow("mixed, blank lines, no last end")
        << QByteArray("1|\xC0\xE0\r\n\r2|\xC1\xE1\n\n\r\n3|\xC2\xE2") << 6;
}

void TestListFiles::cityFileLineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    Lists lists;
    QVERIFY(lists.put(QStringLiteral("Cities.txt"), bytes));
    QCOMPARE(lists.form.LoadCities(), lines);
    QCOMPARE(cities(lists.form), (QStringList{"1|Аа||0", "2|Бб||0", "3|Вв||0"}));
}

void TestListFiles::textEndsAtFirstNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("643|Москва\r\n7|Ка") + QChar(0) + QStringLiteral("зань|note\r\n5|Тверь\r\n");
    // The NUL is added as a char of its own, because a QByteArray made from a C string stops at
    // the first zero byte.
    QTest::newRow("Windows-1251") << QByteArray("643|\xCC\xEE\xF1\xEA\xE2\xE0\r\n7|\xCA\xE0") + char(0)
                                        + QByteArray("\xE7\xE0\xED\xFC|note\r\n5|\xD2\xE2\xE5\xF0\xFC\r\n");
    // In UTF-16 each plain digit or bar already holds a zero byte ("6" is 36 00), so the end must
    // be looked for among characters and not among raw bytes.
    QTest::newRow("UTF-16 LE") << utf16WithMark(text, false);
    QTest::newRow("UTF-8") << kBomUtf8 + text.toUtf8();
}

void TestListFiles::textEndsAtFirstNul()
{
    QFETCH(QByteArray, bytes);
    Lists lists;
    QVERIFY(lists.put(QStringLiteral("Cities.txt"), bytes));
    // The line cut by the NUL still counts, which gives 2; the line with Тверь lies behind the NUL
    // and is gone.
    QCOMPARE(lists.form.LoadCities(), 2);
    QCOMPARE(cities(lists.form), (QStringList{"643|Москва||0", "7|Ка||0"}));
}

void TestListFiles::missingCityFileEmptiesTables()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("cities_syntax.txt"), QStringLiteral("Cities.txt")));
    QVERIFY(lists.form.LoadCities() > 0);
    // Switches the filter on, so the check below shows that a load turns it off even when there is
    // no file.
    lists.form.ResetUsedFlags();
    QVERIFY(QFile::remove(lists.path(QStringLiteral("Cities.txt"))));
    QCOMPARE(lists.form.LoadCities(), 0);
    QVERIFY(lists.form.lastError().isEmpty());
    QCOMPARE(lists.form.MemTableEh_T->totalRecordCount(), 0);
    QCOMPARE(lists.form.MemTableEh_T0->totalRecordCount(), 0);
    QVERIFY(!lists.form.MemTableEh_T->isFiltered());
    // A search in the emptied table must simply fail, as a move for a letter can come right after
    // such a load.
    QVERIFY(!lists.form.MemTableEh_T->locate(u"CITY", QStringLiteral("м"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
}

void TestListFiles::unreadableCityFileIsReported()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("cities_syntax.txt"), QStringLiteral("Cities.txt")));
    QVERIFY(lists.form.LoadCities() > 0);
    // Leaves the filter on before the failing load, which has to switch it off like a good one.
    lists.form.ResetUsedFlags();
    QVERIFY(QFile::remove(lists.path(QStringLiteral("Cities.txt"))));
    QVERIFY(QDir(lists.dir.path()).mkdir(QStringLiteral("Cities.txt")));

    QCOMPARE(lists.form.LoadCities(), 0);
    const QString reason = reasonAfterPath(lists.form.lastError(), lists.path(QStringLiteral("Cities.txt")));
    QVERIFY2(!reason.isEmpty(), qPrintable(lists.form.lastError()));
    // Both tables are emptied on a failed read as well: the cities of the earlier load must not
    // pass for the content of the file.
    QCOMPARE(lists.form.MemTableEh_T->totalRecordCount(), 0);
    QCOMPARE(lists.form.MemTableEh_T0->totalRecordCount(), 0);
    QVERIFY(!lists.form.MemTableEh_T->isFiltered());
}

void TestListFiles::addCity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("added");   // the new record, empty when refused

    QTest::newRow("new") << QStringLiteral("Тула") << QStringLiteral("пряники") << QStringLiteral("71|Тула|пряники|0");
    // Trimming takes off control characters such as \x01 along with tabs and spaces, from the name
    // and from the note.
    QTest::newRow("trimmed") << QStringLiteral("\t Тула \x01") << QStringLiteral("  пряники\t") << QStringLiteral("71|Тула|пряники|0");
    QTest::newRow("other case") << QStringLiteral("МОСКВА") << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("other case, yo") << QStringLiteral("ёлкино") << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("ye for yo: the same city") << QStringLiteral("Елкино") << QStringLiteral("") << QStringLiteral("");
    // The hyphen at the end compares like a space at the end, which does not make a new name.
    QTest::newRow("hyphen for space: the same city") << QStringLiteral("Москва-") << QStringLiteral("") << QStringLiteral("");
    // CR and LF each become a space, hence the two spaces inside the name. The bar at the end
    // becomes a space too and is then trimmed, so replacing has to come before trimming.
    QTest::newRow("line breaks and bars become spaces") << QStringLiteral("Нью\r\nЙорк|") << QStringLiteral("a|b\n")
                                                        << QStringLiteral("71|Нью  Йорк|a b|0");
    QTest::newRow("known after trimming") << QStringLiteral("  Москва  ") << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("note") << QStringLiteral("");
    QTest::newRow("control characters only") << QStringLiteral("\t\x01\r\n") << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("");
    // Only a whole name makes a city known. Matching by prefix, as takeCity does, would wrongly
    // refuse Моск because of Москва.
    QTest::newRow("prefix of a known name") << QStringLiteral("Моск") << QStringLiteral("") << QStringLiteral("71|Моск||0");
    // U+00A0 is not among the characters trimmed, so this is a different name from plain Тула.
    QTest::newRow("no-break space stays") << QStringLiteral("\u00A0Тула") << QStringLiteral("") << QStringLiteral("71|\u00A0Тула||0");
}

void TestListFiles::addCity()
{
    QFETCH(QString, name);
    QFETCH(QString, note);
    QFETCH(QString, added);
    Lists lists;
    QVERIFY(lists.form.AddCity(QStringLiteral("Москва"), QStringLiteral("столица"), 643));
    QVERIFY(lists.form.AddCity(QStringLiteral("Ёлкино"), QString(), 7));
    const QStringList before = cities(lists.form);

    QCOMPARE(lists.form.AddCity(name, note, 71), !added.isEmpty());
    // A new city goes to the end of the table, and a refused one leaves the rows exactly as they
    // were.
    const QStringList expected = added.isEmpty() ? before : before + QStringList{added};
    QCOMPARE(cities(lists.form), expected);
    QCOMPARE(cityIndex(lists.form), names(expected));
    if (!added.isEmpty()) {
        // Known from now on, in any case.
        const QString stored = added.section(u'|', 1, 1);
        // The code differs from the stored one on purpose: a city is known by its name alone,
        // whatever its country.
        QVERIFY(!lists.form.AddCity(stored.toUpper(), QString(), 1));
        QVERIFY(lists.form.MemTableEh_T0->locate(u"CITY", stored.toLower(), Opt::CaseInsensitive));
    }
}

void TestListFiles::programMoveSkipsUsedCitiesUntilReset()
{
    Lists lists;
    QVERIFY(lists.put(QStringLiteral("Cities.txt"),
                      kBomUtf8 + QStringLiteral("7|Казань\r\n0|Абакан\r\n0|Кострома\r\n0|калуга\r\n0|Курск\r\n").toUtf8()));
    QCOMPARE(lists.form.LoadCities(), 5);
    lists.form.MemTableEh_T->setFiltered(true);   // as the first clock tick does

    // The first match in file order wins: the fourth move for this letter below gives Курск, the
    // last К line of the file.
    QCOMPARE(takeCity(lists.form, QStringLiteral("К")), QStringLiteral("Казань"));
    QCOMPARE(takeCity(lists.form, QStringLiteral("К")), QStringLiteral("Кострома"));
    QCOMPARE(takeCity(lists.form, QStringLiteral("к")), QStringLiteral("калуга"));

    lists.form.ResetUsedFlags();
    QVERIFY(lists.form.MemTableEh_T->isFiltered());
    // ResetUsedFlags sets its own text for the condition, with parentheses, in place of the
    // USED<=0 that the table is declared with.
    QCOMPARE(lists.form.MemTableEh_T->filterText(), QStringLiteral("(USED<=0)"));
    QCOMPARE(cities(lists.form),
             (QStringList{"7|Казань||0", "0|Абакан||0", "0|Кострома||0", "0|калуга||0", "0|Курск||0"}));
    QCOMPARE(takeCity(lists.form, QStringLiteral("К")), QStringLiteral("Казань"));
    QCOMPARE(takeCity(lists.form, QStringLiteral("К")), QStringLiteral("Кострома"));
    QCOMPARE(takeCity(lists.form, QStringLiteral("К")), QStringLiteral("калуга"));
    QCOMPARE(takeCity(lists.form, QStringLiteral("К")), QStringLiteral("Курск"));
    // The four cities with К are used up, so the move finds nothing and returns an empty string,
    // while Абакан is still free for another letter.
    QCOMPARE(takeCity(lists.form, QStringLiteral("К")), QString());
    QCOMPARE(takeCity(lists.form, QStringLiteral("А")), QStringLiteral("Абакан"));

    // A second game: everything is free again, in the same order.
    lists.form.ResetUsedFlags();
    QCOMPARE(takeCity(lists.form, QStringLiteral("к")), QStringLiteral("Казань"));
    // A reload brings the used flags back as 0 and leaves the filter off.
    QCOMPARE(lists.form.LoadCities(), 5);
    QVERIFY(!lists.form.MemTableEh_T->isFiltered());
    // The load left the filter off; without switching it on again, takeCity would no longer skip
    // used cities.
    lists.form.MemTableEh_T->setFiltered(true);
    QCOMPARE(takeCity(lists.form, QStringLiteral("к")), QStringLiteral("Казань"));
}

void TestListFiles::usedCityIsFoundOnlyWithFilterOff()
{
    Lists lists;
    QVERIFY(lists.form.AddCity(QStringLiteral("Тверь"), QString(), 643));
    QVERIFY(lists.form.AddCity(QStringLiteral("Тула"), QString(), 643));
    // Needed for the filter it switches on; the flags of newly added cities are 0 already.
    lists.form.ResetUsedFlags();
    MemTable& t = *lists.form.MemTableEh_T;
    // Not just a check: the record found here is the one MarkCurrentCityUsed marks.
    QVERIFY(t.locate(u"CITY", QStringLiteral("тверь"), Opt::CaseInsensitive));
    lists.form.MarkCurrentCityUsed();
    QVERIFY(!t.locate(u"CITY", QStringLiteral("ТВЕРЬ"), Opt::CaseInsensitive));
    // The city index still knows it: it is a known city, only not free.
    QVERIFY(lists.form.MemTableEh_T0->locate(u"CITY", QStringLiteral("ТВЕРЬ"), Opt::CaseInsensitive));
    t.setFiltered(false);
    QVERIFY(t.locate(u"CITY", QStringLiteral("ТВЕРЬ"), Opt::CaseInsensitive));
    QCOMPARE(t.intValue(u"USED"), 1);
}

void TestListFiles::saveAndReloadKeepsEveryCity()
{
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("cities_syntax.txt"), QStringLiteral("Cities.txt")));
    QCOMPARE(lists.form.LoadCities(), kFixtureCityLines);
    QVERIFY(lists.form.AddCity(QStringLiteral("берн"), QString(), 0));
    QVERIFY(lists.form.AddCity(QStringLiteral("абакан"), QStringLiteral("Хакасия"), 0));
    QVERIFY(lists.form.AddCity(QStringLiteral("  Берлин "), QStringLiteral(" столица "), 0));
    lists.form.ResetUsedFlags();
    QCOMPARE(takeCity(lists.form, QStringLiteral("м")), QStringLiteral("Москва"));
    // Буквенный comes from the file and the two other names with Б were added after it, so it is
    // found first although берн and Берлин sort before it.
    QCOMPARE(takeCity(lists.form, QStringLiteral("б")), QStringLiteral("Буквенный"));
    // Switched off so that finding it on after the save proves that SaveCities did it.
    lists.form.MemTableEh_T->setFiltered(false);
    const QStringList before = cities(lists.form);

    // Nine cities from the fixture and three added; the two used ones are written as well.
    QCOMPARE(lists.form.SaveCities(), 12);
    QVERIFY(lists.form.lastError().isEmpty());
    QVERIFY(lists.form.MemTableEh_T->isFiltered());   // the save switches the filter on
    // The sorting is for the file only: the table keeps its record order and its used flags.
    QCOMPARE(cities(lists.form), before);

    // Sorted ignoring case, used cities included, in Windows-1251 without a mark, CR LF after
    // every line (the last too).
    const QStringList expectedLines{
        "-3|Минусовый|отрицательный код", "0|абакан|Хакасия", "0|Берлин|столица", "0|берн|", "0|Буквенный|",
        "0|Нулевой|",   "112|Минск|столица", "16|Шестнадцатый|", "5|Тверь|", "643|Москва|столица",
        "643|Самара|на Волге", "7|Казань|"};
    // The expected lines are in order of their whole text, code included, which is why 112 and 16
    // stand before 5.
    const QByteArray bytes = readAll(lists.path(QStringLiteral("Cities.txt")));
    QVERIFY(!bytes.startsWith(kBomUtf8));
    QVERIFY(bytes.contains("643|\xCC\xEE\xF1\xEA\xE2\xE0|\xF1\xF2\xEE\xEB\xE8\xF6\xE0\r\n"));   // Москва, 1251
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), expectedLines.size());
    // As many LF and as many CR as CR LF pairs, so no line end stands alone.
    QCOMPARE(bytes.count('\n'), expectedLines.size());
    QCOMPARE(bytes.count('\r'), expectedLines.size());
    QCOMPARE(DecodeText(bytes), expectedLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // A reload gives the same cities with their codes and notes; the used flags come back 0.
    QCOMPARE(lists.form.LoadCities(), 12);
    QStringList expected = before;
    // The pattern is tied to the end of the row, so it changes the used flag and not a code or a
    // note: "643|Москва|столица|1" becomes "643|Москва|столица|0".
    expected.replaceInStrings(QRegularExpression(QStringLiteral("\\|1$")), QStringLiteral("|0"));
    QStringList after = cities(lists.form);
    // The reload brings the cities in the file's sorted order while the earlier rows are in record
    // order, so both sides are sorted before comparing.
    std::sort(expected.begin(), expected.end());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, expected);
}

void TestListFiles::saveOutsideWindows1251KeepsEveryCharacter()
{
    Lists lists;
    QVERIFY(lists.form.AddCity(QStringLiteral("Москва"), QStringLiteral("столица"), 643));
    // Ḩ, ā and ☺ have no place in Windows-1251. One such character puts the whole file into UTF-8
    // with a mark, the other cities included.
    QVERIFY(lists.form.AddCity(QStringLiteral("Ḩā'il"), QStringLiteral("город ☺"), 682));
    QVERIFY(lists.form.AddCity(QStringLiteral("Ёлкино"), QStringLiteral("ё №"), 7));
    QCOMPARE(lists.form.SaveCities(), 3);
    const QByteArray bytes = readAll(lists.path(QStringLiteral("Cities.txt")));
    QVERIFY(bytes.startsWith(kBomUtf8));
    QVERIFY(bytes.endsWith("\r\n"));

    QCOMPARE(lists.form.LoadCities(), 3);
    QStringList after = cities(lists.form);
    std::sort(after.begin(), after.end());
    QCOMPARE(after, (QStringList{"643|Москва|столица|0", "682|Ḩā'il|город ☺|0", "7|Ёлкино|ё №|0"}));

    // Once the odd name is gone, the file is Windows-1251 again.
    lists.form.MemTableEh_T->setFiltered(false);
    // Checked because deleteRecord removes the current record: if the search failed, another city
    // would be deleted.
    QVERIFY(lists.form.MemTableEh_T->locate(u"CITY", QStringLiteral("Ḩā'il"), {}));
    lists.form.MemTableEh_T->deleteRecord();
    QCOMPARE(lists.form.SaveCities(), 2);
    QCOMPARE(readAll(lists.path(QStringLiteral("Cities.txt"))),
             QByteArray("643|\xCC\xEE\xF1\xEA\xE2\xE0|\xF1\xF2\xEE\xEB\xE8\xF6\xE0\r\n"
                        "7|\xA8\xEB\xEA\xE8\xED\xEE|\xB8 \xB9\r\n"));
}

// A row inserted in the lists window and posted without a name has nothing to store.
void TestListFiles::namelessRowIsNotSaved()
{
    Lists lists;
    QVERIFY(lists.form.AddCity(QStringLiteral("Тула"), QString(), 71));
    MemTable& t = *lists.form.MemTableEh_T;
    // The row is made through the table itself, because AddCity refuses an empty name.
    t.append();
    t.setValue(u"NOTE", QStringLiteral("без имени"));
    t.post();
    QCOMPARE(t.totalRecordCount(), 2);
    QCOMPARE(lists.form.SaveCities(), 1);
    // Тула has an empty note but keeps the bar after its name, so a saved line always has its
    // three fields.
    QCOMPARE(readAll(lists.path(QStringLiteral("Cities.txt"))), QByteArray("71|\xD2\xF3\xEB\xE0|\r\n"));
}

// A field separator in a note is stored as a space, so the note comes back whole.
void TestListFiles::noteWithBarComesBackWhole()
{
    Lists lists;
    QVERIFY(lists.form.AddCity(QStringLiteral("Тула"), QStringLiteral("a|b"), 71));
    QCOMPARE(lists.form.SaveCities(), 1);
    // Written as it was typed, the line would be 71|Тула|a|b, with four fields where the format
    // has three.
    QCOMPARE(readAll(lists.path(QStringLiteral("Cities.txt"))), QByteArray("71|\xD2\xF3\xEB\xE0|a b\r\n"));
    QCOMPARE(lists.form.LoadCities(), 1);
    QCOMPARE(cities(lists.form), QStringList{"71|Тула|a b|0"});
}

void TestListFiles::failedSaveKeepsFileAndCities_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the file is a folder") << QStringLiteral("folder");
    QTest::newRow("the program folder runs through a file") << QStringLiteral("under file");
    QTest::newRow("the disk fills up") << QStringLiteral("full");
}

void TestListFiles::failedSaveKeepsFileAndCities()
{
    QFETCH(QString, how);
    Lists lists;
    QVERIFY(lists.putFixture(QStringLiteral("cities_syntax.txt"), QStringLiteral("Cities.txt")));
    QCOMPARE(lists.form.LoadCities(), kFixtureCityLines);
    // The added lines take 23 to 25 bytes each in Windows-1251, for example 643|Город10|примечание
    // with CR LF is 24. Together that is 7390 bytes, well above the limit of 4096.
    for (int i = 0; i < 300; ++i)   // more than fits the limit below
        QVERIFY(lists.form.AddCity(QStringLiteral("Город%1").arg(i), QStringLiteral("примечание"), 643));
    lists.form.ResetUsedFlags();
    QCOMPARE(takeCity(lists.form, QStringLiteral("м")), QStringLiteral("Москва"));
    // Off before the save, so the last check shows that SaveCities switches the filter on even
    // when the write fails.
    lists.form.MemTableEh_T->setFiltered(false);
    const QStringList before = cities(lists.form);
    const QByteArray oldFile = readAll(fixture(QStringLiteral("cities_syntax.txt")));

    QString target = lists.path(QStringLiteral("Cities.txt"));
    // Hidden entries are listed too, or a leftover temporary file with a dot name would go unseen.
    // It looks at the folder of lists, even while ProgramDir points elsewhere.
    const auto entries = [&] {
        return QDir(lists.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QStringList entriesBefore;
    int saved = 0;
    if (how == u"folder") {
        QVERIFY(QFile::remove(target));
        QVERIFY(QDir(lists.dir.path()).mkdir(QStringLiteral("Cities.txt")));
        // Taken after the folder is in place, so a difference later can come only from the save.
        entriesBefore = entries();
        saved = lists.form.SaveCities();
    } else if (how == u"under file") {
        QVERIFY(lists.put(QStringLiteral("plain"), "x"));
        // plain is a file, so no file can be created below it and the save fails on the path
        // itself.
        ProgramDir = lists.path(QStringLiteral("plain/"));
        target = ProgramDir + QStringLiteral("Cities.txt");
        entriesBefore = entries();
        saved = lists.form.SaveCities();
        // Put back before the checks, because lists.path builds on ProgramDir. The path that
        // failed is kept in target for the error text.
        ProgramDir = lists.dir.path() + u'/';
    } else {
        entriesBefore = entries();
        // Lives in this block only, so it is gone before the later checks. Without a working limit
        // the save would succeed, hence the check of ok() first.
        FileSizeLimit limit(4096);
        QVERIFY(limit.ok());
        saved = lists.form.SaveCities();
    }

    // -1 marks a failed save, so a caller can tell it from 0, which means that nothing was saved.
    QCOMPARE(saved, -1);
    const QString reason = reasonAfterPath(lists.form.lastError(), target);
    // "Unknown error" is what a Qt file device says when no error was recorded, so it would mean
    // that the real cause got lost on the way.
    QVERIFY2(!reason.isEmpty() && reason != QStringLiteral("Unknown error"), qPrintable(lists.form.lastError()));
    // A file size limit stands in for the full disk, so the reason names the size of the file and
    // not missing space.
    if (how == u"full")
        QCOMPARE(reason, QStringLiteral("файл слишком велик"));
    // In the folder case the test itself removed the old file, so there is nothing to compare.
    if (how != u"folder")
        QCOMPARE(readAll(lists.path(QStringLiteral("Cities.txt"))), oldFile);
    QCOMPARE(entries(), entriesBefore);   // no temporary file left behind
    QCOMPARE(cities(lists.form), before);
    QCOMPARE(cityIndex(lists.form), names(before));
    QVERIFY(lists.form.MemTableEh_T->isFiltered());

    // The old file still loads whole.
    if (how == u"full") {
        // The load rebuilds the tables from the old file, so the 300 added cities disappear and
        // the fixture's nine remain.
        QCOMPARE(lists.form.LoadCities(), kFixtureCityLines);
        QCOMPARE(cities(lists.form), kFixtureCities);
    }
}

// cleanup asks for the override cursor, so the application made here has to be a GUI one. The moc
// file must be included after the class, as Q_OBJECT is used inside a source file.
QTEST_MAIN(TestListFiles)
#include "tst_list_files.moc"
