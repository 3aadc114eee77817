#pragma once
// CityLists: the game's geography for the whole run. The three record tables (countries, cities
// and the city index), the facts of the bundled cities, the free cities by letter, and the list
// files beside the program that fill them and store what the player teaches.

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class CityAliases;
class CityFacts;
struct ListedCity;
class MemTable;
class ReplyChooser;
enum class Opponent : int;

class CityLists : public QObject {
    Q_OBJECT
public:
    explicit CityLists(QObject* parent = nullptr);
    ~CityLists() override;

    // The tables (created closed; Open opens all three).
    MemTable* MemTableEh_C = nullptr;    // countries, in COUNTRY order
    MemTable* MemTableEh_T = nullptr;    // cities, in insertion order, filter "USED<=0"
    MemTable* MemTableEh_T0 = nullptr;   // the city index: one record per known city name
    void Open();
    bool isOpen() const;

    // List files beside the executable (ProgramDir), or the player's copies in the user's data
    // folder where the program's folder is read-only (ListLocation). Each returns the number of
    // lines in the file, 0 when nothing was read; a failure to read or write leaves its reason in
    // lastError(). A save keeps the cities another window of the game wrote meanwhile.
    int LoadCountries();
    int LoadCities();
    int SaveCities();                    // -1 when the file could not be written
    QString lastError() const { return m_lastError; }

    // Population and coordinates of the bundled cities, from CityFacts.txt (never written). A
    // missing file leaves the table empty without an error; an unreadable one sets lastError().
    // The file is read here; it is decoded and its lines become facts when the table is first
    // asked (CityFacts), since nothing needs them before the first move and they cost as much as
    // the city list. Returns the number of lines read.
    int LoadFacts();
    // Starts reading the city list and the facts file on another thread, so that the next
    // LoadCities and LoadFacts take what was read instead of reading the files themselves (unless
    // the program folder or a file changed meanwhile). The main window starts it once it is on
    // screen: the wait for the first tick of the clock is spent reading.
    void PrepareLists();
    // Waits until the reads PrepareLists started are done (the next loads wait for them anyway).
    void FinishPreparedLists();
    const CityFacts& Facts() const { return *m_facts; }

    // The spellings players type, from CityAliases.txt beside the program (never written): an
    // alias is the same city as its listed name for every lookup. A missing file means none; an
    // unreadable one sets lastError(). Returns the number of aliases.
    int LoadAliases();
    // The listed city's name for a word that is an alias; else the word itself.
    QString ListedName(const QString& word) const;

    // Appends a new city to the city index and the city table; false when the name is empty
    // or already known (as the same city: SameCityName, or an alias of a listed city). Name and note are stored as
    // CleanStoredText makes them.
    bool AddCity(const QString& City, const QString& Note, int CountryCode);

    // Marks the current city record used (USED := 1, post).
    void MarkCurrentCityUsed();
    // Used flags of every city back to 0, then the filter "(USED<=0)" on.
    void ResetUsedFlags();
    // Rebuilds the city index from the city table (after the lists window has edited the cities).
    void RebuildCityIndex();

    // The free cities by letter, kept in step with every change of a used flag above; the
    // program's replies and the hints come from here.
    ReplyChooser& Replies() { return *m_replies; }
    // Makes the city this opponent names on Letter the current record of the city table; false
    // when no free city stands on the letter.
    bool LocateReply(Opponent mode, const QString& Letter);

    // The country's name by its code; empty when the code is unknown or not positive.
    QString CountryName(int code) const;

    // The country choice list as LoadCountries built it: "0=Неизвестно" first, then code=name.
    QStringList CountryChoices() const { return m_countryChoices; }
    int CountryChoiceIndex() const { return m_countryChoiceIndex; }   // -1: nothing selected

signals:
    // LoadCountries rebuilt the country choice list.
    void countryChoicesChanged(const QStringList& items, int selected);
    // A load begins (true) and ends (false): the windows show the hourglass meanwhile.
    void busyChanged(bool busy);

private:
    void createTables();

    // Reading the list files apart from the tables, so that it may run on another thread.
    struct CityRead;
    struct FactsRead;
    struct PreparedLists;
    static CityRead readCities(const QString& path);
    static FactsRead readFacts(const QString& path);
    // readCities for a save that keeps the cities another window wrote (SaveCityListShared).
    static bool readListedCities(const QString& path, std::vector<ListedCity>* cities, QString* error);
    std::shared_ptr<PreparedLists> m_prepared;   // the reads PrepareLists started; shared_ptr, as
                                                 // the type is complete only where it is used

    QString m_lastError;
    QStringList m_countryChoices;
    int m_countryChoiceIndex = -1;
    std::unique_ptr<MemTable> m_countries, m_cities, m_cityIndex;
    std::unique_ptr<CityFacts> m_facts;
    std::unique_ptr<CityAliases> m_aliases;
    std::unique_ptr<ReplyChooser> m_replies;
    // The city names of the list as last loaded or saved, so that a save tells a city deleted in
    // the lists window from one another window learned (SaveCityListShared).
    std::vector<QString> m_listedNames;
    // The city tables' fields the load, AddCity and the index rebuild write, looked up once.
    struct CityFields {
        int indexCity = -1;
        int city = -1, note = -1, codeCounty = -1, used = -1;
    } m_cityFields;
};
