// The record table: fields, walking, editing, the used-city filter and locate.

#include "core/cityname.h"
#include "core/memtable.h"
#include "core/memtable_index.h"

#include <QTest>

#include <memory>

namespace {

using Opt = MemTable::LocateOption;
using Opts = MemTable::LocateOptions;

// Only string fields get a size; 64 is more than the length of any text these tests store.
MemTable::Field field(const QString& name, MemTable::FieldType type)
{
    MemTable::Field f;
    f.name = name;
    f.type = type;
    f.size = type == MemTable::FieldType::String ? 64 : 0;
    return f;
}

MemTable::Field textField(const QString& name)
{
    return field(name, MemTable::FieldType::String);
}

MemTable::Field intField(const QString& name)
{
    return field(name, MemTable::FieldType::Integer);
}

// A table shaped like the program's city table.
std::unique_ptr<MemTable> cityTable()
{
    // The order of these calls fixes the field indexes that some tests compare by number: NPP 0,
    // CITY 1, NOTE 2, CodeCounty 3, Used 4.
    auto t = std::make_unique<MemTable>(QStringLiteral("cities"));
    t->addField(intField(QStringLiteral("NPP")));
    t->addField(textField(QStringLiteral("CITY")));
    t->addField(textField(QStringLiteral("NOTE")));
    t->addField(intField(QStringLiteral("CodeCounty")));
    t->addField(intField(QStringLiteral("Used")));
    // The table must be open before the first record comes, because a table that is not open
    // ignores appends.
    t->open();
    return t;
}

void addCity(MemTable& t, const QString& name, int used = 0, int code = 0)
{
    // NPP and NOTE are left out of the record, so they read as 0 and as an empty text. The field
    // names are written in another case than in cityTable(), which works because fields are
    // matched ignoring case.
    t.appendRecord({{t.fieldIndex(u"CITY"), name}, {t.fieldIndex(u"USED"), used}, {t.fieldIndex(u"CODECOUNTY"), code}});
}

// Each record's number equals its name's index in the list, and every city starts free; the tests
// that compare recNo() with a list index depend on this.
std::unique_ptr<MemTable> cityTable(const QStringList& names)
{
    auto t = cityTable();
    for (const QString& name : names)
        addCity(*t, name);
    return t;
}

// The marker keeps an empty table apart from a record whose name is empty.
QString current(const MemTable& t)
{
    return t.hasCurrent() ? t.stringValue(u"CITY") : QStringLiteral("<none>");
}

// The visible records, walked with first/next/eof as the program walks them.
QStringList walk(MemTable& t)
{
    QStringList names;
    // first() also posts a pending edit, so a walk shows the table with that edit applied.
    // Afterwards the last visible record is the current one, and a test that needs another record
    // must locate it again.
    for (t.first(); !t.eof(); t.next()) {
        names << t.stringValue(u"CITY");
        // The break leaves one name more than the table has records, so the caller's comparison
        // fails instead of the test hanging.
        if (names.size() > t.totalRecordCount())
            break;   // a walk that does not end is a fault too
    }
    return names;
}

// The program's move: the first free city for a letter, marked used.
QString takeCity(MemTable& t, const QString& letter)
{
    // The search passes over used cities only while the caller keeps the filter on with a text
    // such as USED<=0. With nothing left to take, the result is an empty string and no record
    // changes.
    if (!t.locate(u"CITY", letter, Opts(Opt::CaseInsensitive) | Opt::PartialKey))
        return {};
    // The name is read before post(), because posting USED = 1 hides the record from the filter
    // and it can no longer be counted on to be the current one.
    const QString name = t.stringValue(u"CITY");
    t.edit();
    t.setValue(u"USED", 1);
    t.post();
    return name;
}

void setUsed(MemTable& t, const QString& name, int used)
{
    // A used city cannot be located through the filter, so the filter goes off for the change and
    // then back to what it was. Tests also use this to change a flag while the filter is off,
    // which the table must notice once it is on again.
    const bool filtered = t.isFiltered();
    t.setFiltered(false);
    QVERIFY(t.locate(u"CITY", name, Opt::CaseInsensitive));
    t.edit();
    t.setValue(u"Used", used);
    t.post();
    t.setFiltered(filtered);
}

}  // namespace

// Each test builds its own tables and the class holds no data, so the tests do not depend on each
// other or on their order. Expected results are either written out by hand or, in the two tests
// whose names say that lookups agree with something, computed by a plain walk over the list.
class TestMemTable : public QObject {
    Q_OBJECT
private slots:
    void fieldsAreMatchedIgnoringCase();
    void closedTableTakesNothing();
    void appendAndEmpty();
    void walkEndsAfterTheLastRecord();
    void editPostAndCancel();
    void insertGoesBeforeCurrentAndCancelDropsIt();
    void deleteMovesToTheNextRecord();
    void appendedRecordIsFoundByLocate();
    void fieldWrittenLateKeepsEveryRecord();
    void columnsAppendAsRecordsDo_data();
    void columnsAppendAsRecordsDo();
    void adoptedIndexServesEveryLookup();

    void filterHidesUsedRecords_data();
    void filterHidesUsedRecords();
    void filterTextThatCannotBeParsedIsRefused();
    void postingUsedLeavesTheVisibleRecords();

    void locate_data();
    void locate();
    void locateSkipsHiddenRecords();
    void usedCityIsFoundOnlyWithFilterOff();
    void cityFreedWhileFilterOffIsFoundAgain();
    void failedLocateKeepsCurrentRecord();
    void locateInEmptyTableFails();
    void locateIntegerField();
    void locateSeesRenamedRecord();
    void lookupAgreesWithQtComparison();
    void locateFoldedName_data();
    void locateFoldedName();
    void foldedLookupAgreesWithSameCityName();
    void findOtherLooksThroughTheFilter();

    void programMoveTakesFreeCitiesInInsertionOrder();
    void freedCitiesAreOfferedAgain();
    void cityAppendedAfterUsedOnesIsFound();

    void sortedTableKeepsOrderIgnoringCase();
    void sortedTableReordersAnEditedRecord();
    void sortIgnoringCase();
};

void TestMemTable::fieldsAreMatchedIgnoringCase()
{
    auto t = cityTable();
    QCOMPARE(t->fieldIndex(u"Used"), 4);
    QCOMPARE(t->fieldIndex(u"USED"), 4);
    QCOMPARE(t->fieldIndex(u"used"), 4);
    QCOMPARE(t->fieldIndex(u"codecounty"), 3);
    // A field name must match as a whole: USE is only the beginning of Used and gives -1, as the
    // empty name does.
    QCOMPARE(t->fieldIndex(u"USE"), -1);
    QCOMPARE(t->fieldIndex(u""), -1);

    addCity(*t, QStringLiteral("Тула"), 1, 71);
    t->first();
    QCOMPARE(t->intValue(u"USED"), 1);
    QCOMPARE(t->intValue(u"used"), 1);
    QCOMPARE(t->intValue(u"CODECOUNTY"), 71);
    QCOMPARE(t->stringValue(u"city"), QStringLiteral("Тула"));
    QVERIFY(t->locate(u"city", QStringLiteral("тула"), Opt::CaseInsensitive));
}

