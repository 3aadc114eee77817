#pragma once
// TForm2: the Countries-Cities window. It owns the three record tables for the whole run,
// reads the two list files, writes the city list back, and shows both tables for editing.

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class CityFacts;
struct ListedCity;
class ReplyChooser;
enum class Opponent : int;
class DBNavigator;
class MemTable;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QSplitter;
class QTableView;
class QToolButton;
class TableModel;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // The tables (created closed).
    MemTable* MemTableEh_C = nullptr;    // countries, in COUNTRY order
    MemTable* MemTableEh_T = nullptr;    // cities, in insertion order, filter "USED<=0"
    MemTable* MemTableEh_T0 = nullptr;   // the city index: one record per known city name

    // List files beside the executable (ProgramDir), or the player's copies in the user's data
    // folder where the program's folder is read-only (ListLocation). Each returns the number of lines in the file,
    // 0 when nothing was read; a failure to read or write leaves its reason in lastError().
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
    const CityFacts& Facts() const { return *m_facts; }

    // Appends a new city to the city index and the city table; false when the name is empty
    // or already known (as the same city: SameCityName). Name and note are stored as
    // CleanStoredText makes them.
    bool AddCity(const QString& City, const QString& Note, int CountryCode);

    // Marks the current city record used (USED := 1, post).
    void MarkCurrentCityUsed();
    // Used flags of every city back to 0, then the filter "(USED<=0)" on.
    void ResetUsedFlags();
    // Rebuilds the city index from the city table (after the window has edited the cities).
    void RebuildCityIndex();

    // The free cities by letter, kept in step with every change of a used flag above; the
    // program's replies and the hints come from here.
    ReplyChooser& Replies() { return *m_replies; }
    // Makes the city this opponent names on Letter the current record of the city table; false
    // when no free city stands on the letter.
    bool LocateReply(Opponent mode, const QString& Letter);

    // The country choice list as LoadCountries built it: "0=Неизвестно" first, then code=name.
    QStringList CountryChoices() const { return m_countryChoices; }
    int CountryChoiceIndex() const { return m_countryChoiceIndex; }   // -1: nothing selected

    // Shows the window modally; true when it was closed with OkBtn.
    bool ShowEditor();

signals:
    // LoadCountries rebuilt the country choice list.
    void countryChoicesChanged(const QStringList& items, int selected);

private:
    void createTables();
    void buildWindow();

    // Reading the list files apart from the tables, so that it may run on another thread.
    struct CityRead;
    struct FactsRead;
    struct PreparedLists;
    static CityRead readCities(const QString& path);
    static FactsRead readFacts(const QString& path);
    // readCities for a save that keeps the cities another window wrote (ReadCityList).
    static bool readListedCities(const QString& path, std::vector<ListedCity>* cities, QString* error);
    std::shared_ptr<PreparedLists> m_prepared;   // the reads PrepareLists started; shared_ptr, as
                                                 // the type is complete only where it is used

    // The window's side: Escape keeps the window open, showing brings the grids up to date.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Ends editing in both grids: open cell editors are stored, an untouched insert is dropped.
    void finishEditing();

    QFrame* Panel1 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QFrame* Panel2 = nullptr;
    QSplitter* Splitter2 = nullptr;            // the lists | ListBox1
    QSplitter* Splitter1 = nullptr;            // GroupBox1 | GroupBox2
    QGroupBox* GroupBox1 = nullptr;
    QWidget* Panel3 = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    QTableView* DBGrid_C = nullptr;            // DBGrid_С, the name ending in a Cyrillic letter
    QGroupBox* GroupBox2 = nullptr;
    QWidget* Panel4 = nullptr;
    DBNavigator* DBNavigator2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    TableModel* DataSource_C = nullptr;        // the country table for DBGrid_С and DBNavigator1
    TableModel* DataSource_T = nullptr;        // the city table for DBGrid1 and DBNavigator2

private slots:
    // Finds the first listed city whose name begins with Edit1's text, ignoring case.
    void SpeedButton1Click();

private:
    QString m_lastError;
    QStringList m_countryChoices;
    int m_countryChoiceIndex = -1;
    std::unique_ptr<MemTable> m_countries, m_cities, m_cityIndex;
    std::unique_ptr<CityFacts> m_facts;
    std::unique_ptr<ReplyChooser> m_replies;
    // The city names of the list as this window last loaded or saved it, so that a save tells a
    // city it deleted from one another window learned (SaveCityListShared).
    std::vector<QString> m_listedNames;
    // The city tables' fields the load, AddCity and the index rebuild write, looked up once.
    struct CityFields {
        int indexCity = -1;
        int city = -1, note = -1, codeCounty = -1, used = -1;
    } m_cityFields;
};

extern TForm2* Form2;
