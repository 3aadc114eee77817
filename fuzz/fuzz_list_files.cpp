// Arbitrary bytes as "Countries.txt", "Cities.txt" and "CityFacts.txt", read by CityLists's own loaders:
// whatever they take must keep the tables' invariants, a save followed by a reload must give back
// the same cities, and the facts taken must be found by their names.
// A broken invariant aborts, which libFuzzer reports as a crash with the input that caused it.

#include "core/kvel_000_str.h"
#include "core/citylists.h"
#include "core/cityfacts.h"
#include "core/cityname.h"
#include "core/memtable.h"

#include "fuzzsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

// Set once in LLVMFuzzerInitialize and never deleted, so every input works on the same form and
// tables. The checks look only at what the latest load left in them.
CityLists* form = nullptr;
// Must end with '/', since writeFile appends the bare file name to it.
QString workDir;

// Trimmed as the list files trim: no character U+0020 or below at either end.
bool isTrimmed(const QString& s)
{
    // The empty test comes first because front() and back() need at least one character. Only the
    // ends count: "New York" passes, a name starting with a TAB (0x09) does not.
    return s.isEmpty() || (s.front().unicode() > 0x20 && s.back().unicode() > 0x20);
}

// Names are stored clean, and no name stands twice: countries compared ignoring case, cities as
// the same city (SameCityName).
void checkNames(const MemTable& table, QStringView field, const char* what, bool asCities)
{
    const int name = table.fieldIndex(field);
    QSet<QString> folded;
    for (int row = 0; row < table.totalRecordCount(); ++row) {
        const QString value = table.valueAt(row, name).toString();
        if (value.isEmpty())
            broken(what, QStringLiteral("empty name in row %1").arg(row));
        // Cleaning a stored name once more must change nothing.
        if (!isTrimmed(value) || CleanStoredText(value) != value)
            broken(what, QStringLiteral("name not stored clean: ") + value);
        // A set does not grow when it already holds the value, so an unchanged size reveals a
        // repeat. With case folding, "Peru" makes the size 1 and "PERU" leaves it at 1.
        const qsizetype before = folded.size();
        folded.insert(asCities ? FoldCityName(value) : value.toCaseFolded());
        if (folded.size() == before)
            broken(what, QStringLiteral("name twice: ") + value);
    }
}

void checkCountries()
{
    const MemTable& t = *form->MemTableEh_C;
    checkNames(t, u"COUNTRY", "countries", false);
    const int code = t.fieldIndex(QStringLiteral("CODE"));
    const int note = t.fieldIndex(QStringLiteral("NOTE"));
    for (int row = 0; row < t.totalRecordCount(); ++row) {
        // toInt() also gives 0 for a value that is no number, so such a code fails here too.
        if (t.valueAt(row, code).toInt() <= 0)
            broken("countries", QStringLiteral("code <= 0 in row %1").arg(row));
        if (!isTrimmed(t.valueAt(row, note).toString()))
            broken("countries", QStringLiteral("untrimmed note in row %1").arg(row));
    }
    const QStringList choices = form->CountryChoices();
    // One choice per country plus the leading entry for code 0, so an empty table still gives one.
    // The size is compared first, which keeps front() from being called on an empty list.
    if (choices.size() != t.totalRecordCount() + 1 || choices.front() != QStringLiteral("0=Неизвестно"))
        broken("country choices", choices.join(u'\n'));
}

struct City {
    QString name;
    QString note;
    qint32 code = 0;
    // Compares the same three fields as operator==, so equal sets of cities sort into equal
    // sequences.
    bool operator<(const City& o) const { return std::tie(name, note, code) < std::tie(o.name, o.note, o.code); }
    bool operator==(const City& o) const = default;
};

// The cities of the city table, sorted; checks the table against the city index on the way.
std::vector<City> checkedCities()
{
    const MemTable& t = *form->MemTableEh_T;
    const MemTable& index = *form->MemTableEh_T0;
    checkNames(t, u"CITY", "cities", true);
    checkNames(index, u"CITY", "city index", true);
    // The loop below reads both tables at the same row, so their lengths must agree before it
    // starts.
    if (index.totalRecordCount() != t.totalRecordCount())
        broken("city index", QStringLiteral("%1 names for %2 cities").arg(index.totalRecordCount()).arg(t.totalRecordCount()));
    const int name = t.fieldIndex(QStringLiteral("CITY"));
    const int note = t.fieldIndex(QStringLiteral("NOTE"));
    const int code = t.fieldIndex(QStringLiteral("CodeCounty"));
    const int used = t.fieldIndex(QStringLiteral("USED"));
    std::vector<City> cities;
    for (int row = 0; row < t.totalRecordCount(); ++row) {
        // The values follow the order of City's members. Name and note are both strings, so
        // swapping them would still compile.
        City c{t.valueAt(row, name).toString(), t.valueAt(row, note).toString(), t.valueAt(row, code).toInt()};
        // The column number was looked up in the city table, so CITY must stand at the same
        // position in both tables.
        if (index.valueAt(row, name).toString() != c.name)
            broken("city index", QStringLiteral("row %1 holds another name than the city table").arg(row));
        if (!isTrimmed(c.note))
            broken("cities", QStringLiteral("untrimmed note: ") + c.note);
        if (t.valueAt(row, used).toInt() != 0)
            broken("cities", QStringLiteral("a loaded city is marked used: ") + c.name);
        cities.push_back(std::move(c));
    }
    // Sorting makes the later comparison independent of the row order in the tables.
    std::sort(cities.begin(), cities.end());
    return cities;
}

