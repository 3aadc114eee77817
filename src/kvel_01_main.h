#pragma once
// TForm1: the main window, a view of the game session. Its handlers pass the player's word and the
// clock's ticks to the session and draw what the session's signals say; the lists, the session and
// the settings are the program's, handed to the window when it is made.

#include <QMainWindow>
#include <QString>

#include "core/session.h"

class CityLists;
class ColumnFiller;
class GameHistory;
class GameSession;
class GameSettings;
class PieGauge;
class TForm2;
class THelpWindow;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeySequence;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;
class TSpinEdit;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(CityLists& lists, GameSession& session, GameSettings& settings, GameHistory& history,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // --- controls, top to bottom
    QWidget* Panel5 = nullptr;
    QLabel* Label_GameTime = nullptr;
    TSpinEdit* SE_TimeGame = nullptr;
    QLabel* Label_TimeGame = nullptr;
    QCheckBox* CheckBox_TimeGame = nullptr;
    PieGauge* Gauge_G = nullptr;
    QLabel* Label_GT = nullptr;

    QWidget* Panel2 = nullptr;
    QWidget* Panel4 = nullptr;
    QPushButton* SB_start = nullptr;
    QPushButton* SB_pause = nullptr;
    QPushButton* SB_stop = nullptr;
    QCheckBox* CB_Yes_777 = nullptr;

    QFrame* Panel3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QWidget* Panel_Turn = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_Letter = nullptr;
    QComboBox* CB_Word = nullptr;
    QPushButton* Btn_OK = nullptr;
    QFrame* Panel_Log = nullptr;          // the panel under the move panel, unnamed in the design
    QLabel* Label_Win = nullptr;
    QTableWidget* SG_Game = nullptr;

    QFrame* Panel1 = nullptr;
    QLabel* Label_DT = nullptr;
    QLabel* Label_C = nullptr;
    QLabel* Label_Play = nullptr;         // the opponent and the time per move

    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N4 = nullptr;
    QAction* N3 = nullptr;

    QTimer* Timer1 = nullptr;             // wall clock; its first tick loads the lists
    QTimer* Timer_G = nullptr;            // game clock

    // --- the menu "Игра", the opponent, the clock per move (kvel_01_game.cpp)
    QMenu* N_Game = nullptr;              // "Игра"; other windows insert their items before N_QuitSeparator
    QAction* N_Start = nullptr;
    QAction* N_Pause = nullptr;
    QAction* N_Stop = nullptr;
    QAction* N_Hint = nullptr;
    QAction* N_Stats = nullptr;
    QAction* N_Map = nullptr;             // "Карта": the map window (kvel_04_map)
    QAction* N_History = nullptr;         // "История": the history window (kvel_06_history)
    QAction* N_QuitSeparator = nullptr;
    QAction* N_Quit = nullptr;            // "Выход" (Ctrl+Q), the last item of "Игра"
    QMenu* N_Help = nullptr;              // "Справка", the last menu
    QAction* N_Rules = nullptr;           // "Правила игры" (F1)
    QAction* N_About = nullptr;           // "О программе"
    THelpWindow* HelpWindow() const { return m_helpWindow; }
    QMenu* N_Opponent = nullptr;          // "Настройка → Соперник"
    QActionGroup* N_OpponentChoice = nullptr;
    QMenu* N_MoveTime = nullptr;          // "Настройка → Время на ход"
    QActionGroup* N_MoveTimeChoice = nullptr;
    QMenu* N_Cities = nullptr;            // "Настройка → Города": every country, or Россия alone
    QActionGroup* N_CitiesChoice = nullptr;
    QLabel* Label_MoveTime = nullptr;     // the player's time left for this move

    // --- turn core: the log is drawn from the session's moves
    void NextLetter(const QString& Name);
    void AppendMove(const QString& City, const QString& Country, const QString& Who, const QString& Note);
    // The row of the move that named this city (as the same city: SameCityName), -1 when none.
    int FindCityRow(const QString& Name) const;
    void InitGameGrid();
    void ProgramMove(QString& Name);

    // --- the model the window shows
    bool firstTickPending() const { return FFirstTick; }
    bool paused() const { return m_session.state() == GameState::Paused; }
    int gameSeconds() const { return m_session.gameSeconds(); }
    int lastMover() const { return int(m_session.lastMover()); }   // 0 nobody, 1 the program, 2 the player
    int moveSecondsLeft() const { return m_session.moveSecondsLeft(); }   // 0: no clock per move running
    GameSettings& Settings() { return m_settings; }
    GameHistory& History() { return m_history; }
    CityLists& Lists() { return m_lists; }
    GameSession& Session() { return m_session; }
    // The Countries-Cities window, made when first asked for.
    TForm2* ListsWindow();

public slots:
    void Timer1Timer();
    void Timer_GTimer();
    void SB_startClick();
    void SB_pauseClick();
    void SB_stopClick();
    void CheckBox_TimeGameClick();
    void SE_TimeGameChange();
    void Btn_OKClick();
    void CB_WordKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void N2Click();
    void N3Click();
    void N_HintClick();
    void N_StatsClick();
    void N_MapClick();
    void N_RulesClick();
    void N_HistoryClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // On screen before the first tick: the list files are read meanwhile (TForm2::PrepareLists).
    void showEvent(QShowEvent* event) override;

private:
    // window building (kvel_01_window.cpp)
    void buildWindow();
    void buildTimePanel();
    void buildButtonPanel();
    void buildGamePanel();
    void buildStatusPanel();
    void buildMenu();
    void setTabOrderAndFocus();

    void FormCreate();
    void ShowDateTime();
    void ApplyTimeSettingsRule();
    void ShowTimeLimit();
    qint64 TimeLimitSeconds() const;      // value × 60, without overflow
    void LoadLists();
    void LearnCity(QString word);

    // following the session
    void connectSession();
    // Every action's (and so every button's) enabled state, and the controls that go with the
    // state of the game.
    void UpdateActions();
    void ShowVerdict(Mover winner, const QString& message);
    void ShowMoveClock(int seconds);
    // The move panel's caption: the player's own, or in a game of two whose turn it is.
    void ShowTurn(Side side);
    void DrawMove(int index, const GameMove& move);
    void SetCell(int row, int col, const QString& text);

    // the menu "Игра", the opponent, the clock per move, hints and statistics (kvel_01_game.cpp)
    // Gives an action a key that works wherever the focus is in the window.
    void BindKey(QAction* action, const QKeySequence& key);
    // Makes a button do what its action does, enabled exactly when the action is.
    void FollowAction(QPushButton* button, QAction* action);
    void buildGameMenu();
    void buildSettingsMenus();
    void buildHelpMenu();
    void ShowPlaySettings();
    void ShowPauseCaption();

    CityLists& m_lists;
    GameSession& m_session;
    GameSettings& m_settings;
    GameHistory& m_history;
    bool FFirstTick = true;
    bool FListsPrepared = false;   // the list files were given to CityLists::PrepareLists
    THelpWindow* m_helpWindow = nullptr;   // made when first asked for
    ColumnFiller* m_logColumns = nullptr;  // the log's columns share the width left over
};

extern TForm1* Form1;

// The program: first its model (the settings, the lists, the game session and the history of
// games), then its windows,
// Form1 and Dlg_City_Input (Form2 is made when first opened). DestroyForms deletes the windows in
// the reverse order, then the model.
void CreateForms();
void DestroyForms();