void TestMemTable::closedTableTakesNothing()
{
    MemTable t;
    t.addField(textField(QStringLiteral("CITY")));
    QVERIFY(!t.isOpen());
    // Both ways of adding a record are tried: appendRecord() with ready values and append(), which
    // would otherwise begin an insert. Neither may leave anything behind, as the count of 0 shows.
    t.appendRecord({{0, QStringLiteral("Тула")}});
    t.append();
    QCOMPARE(t.totalRecordCount(), 0);
    QVERIFY(!t.locate(0, QStringLiteral("Тула"), {}));
    t.open();
    QVERIFY(t.isOpen());
    // An open table without records is at its end at once, so a first/next/eof loop over it does
    // no turn.
    QVERIFY(t.eof());
    t.appendRecord({{0, QStringLiteral("Тула")}});
    QCOMPARE(t.totalRecordCount(), 1);
}

void TestMemTable::appendAndEmpty()
{
    auto t = cityTable({QStringLiteral("Тула"), QStringLiteral("Орёл")});
    QCOMPARE(t->totalRecordCount(), 2);

    // This is the long way to add a record: append() starts a blank one in the Insert state,
    // setValue() fills it, and post() stores it and returns to Browse.
    t->append();
    QCOMPARE(t->state(), MemTable::State::Insert);
    t->setValue(u"CITY", QStringLiteral("Курск"));
    t->setValue(u"NOTE", QStringLiteral("соловьи"));
    t->post();
    QCOMPARE(t->state(), MemTable::State::Browse);
    QCOMPARE(walk(*t), (QStringList{"Тула", "Орёл", "Курск"}));
    t->last();
    QCOMPARE(t->stringValue(u"NOTE"), QStringLiteral("соловьи"));
    QCOMPARE(t->intValue(u"USED"), 0);   // never written reads as 0

    // emptyTable() removes the records but keeps the table open with its fields, so cities can be
    // added again without another open().
    t->emptyTable();
    QVERIFY(t->isOpen());
    QCOMPARE(t->totalRecordCount(), 0);
    QCOMPARE(walk(*t), QStringList());
    QVERIFY(!t->hasCurrent());
    QVERIFY(!t->locate(u"CITY", QStringLiteral("Тула"), Opt::CaseInsensitive));
    addCity(*t, QStringLiteral("Тверь"));
    QCOMPARE(walk(*t), QStringList{"Тверь"});
}

void TestMemTable::walkEndsAfterTheLastRecord()
{
    auto t = cityTable({QStringLiteral("А1"), QStringLiteral("А2"), QStringLiteral("А3")});
    t->first();
    QVERIFY(!t->eof());
    QCOMPARE(current(*t), QStringLiteral("А1"));
    // Two steps from А1 reach А3, the last record, and eof() is still false there; only the step
    // after it sets eof().
    t->next();
    t->next();
    QVERIFY(!t->eof());
    QCOMPARE(current(*t), QStringLiteral("А3"));
    t->next();
    QVERIFY(t->eof());
    // Since the current record does not move past the end, a loop must test eof() before reading;
    // otherwise it would take А3 twice.
    QCOMPARE(current(*t), QStringLiteral("А3"));   // stays on the last record
    t->first();
    QVERIFY(!t->eof());
    QCOMPARE(current(*t), QStringLiteral("А1"));

    auto empty = cityTable();
    empty->first();
    QVERIFY(empty->eof());
}

void TestMemTable::editPostAndCancel()
{
    auto t = cityTable({QStringLiteral("Тула"), QStringLiteral("Орёл")});
    // Empty options ask for the whole value in the same case.
    QVERIFY(t->locate(u"CITY", QStringLiteral("Орёл"), {}));
    t->edit();
    QCOMPARE(t->state(), MemTable::State::Edit);
    t->setValue(u"NOTE", QStringLiteral("на Оке"));
    QCOMPARE(t->stringValue(u"NOTE"), QStringLiteral("на Оке"));   // the edit buffer
    // Until now the new note lived in the edit buffer only. cancel() drops the buffer, so the note
    // reads empty again, and Орёл stays the current record.
    t->cancel();
    QCOMPARE(t->state(), MemTable::State::Browse);
    QCOMPARE(t->stringValue(u"NOTE"), QString());
    QCOMPARE(current(*t), QStringLiteral("Орёл"));

    t->edit();
    t->setValue(u"NOTE", QStringLiteral("на Оке"));
    t->setValue(u"CodeCounty", 643);
    t->post();
    // Going to the first record and back makes sure the values come from the stored record and not
    // from a buffer.
    t->first();
    QVERIFY(t->locate(u"CITY", QStringLiteral("орёл"), Opt::CaseInsensitive));
    QCOMPARE(t->stringValue(u"NOTE"), QStringLiteral("на Оке"));
    QCOMPARE(t->intValue(u"CodeCounty"), 643);
    QCOMPARE(t->totalRecordCount(), 2);

    // Moving away posts a pending edit.
    t->edit();
    t->setValue(u"NOTE", QStringLiteral("город-герой"));
    // first() leaves Орёл while its edit is still open, so the note must be stored without a call
    // to post().
    t->first();
    QCOMPARE(t->state(), MemTable::State::Browse);
    QVERIFY(t->locate(u"CITY", QStringLiteral("Орёл"), {}));
    QCOMPARE(t->stringValue(u"NOTE"), QStringLiteral("город-герой"));
}

