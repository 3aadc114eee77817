#pragma once
// TForm1: the main window and the game. The game's state lives in its controls (the required
// letter, the move log, the word entry) and in four fields; the record tables belong to Form2.

#include <QMainWindow>
#include <QString>

#include <memory>

class GameSettings;
class PieGauge;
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
    explicit TForm1(QWidget* parent = nullptr);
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

    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N4 = nullptr;
    QAction* N3 = nullptr;

    QTimer* Timer1 = nullptr;             // wall clock; its first tick loads the lists
    QTimer* Timer_G = nullptr;            // game clock

    // --- the menu "Игра", the opponent, the clock per move (kvel_01_game.cpp)
    QMenu* N_Game = nullptr;              // "Игра"; other windows add their items at its end
    QAction* N_Start = nullptr;
    QAction* N_Pause = nullptr;
    QAction* N_Stop = nullptr;
    QAction* N_Hint = nullptr;
    QAction* N_Stats = nullptr;
    QAction* N_Map = nullptr;             // "Карта": the map window (kvel_04_map)
    QMenu* N_Opponent = nullptr;          // "Настройка → Соперник"
    QActionGroup* N_OpponentChoice = nullptr;
    QMenu* N_MoveTime = nullptr;          // "Настройка → Время на ход"
    QActionGroup* N_MoveTimeChoice = nullptr;
    QLabel* Label_MoveTime = nullptr;     // the player's time left for this move

    // --- turn core
    void NextLetter(const QString& Name);
    void AppendMove(const QString& City, const QString& Country, const QString& Who, const QString& Note);
    // The row of the move that named this city (as the same city: SameCityName), -1 when none.
    int FindCityRow(const QString& Name) const;
    void InitGameGrid();
    void ProgramMove(QString& Name);

    // --- game state, read-only for observers
    bool firstTickPending() const { return FFirstTick; }
    bool paused() const { return FPaused; }
    int gameSeconds() const { return FGameSeconds; }
    int lastMover() const { return FLastMover; }
    int moveSecondsLeft() const { return FMoveSecondsLeft; }   // 0: no clock per move running
    GameSettings& Settings() { return *m_settings; }

signals:
    // A move was written into the log (Who is "Игрок" or "Программа"); the log was reset to its
    // header. Windows that follow the game (the map) listen to these.
    void moveAppended(const QString& City, const QString& Country, const QString& Who);
    void moveLogCleared();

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
    void ShowVerdict();                   // the verdict of the last move
    void ShowVerdict(int winner, const QString& message);   // caption, the game counted, message
    void EndGame(int winner, const QString& message);       // a game decided during play
    void ReturnToIdle();
    void LoadLists();

    // the menu "Игра", the opponent, the clock per move, hints and statistics (kvel_01_game.cpp)
    // Gives an action a key that works wherever the focus is in the window.
    void BindKey(QAction* action, const QKeySequence& key);
    void buildGameMenu();
    void buildSettingsMenus();
    void ShowPauseCaption();
    void BeginGame();                     // the game clock started: a game that will be counted
    void RestartMoveClock();
    void MoveClockTick();
    void GameEnded(int winner);           // as FLastMover: 0 nobody, 1 the program, 2 the player

    // player's move (kvel_01_move.cpp)
    bool AcceptNormal(const QString& word);
    bool AcceptTrusted(const QString& word);
    void LearnCity(QString word);
    bool RefuseRepeat(const QString& word);
    void Reply();
    QString CountryName(int code) const;
    void SetCell(int row, int col, const QString& text);

    bool FFirstTick = true;
    bool FListsPrepared = false;   // the list files were given to TForm2::PrepareLists
    bool FPaused = false;
    int FGameSeconds = 0;
    int FLastMover = 0;                   // 0 nobody, 1 the program, 2 the player
    int FMoveSecondsLeft = 0;
    bool FGameCounts = false;             // a game is on that has not been counted yet
    std::unique_ptr<GameSettings> m_settings;
};

extern TForm1* Form1;

// The program's three windows, created in this order and assigned to Form1, Form2 and
// Dlg_City_Input; DestroyForms deletes them in the reverse order.
void CreateForms();
void DestroyForms();
