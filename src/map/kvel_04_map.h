#pragma once
// TForm4: the map window "Карта". It shows the world's cities from the facts table and the
// route of the game: every city named so far, in order, in the colour of the side that named it.
// It follows the game session live, starts afresh at Start and keeps the last game's route
// afterwards. It can also show a stored game's route instead (the history's replay) until the
// live game moves again or a new one starts. It is made on first use, lives beside the main window and remembers its place.

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class CityLists;
class GameSession;
class MapCanvas;
class MemTable;
struct GameMove;
class QLabel;
class QPushButton;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    // Placed beside mainWindow, which owns it.
    TForm4(CityLists& lists, GameSession& session, QWidget* mainWindow);
    ~TForm4() override;

    MapCanvas* Map = nullptr;
    QLabel* Label_Unmapped = nullptr;     // "нет на карте: …"
    QPushButton* Btn_Save = nullptr;

    // The cities of the game without a place on the map, in the order they were named.
    QStringList unmappedCities() const { return m_unmapped; }
    // The tooltip of a city of the facts table: name, country, region, population.
    QString cityToolTip(int city);
    // Draws a stored game's route in place of the live game's, until the session's next move or
    // Start.
    void showStoredGame(const QList<GameMove>& moves);
    bool showingStoredGame() const { return m_showingStored; }
    // Writes the window as a PNG; false (and the reason shown in a message box) when it cannot.
    bool savePicture(const QString& path);

public slots:
    void moveAppended(int index, const GameMove& move);
    void moveLogCleared();
    void savePictureAs();                 // asks for the file name

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Finds a record's position by a key without moving the table's cursor, which the game's
    // moves rely on. The positions are checked on use and rebuilt when the table has changed.
    class RecordFinder {
    public:
        int find(const MemTable* table, int keyField, const QString& key);
        QString (*keyOf)(const QString& cell) = nullptr;
    private:
        void rebuild(const MemTable* table, int keyField);
        QHash<QString, int> m_rows;
        quint64 m_generation = ~quint64(0);
        const MemTable* m_table = nullptr;
    };

    void syncWorld();
    void readLog();
    void addMove(const GameMove& move);
    void showUnmapped();
    void placeBesideMainWindow();
    void rememberGeometry() const;

    CityLists& m_lists;
    GameSession& m_session;
    int m_worldSize = -1;                 // facts seen when the dots were made
    int m_moves = 0;
    bool m_twoPlayers = false;            // the route shown is of a game of two players
    bool m_showingStored = false;
    QList<GameMove> m_storedMoves;
    QStringList m_unmapped;
    RecordFinder m_countryRows;
    RecordFinder m_cityRows;
};

extern TForm4* Form4;

// "Игра → Карта": shows the map window, making it on first use.
void ShowMapWindow(CityLists& lists, GameSession& session, QWidget* mainWindow);
