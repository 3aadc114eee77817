#pragma once
// TForm6: the window "История игр". The stored games, newest first, in a view over the history's
// model; under it the selected game's moves; "Показать на карте" draws that game's route on the
// map window, "Удалить" removes the game after asking. Made on first use, beside the main window.

#include <QWidget>

class CityLists;
class GameHistory;
class GameMovesModel;
class GameSession;
class HistoryListModel;
class QLabel;
class QPushButton;
class QTableView;

class TForm6 : public QWidget {
    Q_OBJECT
public:
    TForm6(GameHistory& history, CityLists& lists, GameSession& session, QWidget* mainWindow);
    ~TForm6() override;

    QTableView* Grid_Games = nullptr;
    QTableView* Grid_Moves = nullptr;
    QLabel* Label_Verdict = nullptr;
    QPushButton* Btn_Map = nullptr;       // "Показать на карте"
    QPushButton* Btn_Delete = nullptr;    // "Удалить"

    HistoryListModel* gamesModel() const { return m_games; }
    GameMovesModel* movesModel() const { return m_moves; }
    // The selected game's row, -1 for none.
    int selectedRow() const;
    void selectRow(int row);

public slots:
    // Reads the list afresh, keeping the selected game selected when it is still there.
    void reload();
    void Btn_MapClick();
    void Btn_DeleteClick();

private:
    void showSelectedGame();

    GameHistory& m_history;
    CityLists& m_lists;
    GameSession& m_session;
    HistoryListModel* m_games = nullptr;
    GameMovesModel* m_moves = nullptr;
};

extern TForm6* Form6;

// "Игра → История": shows the history window, making it on first use.
void ShowHistoryWindow(GameHistory& history, CityLists& lists, GameSession& session, QWidget* mainWindow);