void checkFacts(int lines)
{
    const CityFacts& facts = form->Facts();
    // Fewer facts than lines is fine, more is not: 3 lines may give 2 facts but never 4.
    if (facts.count() > lines)
        broken("facts", QStringLiteral("%1 facts from %2 lines").arg(facts.count()).arg(lines));
    // find() must return the address of this very element, so a second fact hidden behind another
    // of the same name fails as well as one not found.
    for (const CityFact& fact : facts.all())
        if (facts.find(fact.city) != &fact || fact.population < 0)
            broken("facts", QStringLiteral("a city's facts are not found by its name: ") + fact.city);
}

void writeFile(const QString& name, const uint8_t* data, size_t size)
{
    // The file is closed when this local object goes out of scope, so the loaders open it only
    // after writing has ended.
    QFile file(workDir + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        broken("cannot write the input file", file.errorString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Must be set before QApplication is constructed, which picks its platform then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps referring to argc and argv, so they must outlive this function.
    static int argc = 1;
    static char name[] = "fuzz_list_files";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);

    workDir = MakeWorkFolder();
    ProgramDir = workDir;

    form = new CityLists;
    form->MemTableEh_C->open();
    form->MemTableEh_T0->open();
    form->MemTableEh_T->open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // All three files get the same bytes, so one input exercises every loader.
    writeFile(QStringLiteral("Countries.txt"), data, size);
    writeFile(QStringLiteral("Cities.txt"), data, size);
    writeFile(QStringLiteral("CityFacts.txt"), data, size);

    // Arbitrary bytes may yield few rows or none, but a reported error counts as a broken
    // invariant.
    form->LoadCountries();
    if (!form->lastError().isEmpty())
        broken("reading Countries.txt failed", form->lastError());
    checkCountries();

    form->LoadCities();
    if (!form->lastError().isEmpty())
        broken("reading Cities.txt failed", form->lastError());
    // A copy of the cities, needed because the reload below fills the same tables again.
    const std::vector<City> loaded = checkedCities();

    // Fields read from a file hold no TAB, '|', line end or NUL, so every city survives a save.
    const int written = form->SaveCities();
    if (written != int(loaded.size()))
        broken("SaveCities", QStringLiteral("wrote %1 of %2 cities: %3").arg(written).arg(loaded.size()).arg(form->lastError()));
    // Only this second load has its line count checked: a saved file must hold one line per city,
    // while the fuzzed input promises nothing of the kind.
    const int lines = form->LoadCities();
    if (lines != written)
        broken("reload", QStringLiteral("%1 lines read back, %2 written").arg(lines).arg(written));
    const std::vector<City> reloaded = checkedCities();
    if (reloaded != loaded) {
        // Stops at the first differing pair, as broken() does not return. If the common part is
        // equal, the lengths must differ: A, B, C against A, B passes two pairs and is reported
        // below as 3 before, 2 after.
        for (size_t i = 0; i < std::min(loaded.size(), reloaded.size()); ++i)
            if (!(loaded[i] == reloaded[i]))
                broken("save and reload changed a city",
                       QStringLiteral("%1|%2|%3 came back as %4|%5|%6")
                           .arg(loaded[i].code).arg(loaded[i].name, loaded[i].note)
                           .arg(reloaded[i].code).arg(reloaded[i].name, reloaded[i].note));
        broken("save and reload changed the number of cities",
               QStringLiteral("%1 before, %2 after").arg(loaded.size()).arg(reloaded.size()));
    }

    // The returned line count is the upper limit checkFacts sets for the number of facts.
    const int factLines = form->LoadFacts();
    if (!form->lastError().isEmpty())
        broken("reading CityFacts.txt failed", form->lastError());
    checkFacts(factLines);
    return 0;
}