void TestMemTable::insertGoesBeforeCurrentAndCancelDropsIt()
{
    auto t = cityTable({QStringLiteral("А1"), QStringLiteral("А2"), QStringLiteral("А3")});
    QVERIFY(t->locate(u"CITY", QStringLiteral("А2"), {}));
    t->insert();
    QCOMPARE(t->state(), MemTable::State::Insert);
    t->setValue(u"CITY", QStringLiteral("Новый"));
    // The blank record must go completely: the walk shows the three old records, and the lookup
    // finds no trace of the cancelled name.
    t->cancel();
    QCOMPARE(walk(*t), (QStringList{"А1", "А2", "А3"}));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("Новый"), {}));

    // The walk above ended on А3, so А2 has to be made current again; otherwise the new record
    // would go before А3.
    QVERIFY(t->locate(u"CITY", QStringLiteral("А2"), {}));
    t->insert();
    t->setValue(u"CITY", QStringLiteral("Новый"));
    t->post();
    // The new record takes number 1 from А2, which moves to 2 while А3 moves to 3.
    QCOMPARE(current(*t), QStringLiteral("Новый"));
    QCOMPARE(walk(*t), (QStringList{"А1", "Новый", "А2", "А3"}));
    // The records after it moved: lookups must follow them.
    QVERIFY(t->locate(u"CITY", QStringLiteral("а3"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("А3"));
    QVERIFY(t->locate(u"CITY", QStringLiteral("н"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(current(*t), QStringLiteral("Новый"));
}

void TestMemTable::deleteMovesToTheNextRecord()
{
    auto t = cityTable({QStringLiteral("А1"), QStringLiteral("А2"), QStringLiteral("А3")});
    QVERIFY(t->locate(u"CITY", QStringLiteral("А2"), {}));
    // Record 1 goes and А3 moves up from 2 to 1, which makes it the current record.
    t->deleteRecord();
    QCOMPARE(current(*t), QStringLiteral("А3"));
    QCOMPARE(walk(*t), (QStringList{"А1", "А3"}));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("А2"), {}));
    // А3 must be found at its new place. This also leaves it current, so the next delete takes the
    // last record of the table.
    QVERIFY(t->locate(u"CITY", QStringLiteral("а3"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("А3"));

    t->deleteRecord();   // the last one: the one before becomes current
    QCOMPARE(current(*t), QStringLiteral("А1"));
    // Deleting the only record left leaves no current record at all.
    t->deleteRecord();
    QVERIFY(!t->hasCurrent());
    QCOMPARE(t->totalRecordCount(), 0);
}

void TestMemTable::appendedRecordIsFoundByLocate()
{
    // Lookups answered once must see records appended afterwards.
    auto t = cityTable({QStringLiteral("Тула")});
    // The three misses cover a whole name, a prefix and contains(). If the table kept any of these
    // answers, or an index made for them, without updating it, the same questions after the
    // appends would still fail.
    QVERIFY(!t->locate(u"CITY", QStringLiteral("тверь"), Opt::CaseInsensitive));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("тв"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QVERIFY(!t->contains(t->fieldIndex(u"CITY"), QStringLiteral("ТВЕРЬ")));
    for (int i = 0; i < 100; ++i)   // enough to make the lookup tables grow
        addCity(*t, QStringLiteral("Город%1").arg(i));
    addCity(*t, QStringLiteral("Тверь"));
    QVERIFY(t->contains(t->fieldIndex(u"CITY"), QStringLiteral("ТВЕРЬ")));
    QVERIFY(t->locate(u"CITY", QStringLiteral("тверь"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("Тверь"));
    QVERIFY(t->locate(u"CITY", QStringLiteral("тв"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(current(*t), QStringLiteral("Тверь"));
    // Город57 sits in the middle of the batch, at record 58 behind Тула, so entries added before
    // the lookup tables grew must survive the growth.
    QVERIFY(t->locate(u"CITY", QStringLiteral("город57"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("Город57"));
}

// A loader's columns make the same table as its records appended one by one: values, the filter,
// the current record, and lookups whose indexes were built before the columns came.
void TestMemTable::columnsAppendAsRecordsDo_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::newRow("into an empty table") << QStringList{};
    QTest::newRow("after records already looked up") << QStringList{QStringLiteral("Тула"), QStringLiteral("Тверь")};
}

void TestMemTable::columnsAppendAsRecordsDo()
{
    QFETCH(QStringList, before);
    // The middle name is empty and Тамбов is already used, so the columns must carry both a blank
    // value and a record that the filter hides from the start.
    const QStringList names{QStringLiteral("Тамбов"), QString(), QStringLiteral("Томск")};
    const QList<int> used{1, 0, 0};
    auto oneByOne = cityTable(before);
    auto byColumns = cityTable(before);
    // Both tables get the same filter and the same two lookups before any new record. With Тула
    // and Тверь present, this leaves Тула current in each and has both kinds of lookup answered
    // before the columns arrive.
    for (auto* t : {oneByOne.get(), byColumns.get()}) {
        t->setFilterText(QStringLiteral("USED<=0"));
        t->setFiltered(true);
        t->locate(u"CITY", QStringLiteral("тула"), Opt::CaseInsensitive);
        t->locate(u"CITY", QStringLiteral("т"), Opts(Opt::CaseInsensitive) | Opt::PartialKey);
    }
    for (int i = 0; i < names.size(); ++i)
        addCity(*oneByOne, names[i], used[i], 10 + i);
    std::vector<QString> cities(names.begin(), names.end());
    std::vector<qint32> usedColumn(used.begin(), used.end());
    std::vector<qint32> codes{10, 11, 12};
    MemTable& t = *byColumns;
    // Each column is a field index with its values, texts in the first list and numbers in the
    // second. All three vectors hold one value per new record; NPP and NOTE are not given and must
    // read the same as in the table filled one by one.
    t.appendColumns({{t.fieldIndex(u"CITY"), cities}}, {{t.fieldIndex(u"USED"), usedColumn}, {t.fieldIndex(u"CODECOUNTY"), codes}});

    QCOMPARE(t.totalRecordCount(), oneByOne->totalRecordCount());
    // The loop runs to totalRecordCount(), not recordCount(), so the hidden Тамбов is compared
    // too.
    for (int row = 0; row < t.totalRecordCount(); ++row)
        for (int f = 0; f < t.fieldCount(); ++f)
            QCOMPARE(t.valueAt(row, f), oneByOne->valueAt(row, f));
    QCOMPARE(current(t), current(*oneByOne));
    QCOMPARE(walk(t), walk(*oneByOne));
    QVERIFY(t.locate(u"CITY", QStringLiteral("ТОМСК"), Opt::CaseInsensitive));
    QVERIFY(!t.locate(u"CITY", QStringLiteral("тамбов"), Opt::CaseInsensitive));   // used: hidden
    t.setFiltered(false);
    // With the filter off, the prefix lookup must reach the record that was hidden when it came
    // in.
    QVERIFY(t.locate(u"CITY", QStringLiteral("там"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(current(t), QStringLiteral("Тамбов"));
}

// An index built by a loader over its names answers as the table's own would, and goes on with
// the records appended after it.
void TestMemTable::adoptedIndexServesEveryLookup()
{
    std::vector<QString> names;
    auto index = std::make_unique<ExactIndex>();
    index->reserve(4);
    // This is a loader's way to drop repeated names: look the name up in the index and add it only
    // on a miss. Орёл and Ростов-на-Дону are kept as 0 and 1, and the third name is the same city
    // as Орёл, so two remain.
    for (const QString& name : {QStringLiteral("Орёл"), QStringLiteral("Ростов-на-Дону"), QStringLiteral("орел")}) {
        const quint32 hash = ExactIndex::TextHash(name);
        // The index is given the names on each search to compare the texts themselves, since it is
        // fed only hashes. The last argument accepts every position, so no match is passed over.
        if (index->findText(names, name, hash, TextMatch::SameCity, [](int) { return true; }) >= 0)
            continue;
        // A name and its hash must be added together, because the hash at a given position stands
        // for the name at that position in the vector.
        names.push_back(name);
        index->appendHashed(hash);
    }
    QCOMPARE(names.size(), size_t(2));
    auto t = cityTable();
    const int city = t->fieldIndex(u"CITY");
    t->appendColumns({{city, names}}, {});
    // The index is handed over after its names are in the table. The table was empty before, so
    // position i in the index is record i; with earlier records present the two would not line up.
    t->adoptExactIndex(city, std::move(index));

    QVERIFY(t->contains(city, QStringLiteral("ОРЕЛ"), Opt::FoldedName));
    QVERIFY(t->locate(city, QStringLiteral("ростов на дону"), Opt::FoldedName));
    QCOMPARE(current(*t), QStringLiteral("Ростов-на-Дону"));
    // appendUniqueName() gives -1 and adds nothing when the same city is there already, here as
    // Орёл. Otherwise it gives the number of the new record: Тула becomes 2, after 0 and 1.
    QCOMPARE(t->appendUniqueName(city, QStringLiteral("ОРЁЛ")), -1);
    QCOMPARE(t->appendUniqueName(city, QStringLiteral("Тула")), 2);
    addCity(*t, QStringLiteral("Тверь"));
    QVERIFY(t->locate(city, QStringLiteral("тверь"), Opt::CaseInsensitive));
    // Leaving out record -1 leaves out none, so Тула is found at 2, a record that came after the
    // index was adopted.
    QCOMPARE(t->findOther(city, QStringLiteral("тула"), Opt::CaseInsensitive, -1), 2);
}

void TestMemTable::filterHidesUsedRecords_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("design time") << QStringLiteral("USED<=0");
    QTest::newRow("set at Start") << QStringLiteral("(USED<=0)");
    QTest::newRow("other case, spaces") << QStringLiteral(" ( used <= 0 ) ");
}

void TestMemTable::filterHidesUsedRecords()
{
    QFETCH(QString, filter);
    auto t = cityTable();
    addCity(*t, QStringLiteral("Тула"), 0);
    addCity(*t, QStringLiteral("Орёл"), 1);
    // The filter compares numbers and does not treat Used as a yes or no: -1 satisfies USED<=0 and
    // stays visible, while 1 and 2 are hidden.
    addCity(*t, QStringLiteral("Курск"), -1);
    addCity(*t, QStringLiteral("Тверь"), 2);
    addCity(*t, QStringLiteral("Омск"), 0);

    QVERIFY(t->setFilterText(filter));
    // The text comes back just as it was given, with its spaces, brackets and case.
    QCOMPARE(t->filterText(), filter);
    QVERIFY(!t->isFiltered());   // setting the text does not switch it on
    QCOMPARE(walk(*t), (QStringList{"Тула", "Орёл", "Курск", "Тверь", "Омск"}));

    t->setFiltered(true);
    QCOMPARE(walk(*t), (QStringList{"Тула", "Курск", "Омск"}));
    // recordCount() counts what the filter lets through, totalRecordCount() every record.
    QCOMPARE(t->recordCount(), 3);
    QCOMPARE(t->totalRecordCount(), 5);

    t->setFiltered(false);
    QCOMPARE(walk(*t), (QStringList{"Тула", "Орёл", "Курск", "Тверь", "Омск"}));
    QCOMPARE(t->recordCount(), 5);
}

void TestMemTable::filterTextThatCannotBeParsedIsRefused()
{
    auto t = cityTable();
    QVERIFY(t->setFilterText(QStringLiteral("USED<=0")));
    // Three kinds of text are refused: one with no number after the operator, one with an unknown
    // field, and one on a text field.
    QVERIFY(!t->setFilterText(QStringLiteral("USED<=")));
    QVERIFY(!t->setFilterText(QStringLiteral("NOSUCH<=0")));
    QVERIFY(!t->setFilterText(QStringLiteral("CITY<=0")));   // not a number field
    QCOMPARE(t->filterText(), QStringLiteral("USED<=0"));   // the last good one stays
}

void TestMemTable::postingUsedLeavesTheVisibleRecords()
{
    auto t = cityTable({QStringLiteral("Тула"), QStringLiteral("Орёл"), QStringLiteral("Курск")});
    t->setFilterText(QStringLiteral("USED<=0"));
    t->setFiltered(true);
    QVERIFY(t->locate(u"CITY", QStringLiteral("Орёл"), {}));
    t->edit();
    t->setValue(u"USED", 1);
    QCOMPARE(walk(*t), (QStringList{"Тула", "Курск"}));   // walking posts the edit first

    // Тула is the first record, so once it is posted as used, the next walk has to begin past it,
    // at Курск.
    QVERIFY(t->locate(u"CITY", QStringLiteral("Тула"), {}));
    t->edit();
    t->setValue(u"USED", 1);
    t->post();
    QCOMPARE(walk(*t), QStringList{"Курск"});
    QCOMPARE(t->recordCount(), 1);
}

void TestMemTable::locate_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("found");   // empty: no match

    // The options travel through an int column, and locate() turns them back with Opts::fromInt();
    // 0 means the whole value in the same case.
    const int ci = Opt::CaseInsensitive;
    const int partial = Opt::PartialKey;
    QTest::newRow("exact, same case") << QStringLiteral("Москва") << 0 << QStringLiteral("Москва");
    QTest::newRow("exact, other case") << QStringLiteral("москва") << 0 << QString();
    QTest::newRow("ci, lower") << QStringLiteral("москва") << ci << QStringLiteral("Москва");
    QTest::newRow("ci, upper") << QStringLiteral("МОСКВА") << ci << QStringLiteral("Москва");
    QTest::newRow("ci, mixed") << QStringLiteral("мОсКвА") << ci << QStringLiteral("Москва");
    QTest::newRow("ci, yo upper") << QStringLiteral("ЁЛКИНО") << ci << QStringLiteral("Ёлкино");
    QTest::newRow("ci, yo lower") << QStringLiteral("ёлкино") << ci << QStringLiteral("Ёлкино");
    // Ignoring case does not join е and ё; only the FoldedName option does that.
    QTest::newRow("ci, ye is not yo") << QStringLiteral("елкино") << ci << QString();
    QTest::newRow("ci, Latin") << QStringLiteral("mainz") << ci << QStringLiteral("Mainz");
    QTest::newRow("whole value needed") << QStringLiteral("моск") << ci << QString();
    QTest::newRow("trailing space differs") << QStringLiteral("Москва ") << ci << QString();
    // Кострома is record 0 and Калуга record 4, so the first in the table wins, not the first in
    // the alphabet.
    QTest::newRow("partial, first in record order") << QStringLiteral("к") << (ci | partial)
                                                    << QStringLiteral("Кострома");
    QTest::newRow("partial, upper key") << QStringLiteral("КА") << (ci | partial) << QStringLiteral("Калуга");
    QTest::newRow("partial, whole name") << QStringLiteral("калуга") << (ci | partial) << QStringLiteral("Калуга");
    QTest::newRow("partial, key longer than name") << QStringLiteral("калугаа") << (ci | partial) << QString();
    QTest::newRow("partial, ye") << QStringLiteral("е") << (ci | partial) << QStringLiteral("Елец");
    QTest::newRow("partial, yo") << QStringLiteral("ё") << (ci | partial) << QStringLiteral("Ёлкино");
    QTest::newRow("partial, two words") << QStringLiteral("нижний н") << (ci | partial)
                                        << QStringLiteral("Нижний Новгород");
    // An empty prefix fits any name, so it gives the first record.
    QTest::newRow("partial, empty key") << QString() << (ci | partial) << QStringLiteral("Кострома");
    QTest::newRow("partial, no letter") << QStringLiteral("щ") << (ci | partial) << QString();
    // A small «к» in the same case passes over Кострома and Калуга and stops only at калуга, the
    // last record.
    QTest::newRow("partial, case-sensitive") << QStringLiteral("к") << partial << QStringLiteral("калуга");
    QTest::newRow("partial, case-sensitive miss") << QStringLiteral("кО") << partial << QString();
    QTest::newRow("partial, case-sensitive hit") << QStringLiteral("Ка") << partial << QStringLiteral("Калуга");
}

void TestMemTable::locate()
{
    QFETCH(QString, key);
    QFETCH(int, options);
    QFETCH(QString, found);
    auto t = cityTable({QStringLiteral("Кострома"), QStringLiteral("Москва"), QStringLiteral("Ёлкино"),
                        QStringLiteral("Елец"), QStringLiteral("Калуга"), QStringLiteral("Mainz"),
                        QStringLiteral("Нижний Новгород"), QStringLiteral("калуга")});
    // Record 5 is Mainz. Starting there shows that the search covers the records before the
    // current one, and that a miss leaves the current record where it was.
    QVERIFY(t->setRecNo(5));
    const QString before = current(*t);
    const bool ok = t->locate(u"CITY", key, Opts::fromInt(options));
    QCOMPARE(ok, !found.isEmpty());
    QCOMPARE(current(*t), found.isEmpty() ? before : found);
}

void TestMemTable::locateSkipsHiddenRecords()
{
    auto t = cityTable();
    // Two records equal ignoring case, the earlier one used. A lookup that stopped at its first
    // match would report a miss here; it must go on to the free КУРСК.
    addCity(*t, QStringLiteral("Курск"), 1);
    addCity(*t, QStringLiteral("КУРСК"), 0);
    addCity(*t, QStringLiteral("Кострома"), 0);
    t->setFilterText(QStringLiteral("USED<=0"));
    t->setFiltered(true);
    QVERIFY(t->locate(u"CITY", QStringLiteral("курск"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("КУРСК"));
    QVERIFY(t->locate(u"CITY", QStringLiteral("к"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(current(*t), QStringLiteral("КУРСК"));

    // With the filter off, the earlier record counts again, and both lookups return to it.
    t->setFiltered(false);
    QVERIFY(t->locate(u"CITY", QStringLiteral("курск"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("Курск"));
    QVERIFY(t->locate(u"CITY", QStringLiteral("к"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(current(*t), QStringLiteral("Курск"));
}

void TestMemTable::usedCityIsFoundOnlyWithFilterOff()
{
    auto t = cityTable({QStringLiteral("Тула"), QStringLiteral("Тверь")});
    t->setFilterText(QStringLiteral("(USED<=0)"));
    t->setFiltered(true);
    QVERIFY(t->locate(u"CITY", QStringLiteral("ТВЕРЬ"), Opt::CaseInsensitive));
    t->edit();
    t->setValue(u"USED", 1);
    t->post();
    // Posting the flag must be enough to hide the city from a whole-name lookup, a prefix lookup
    // and contains() alike.
    QVERIFY(!t->locate(u"CITY", QStringLiteral("ТВЕРЬ"), Opt::CaseInsensitive));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("тв"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    // contains() without options ignores case: the same call finds Тверь once the filter is off.
    QVERIFY(!t->contains(t->fieldIndex(u"CITY"), QStringLiteral("тверь")));
    t->setFiltered(false);
    QVERIFY(t->locate(u"CITY", QStringLiteral("ТВЕРЬ"), Opt::CaseInsensitive));
    QCOMPARE(t->intValue(u"USED"), 1);
    QVERIFY(t->contains(t->fieldIndex(u"CITY"), QStringLiteral("тверь")));
    // The filter text outlives switching the filter off, so switching it on again hides the city
    // without setting the text anew.
    t->setFiltered(true);
    QVERIFY(!t->locate(u"CITY", QStringLiteral("Тверь"), {}));
}

// The program's move skips used cities of a letter quickly; that skip must not outlive a city
// freed while the filter was off (the trust path switches it off and on around every move).
void TestMemTable::cityFreedWhileFilterOffIsFoundAgain()
{
    auto t = cityTable({QStringLiteral("Тула"), QStringLiteral("Тверь"), QStringLiteral("Томск")});
    t->setFilterText(QStringLiteral("(USED<=0)"));
    t->setFiltered(true);
    const auto programMove = [&t] {
        if (!t->locate(u"CITY", QStringLiteral("т"), Opts(Opt::CaseInsensitive) | Opt::PartialKey))
            return QString();
        const QString name = current(*t);
        t->edit();
        t->setValue(u"USED", 1);
        t->post();
        return name;
    };
    QCOMPARE(programMove(), QStringLiteral("Тула"));
    QCOMPARE(programMove(), QStringLiteral("Тверь"));

    // Two moves have used Тула and Тверь, so a skip for this letter would by now stand at Томск.
    // Тула, the first record, is freed behind it and must be offered before Томск; Тверь stays
    // used and is passed over.
    t->setFiltered(false);
    QVERIFY(t->locate(u"CITY", QStringLiteral("тула"), Opt::CaseInsensitive));
    t->edit();
    t->setValue(u"USED", 0);
    t->post();
    t->setFiltered(true);
    QCOMPARE(programMove(), QStringLiteral("Тула"));
    QCOMPARE(programMove(), QStringLiteral("Томск"));
    QCOMPARE(programMove(), QString());

    // Switching the filter off and on with nothing freed keeps every used city out.
    t->setFiltered(false);
    t->setFiltered(true);
    QCOMPARE(programMove(), QString());
}

void TestMemTable::failedLocateKeepsCurrentRecord()
{
    auto t = cityTable({QStringLiteral("Тула"), QStringLiteral("Орёл"), QStringLiteral("Курск")});
    QVERIFY(t->locate(u"CITY", QStringLiteral("Орёл"), {}));
    // Three kinds of miss follow: a whole name, a prefix, and a field that does not exist. None
    // may move the current record.
    QVERIFY(!t->locate(u"CITY", QStringLiteral("Омск"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("Орёл"));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("я"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(current(*t), QStringLiteral("Орёл"));
    QVERIFY(!t->locate(u"NOSUCH", QStringLiteral("Тула"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("Орёл"));
}

void TestMemTable::locateInEmptyTableFails()
{
    auto t = cityTable();
    // An empty prefix fits any name, yet without a record there is nothing to find.
    QVERIFY(!t->locate(u"CITY", QString(), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("к"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QVERIFY(!t->locate(u"CITY", QString(), Opt::CaseInsensitive));
    // An integer never written reads as 0, so a search for 0 is the one most likely to match a
    // record that is not there.
    QVERIFY(!t->locate(u"CodeCounty", 0, {}));
    QVERIFY(!t->hasCurrent());

    // Emptied, not just new.
    addCity(*t, QStringLiteral("Тула"));
    // The lookup succeeds first, so that emptying the table has an earlier answer to make void.
    QVERIFY(t->locate(u"CITY", QStringLiteral("т"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    t->emptyTable();
    QVERIFY(!t->locate(u"CITY", QStringLiteral("т"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("тула"), Opt::CaseInsensitive));
}

void TestMemTable::locateIntegerField()
{
    auto t = cityTable();
    addCity(*t, QStringLiteral("Минск"), 0, 112);
    addCity(*t, QStringLiteral("Тула"), 0, 643);
    addCity(*t, QStringLiteral("Брест"), 0, 112);
    addCity(*t, QStringLiteral("Ниоткуда"), 0, -1);
    // Минск and Брест share code 112, and the first of them in the table is the answer.
    QVERIFY(t->locate(u"CodeCounty", 112, {}));
    QCOMPARE(current(*t), QStringLiteral("Минск"));
    QVERIFY(t->locate(u"CodeCounty", 643, {}));
    QCOMPARE(current(*t), QStringLiteral("Тула"));
    // -1 is an ordinary value to look for, not a sign for "none".
    QVERIFY(t->locate(u"CodeCounty", -1, {}));
    QCOMPARE(current(*t), QStringLiteral("Ниоткуда"));
    // Every record was given a code other than 0, so 0 must miss here and leave Ниоткуда current.
    QVERIFY(!t->locate(u"CodeCounty", 0, {}));
    QCOMPARE(current(*t), QStringLiteral("Ниоткуда"));
}

void TestMemTable::locateSeesRenamedRecord()
{
    auto t = cityTable({QStringLiteral("Калинин"), QStringLiteral("Тула")});
    // Both lookups succeed before the rename, so a whole-name and a prefix answer exist that it
    // must make void. They also make Калинин the current record for edit().
    QVERIFY(t->locate(u"CITY", QStringLiteral("калинин"), Opt::CaseInsensitive));
    QVERIFY(t->locate(u"CITY", QStringLiteral("к"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    t->edit();
    t->setValue(u"CITY", QStringLiteral("Тверь"));
    t->post();
    // The old name must be gone for whole names and prefixes, and the new one must be found by
    // both.
    QVERIFY(!t->locate(u"CITY", QStringLiteral("калинин"), Opt::CaseInsensitive));
    QVERIFY(!t->locate(u"CITY", QStringLiteral("к"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QVERIFY(t->locate(u"CITY", QStringLiteral("ТВЕРЬ"), Opt::CaseInsensitive));
    QVERIFY(t->locate(u"CITY", QStringLiteral("тв"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(current(*t), QStringLiteral("Тверь"));
}

void TestMemTable::lookupAgreesWithQtComparison()
{
    // Every letter of the scripts the lists use, and their neighbours: a lookup ignoring case
    // finds a name exactly when Qt's case-insensitive comparison calls the two equal.
    QStringList letters;
    // The range runs up to U+05FF, and isLetter() drops signs and digits.
    for (char32_t c = 0x20; c < 0x600; ++c) {
        if (QChar(c).isLetter()) {
            // Each letter is tried both at the start of a name and inside one, so prefix searches
            // meet it in either place.
            letters << QChar(c) + QStringLiteral("б");               // the letter leads
            letters << QStringLiteral("а") + QChar(c) + QStringLiteral("б");
        }
    }
    auto t = cityTable(letters);
    for (const QString& name : std::as_const(letters)) {
        // Changing case can change more than one letter, even the length: ß becomes SS in upper
        // case. The expected record is therefore computed for each key and not assumed to be the
        // name the key was made from.
        for (const QString& key : {name.toUpper(), name.toLower(), name.toCaseFolded()}) {
            // The plain walk gives the first equal record. Several names can be equal ignoring
            // case, such as those for A and a, and the lookup must choose the same one.
            int expected = -1;
            for (qsizetype i = 0; i < letters.size() && expected < 0; ++i)
                if (SameTextIgnoringCase(letters[i], key))
                    expected = int(i);
            const bool found = t->locate(u"CITY", key, Opt::CaseInsensitive);
            // Thousands of keys run inside one test, so a failure prints the key it stopped at.
            QVERIFY2(found == (expected >= 0), qPrintable(key));
            if (found)
                QCOMPARE(t->recNo(), expected);
            // Two characters are the whole of a name that the letter leads, or the «а» and the
            // letter of a longer one. The walk cuts each name to the prefix's length before
            // comparing.
            const QString prefix = key.left(2);
            int expectedPrefix = -1;
            for (qsizetype i = 0; i < letters.size() && expectedPrefix < 0; ++i)
                if (SameTextIgnoringCase(QStringView(letters[i]).left(prefix.size()), prefix))
                    expectedPrefix = int(i);
            const bool foundPrefix = t->locate(u"CITY", prefix, Opts(Opt::CaseInsensitive) | Opt::PartialKey);
            QVERIFY2(foundPrefix == (expectedPrefix >= 0), qPrintable(prefix));
            if (foundPrefix)
                QCOMPARE(t->recNo(), expectedPrefix);
        }
    }
}

void TestMemTable::locateFoldedName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("used");    // a city hidden by the filter first; empty: none
    QTest::addColumn<QString>("found");   // empty: no match

    QTest::newRow("same spelling") << "Кострома" << false << "" << "Кострома";
    QTest::newRow("case") << "КОСТРОМА" << false << "" << "Кострома";
    QTest::newRow("ye for yo") << "Щелково" << false << "" << "Щёлково";
    QTest::newRow("yo for ye") << "ЁЛЕЦ" << false << "" << "Елец";
    QTest::newRow("space for hyphen") << "ростов на дону" << false << "" << "Ростов-на-Дону";
    // Folding treats a hyphen and a space as the same separator, in either direction.
    QTest::newRow("hyphen for space") << "Пунта-Аренас" << false << "" << "Пунта Аренас";
    QTest::newRow("runs of separators") << "Ростов -- на  Дону" << false << "" << "Ростов-на-Дону";
    // In a whole-name search separators at the ends are dropped, whereas in a prefix search a
    // trailing one counts, as the rows further down show.
    QTest::newRow("separators at the ends") << " Кострома-" << false << "" << "Кострома";
    // Folding shortens a run of separators to one but does not remove it, so a name written as one
    // word is another name.
    QTest::newRow("separator is not nothing") << "Ростовнадону" << false << "" << "";
    QTest::newRow("whole name needed") << "Костром" << false << "" << "";
    QTest::newRow("other letter") << "Орал" << false << "" << "";
    // Орёл stands before Орел: a name equal ignoring case wins over an earlier folded one.
    QTest::newRow("exact beats folded") << "орел" << false << "" << "Орел";
    QTest::newRow("exact beats folded, yo") << "ОРЁЛ" << false << "" << "Орёл";
    // The trailing space makes the key equal to neither name ignoring case. Both match only when
    // folded, so the earlier record, Орёл at 3, wins over Орел at 7.
    QTest::newRow("folded: first in record order") << "Орел " << false << "" << "Орёл";
    QTest::newRow("exact one hidden: the folded one") << "орел" << false << "Орел" << "Орёл";
    QTest::newRow("hidden is not found") << "Щелково" << false << "Щёлково" << "";

    // A prefix search gives no preference to the exact spelling: Ёлкино at record 1 comes before
    // Елец at 2.
    QTest::newRow("prefix, ye finds yo first") << "е" << true << "" << "Ёлкино";
    QTest::newRow("prefix, ye for yo") << "Щелк" << true << "" << "Щёлково";
    QTest::newRow("prefix, space for hyphen") << "ростов на" << true << "" << "Ростов-на-Дону";
    QTest::newRow("prefix, trailing space asks for a separator") << "Ростов " << true << "" << "Ростов-на-Дону";
    QTest::newRow("prefix, trailing hyphen too") << "пунта-" << true << "" << "Пунта Аренас";
    // The trailing space asks for a separator after the name, and Кострома has nothing there.
    QTest::newRow("prefix, whole name and a separator") << "Кострома " << true << "" << "";
    QTest::newRow("prefix, hidden skipped") << "щ" << true << "Щёлково" << "Щучье";
    QTest::newRow("prefix, none") << "ж" << true << "" << "";
}

void TestMemTable::locateFoldedName()
{
    QFETCH(QString, key);
    QFETCH(bool, partial);
    QFETCH(QString, used);
    QFETCH(QString, found);
    auto t = cityTable({QStringLiteral("Кострома"), QStringLiteral("Ёлкино"), QStringLiteral("Елец"),
                        QStringLiteral("Орёл"), QStringLiteral("Щёлково"), QStringLiteral("Ростов-на-Дону"),
                        QStringLiteral("Пунта Аренас"), QStringLiteral("Орел"), QStringLiteral("Щучье")});
    QVERIFY(t->setFilterText(QStringLiteral("USED<=0")));
    if (!used.isEmpty())
        setUsed(*t, used, 1);
    t->setFiltered(true);
    // The first record, Кострома, is not hidden in any row, so it is the current record that a
    // miss must leave in place.
    t->first();
    const Opts options = partial ? Opts(Opt::FoldedName) | Opt::PartialKey : Opts(Opt::FoldedName);
    QCOMPARE(t->locate(u"CITY", key, options), !found.isEmpty());
    QCOMPARE(current(*t), found.isEmpty() ? QStringLiteral("Кострома") : found);
    // contains() must agree with locate() on whole names, the hidden ones included.
    if (!partial)
        QCOMPARE(t->contains(t->fieldIndex(u"CITY"), key, Opt::FoldedName), !found.isEmpty());
}

// The index keyed by the folded form finds what a walk comparing every record finds: a name
// equal ignoring case first, else the first the same city, and nothing else.
void TestMemTable::foldedLookupAgreesWithSameCityName()
{
    QStringList names;
    const QStringList stems = {QStringLiteral("Орёл"), QStringLiteral("Ёлки-Палки"), QStringLiteral("Санта Клара"),
                               QStringLiteral("Нью-Йорк"), QStringLiteral("Mont-Saint-Michel")};
    for (const QString& stem : stems) {
        // Each stem gives five names. A replacement that finds nothing to replace repeats the
        // stem, as «Санта Клара» does with ё, so the list holds true duplicates and the lookup
        // must give the first. The form ending in «ск» is a different city and must not be mixed
        // up with the rest.
        names << stem;
        names << QString(stem).replace(u'ё', u'е').replace(u'Ё', u'Е');
        names << QString(stem).replace(u'-', u' ').toUpper();
        names << QString(stem).replace(u' ', u'-');
        names << stem + QStringLiteral("ск");
    }
    auto t = cityTable(names);
    QStringList keys = names;
    // More spellings join the names themselves: lower case, е turned into ё, a hyphen at the end
    // and two in front. Some match a name only when folded and some match none; the walk below
    // decides which.
    for (const QString& name : std::as_const(names))
        keys << name.toLower() << QString(name).replace(u'е', u'ё') << name + u'-' << QStringLiteral("--") + name;
    for (const QString& key : std::as_const(keys)) {
        int expected = -1;
        // The first pass looks for equality ignoring case; the second runs only if that found
        // nothing. The key «орел» gives record 1, Орел, although Орёл at 0 is the same city, while
        // «Орел-» equals no name and so falls to record 0.
        for (qsizetype i = 0; i < names.size() && expected < 0; ++i)
            if (SameTextIgnoringCase(names[i], key))
                expected = int(i);
        for (qsizetype i = 0; i < names.size() && expected < 0; ++i)
            if (SameCityName(names[i], key))
                expected = int(i);
        const bool found = t->locate(u"CITY", key, Opt::FoldedName);
        QVERIFY2(found == (expected >= 0), qPrintable(key));
        if (found)
            QCOMPARE(t->recNo(), expected);
    }
}

// The lists window's check for a name twice: every record counts, used ones too, but the record
// being renamed does not.
void TestMemTable::findOtherLooksThroughTheFilter()
{
    auto t = cityTable({QStringLiteral("Москва"), QStringLiteral("Орёл"), QStringLiteral("Тула")});
    QVERIFY(t->setFilterText(QStringLiteral("USED<=0")));
    setUsed(*t, QStringLiteral("Орёл"), 1);
    t->setFiltered(true);
    QVERIFY(t->locate(u"CITY", QStringLiteral("Тула"), Opt::CaseInsensitive));
    const int city = t->fieldIndex(u"CITY");
    // The last argument is the record to leave out. Орёл is used and hidden by the filter, but it
    // still counts as taken when record 2 is to be renamed to it.
    QCOMPARE(t->findOther(city, QStringLiteral("орел"), Opt::FoldedName, 2), 1);
    // Leaving out record 1 removes the only match, so a city may be given another spelling of its
    // own name.
    QCOMPARE(t->findOther(city, QStringLiteral("орел"), Opt::FoldedName, 1), -1);
    QCOMPARE(t->findOther(city, QStringLiteral("ТУЛА"), Opt::FoldedName, 2), -1);
    QCOMPARE(t->findOther(city, QStringLiteral("ТУЛА"), Opt::FoldedName, 0), 2);
    // With -1 no record is left out; the result is -1 because Тверь is not in the table.
    QCOMPARE(t->findOther(city, QStringLiteral("Тверь"), Opt::FoldedName, -1), -1);
    // The check does not move the current record, so a rename can go on from where it was.
    QCOMPARE(current(*t), QStringLiteral("Тула"));
}

void TestMemTable::programMoveTakesFreeCitiesInInsertionOrder()
{
    auto t = cityTable({QStringLiteral("Казань"), QStringLiteral("Абакан"), QStringLiteral("Кострома"),
                        QStringLiteral("калуга"), QStringLiteral("Архангельск"), QStringLiteral("Курск")});
    t->setFilterText(QStringLiteral("USED<=0"));
    t->setFiltered(true);
    // The moves for К follow the record order, Казань 0, Кострома 2, калуга 3, Курск 5, and the
    // case of the letter or of the name plays no part.
    QCOMPARE(takeCity(*t, QStringLiteral("К")), QStringLiteral("Казань"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Кострома"));
    // Moves for another letter come in between, so whatever is remembered for К must not affect А,
    // nor the other way round.
    QCOMPARE(takeCity(*t, QStringLiteral("А")), QStringLiteral("Абакан"));
    QCOMPARE(takeCity(*t, QStringLiteral("К")), QStringLiteral("калуга"));
    QCOMPARE(takeCity(*t, QStringLiteral("К")), QStringLiteral("Курск"));
    QCOMPARE(takeCity(*t, QStringLiteral("К")), QString());
    QCOMPARE(takeCity(*t, QStringLiteral("а")), QStringLiteral("Архангельск"));
    QCOMPARE(takeCity(*t, QStringLiteral("а")), QString());
    // Four cities on К and two on А were all taken, so the filter lets nothing through.
    QCOMPARE(t->recordCount(), 0);
}

void TestMemTable::freedCitiesAreOfferedAgain()
{
    // The program's move must not keep skipping cities that were used once the used flags drop.
    auto t = cityTable({QStringLiteral("Казань"), QStringLiteral("Кострома"), QStringLiteral("Калуга"),
                        QStringLiteral("Курск")});
    t->setFilterText(QStringLiteral("USED<=0"));
    t->setFiltered(true);
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Казань"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Кострома"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Калуга"));

    // Freed one by one (as the lists window does it), with the filter off meanwhile.
    setUsed(*t, QStringLiteral("Кострома"), 0);
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Кострома"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Курск"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QString());

    // All freed while the filter stays on.
    t->fillField(t->fieldIndex(u"USED"), 0);
    QVERIFY(t->isFiltered());
    QCOMPARE(t->recordCount(), 4);
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Казань"));
    QCOMPARE(takeCity(*t, QStringLiteral("К")), QStringLiteral("Кострома"));

    // A new filter text starts afresh too.
    QVERIFY(t->setFilterText(QStringLiteral("(USED<=1)")));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Казань"));
    // Back under USED<=0, Казань and Кострома are hidden with their 1, and Калуга is the first
    // free city.
    QVERIFY(t->setFilterText(QStringLiteral("(USED<=0)")));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Калуга"));
}

void TestMemTable::cityAppendedAfterUsedOnesIsFound()
{
    auto t = cityTable({QStringLiteral("Казань"), QStringLiteral("Кострома")});
    t->setFilterText(QStringLiteral("USED<=0"));
    t->setFiltered(true);
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Казань"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Кострома"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QString());
    // The letter has just run out, so a remembered "nothing left" must give way to new records.
    // One comes through appendRecord(), the other through append() and post().
    addCity(*t, QStringLiteral("Клин"));
    t->append();
    // USED is not written for Кимры; it reads as 0 and so passes the filter.
    t->setValue(u"CITY", QStringLiteral("Кимры"));
    t->post();
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Клин"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QStringLiteral("Кимры"));
    QCOMPARE(takeCity(*t, QStringLiteral("к")), QString());
}

void TestMemTable::sortedTableKeepsOrderIgnoringCase()
{
    MemTable t;
    const int name = t.addField(textField(QStringLiteral("COUNTRY")));
    const int code = t.addField(intField(QStringLiteral("CODE")));
    // With a sort field set, each appended record goes to its place in the order instead of to the
    // end.
    t.setSortField(name);
    t.open();
    const QList<std::pair<QString, int>> rows = {{"Россия", 643}, {"австрия", 40}, {"Беларусь", 112},
                                                 {"Абхазия", 895}, {"бельгия", 56}, {"Албания", 8}};
    for (const auto& [n, c] : rows)
        t.appendRecord({{name, n}, {code, c}});
    QStringList order;
    for (t.first(); !t.eof(); t.next())
        order << t.stringValue(name);
    // Case is ignored: австрия stands between Абхазия and Албания, where a comparison by character
    // codes would put the small letters after all the capitals.
    QCOMPARE(order, (QStringList{"Абхазия", "австрия", "Албания", "Беларусь", "бельгия", "Россия"}));

    // Lookups answer by the sorted position.
    QVERIFY(t.locate(code, 112, {}));
    QCOMPARE(t.stringValue(name), QStringLiteral("Беларусь"));
    QVERIFY(t.locate(u"COUNTRY", QStringLiteral("АВСТРИЯ"), Opt::CaseInsensitive));
    QCOMPARE(t.intValue(code), 40);
    QVERIFY(t.locate(u"COUNTRY", QStringLiteral("б"), Opts(Opt::CaseInsensitive) | Opt::PartialKey));
    QCOMPARE(t.stringValue(name), QStringLiteral("Беларусь"));

    // A record appended later takes its place.
    t.appendRecord({{name, QStringLiteral("Армения")}, {code, 51}});
    order.clear();
    for (t.first(); !t.eof(); t.next())
        order << t.stringValue(name);
    QCOMPARE(order, (QStringList{"Абхазия", "австрия", "Албания", "Армения", "Беларусь", "бельгия", "Россия"}));
}

void TestMemTable::sortedTableReordersAnEditedRecord()
{
    MemTable t;
    const int name = t.addField(textField(QStringLiteral("COUNTRY")));
    t.setSortField(name);
    t.open();
    for (const char16_t* n : {u"Венгрия", u"Болгария", u"Австрия"})
        t.appendRecord({{name, QString::fromUtf16(n)}});
    // Sorted, the records are Австрия 0, Болгария 1, Венгрия 2. Renaming the first to Чехия moves
    // it to 2 on post() and shifts the other two up.
    QVERIFY(t.locate(name, QStringLiteral("Австрия"), {}));
    t.edit();
    t.setValue(name, QStringLiteral("Чехия"));
    t.post();
    QCOMPARE(t.stringValue(name), QStringLiteral("Чехия"));   // the current record follows it
    QStringList order;
    for (t.first(); !t.eof(); t.next())
        order << t.stringValue(name);
    QCOMPARE(order, (QStringList{"Болгария", "Венгрия", "Чехия"}));
    QVERIFY(t.locate(name, QStringLiteral("чехия"), Opt::CaseInsensitive));
    // recNo() gives the place after the move, so the lookup must have followed the reordering.
    QCOMPARE(t.recNo(), 2);
}

void TestMemTable::sortIgnoringCase()
{
    QStringList items{"Москва", "абакан", "Берлин", "берн", "Бор", "Борисов", "АБАКАН", "тула"};
    // The sort is stable, so абакан stays before АБАКАН as in the input; Бор comes before Борисов,
    // being its beginning.
    SortIgnoringCase(items);
    // Equal items ignoring case keep their order.
    QCOMPARE(items, (QStringList{"абакан", "АБАКАН", "Берлин", "берн", "Бор", "Борисов", "Москва", "тула"}));
}

// A field that no record has written yet holds no storage; writing it later, inserting, deleting,
// sorting and looking up must still see an empty value (or 0) in every other record.
void TestMemTable::fieldWrittenLateKeepsEveryRecord()
{
    auto t = cityTable({QStringLiteral("Тула"), QStringLiteral("Орёл"), QStringLiteral("Тверь")});
    const int note = t->fieldIndex(u"NOTE");
    const int npp = t->fieldIndex(u"NPP");
    // Nothing has been written to NOTE or NPP yet. A text search must miss, while a search for 0
    // matches the first record.
    QVERIFY(!t->locate(note, QStringLiteral("x"), Opt::CaseInsensitive));
    QVERIFY(t->locate(npp, 0, {}));   // every record holds 0 in a field never written
    QCOMPARE(current(*t), QStringLiteral("Тула"));
    QVERIFY(!t->locate(npp, 5, {}));

    QVERIFY(t->locate(u"CITY", QStringLiteral("Орёл"), {}));
    t->edit();
    t->setValue(note, QStringLiteral("на Оке"));
    t->setValue(npp, 7);
    t->post();
    // Орёл is current after its post, so the blank record takes number 1 and Орёл moves to 2. The
    // note and the 7 must move along with it and not stay at the old number.
    t->insert();   // a blank record before Орёл
    t->setValue(u"CITY", QStringLiteral("Калуга"));
    t->post();
    t->appendRecord({{t->fieldIndex(u"CITY"), QStringLiteral("Псков")}});

    QStringList rows;
    // Each row becomes one string, so a value that slipped to a neighbouring record shows in the
    // comparison.
    for (int r = 0; r < t->totalRecordCount(); ++r)
        rows << t->valueAt(r, t->fieldIndex(u"CITY")).toString() + u'|' + t->valueAt(r, note).toString() + u'|'
                    + QString::number(t->valueAt(r, npp).toInt());
    QCOMPARE(rows, (QStringList{"Тула||0", "Калуга||0", "Орёл|на Оке|7", "Тверь||0", "Псков||0"}));
    QVERIFY(t->locate(note, QStringLiteral("НА ОКЕ"), Opt::CaseInsensitive));
    QCOMPARE(current(*t), QStringLiteral("Орёл"));
    QVERIFY(t->locate(npp, 7, {}));
    QCOMPARE(current(*t), QStringLiteral("Орёл"));

    // Deleting the only record that wrote the field leaves the others as they were.
    t->deleteRecord();
    QVERIFY(!t->locate(npp, 7, {}));
    QCOMPARE(walk(*t), (QStringList{"Тула", "Калуга", "Тверь", "Псков"}));

    // A filter on a field nobody wrote sees 0 everywhere; a sort by one orders what it holds.
    QVERIFY(t->setFilterText(QStringLiteral("NPP=0")));
    t->setFiltered(true);
    QCOMPARE(t->recordCount(), 4);
    // A new filter text takes effect at once while the filter is on: the count goes from 4 to 0.
    QVERIFY(t->setFilterText(QStringLiteral("NPP<>0")));
    QCOMPARE(t->recordCount(), 0);
    t->setFiltered(false);
    t->setSortField(note);
    QCOMPARE(walk(*t), (QStringList{"Тула", "Калуга", "Тверь", "Псков"}));   // all empty: order kept
    // Setting a sort field on a table that already holds records reorders them at once.
    t->setSortField(t->fieldIndex(u"CITY"));
    QCOMPARE(walk(*t), (QStringList{"Калуга", "Псков", "Тверь", "Тула"}));
}

// Q_OBJECT in a .cpp file needs the moc output included after the class, as below; without it the
// class's meta-object would be undefined at link time.
QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
