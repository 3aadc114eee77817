#pragma once
// The window "Статистика": the games of all runs as GameSettings counts them, and a reset.

#include <QDialog>

class GameSettings;
class QLabel;
class QPushButton;

class TDlg_Stats : public QDialog {
    Q_OBJECT
public:
    TDlg_Stats(GameSettings& settings, QWidget* parent = nullptr);

    QLabel* Label_Games = nullptr;
    QLabel* Label_PlayerWins = nullptr;
    QLabel* Label_ProgramWins = nullptr;
    QLabel* Label_Undecided = nullptr;
    QLabel* Label_LongestGame = nullptr;
    QLabel* Label_Hints = nullptr;
    QLabel* Label_TwoPlayerGames = nullptr;   // "Игр вдвоём": apart from the games against the program
    QPushButton* Btn_Reset = nullptr;
    QPushButton* Btn_Close = nullptr;

public slots:
    // Asks first; "Да" sets every count to 0.
    void Btn_ResetClick();

private:
    void showCounts();

    GameSettings& m_settings;
};
