#pragma once
// What the game remembers across runs, per user: the opponent, the time per move, the cities
// played with and the statistics. They live in an INI file in the user's configuration folder,
// read once when the object is made and written whenever a choice changes or a game ends; the
// statistics are added to the file's counts as they then stand (sharedcounts.h), so two windows
// both count. A file that cannot be read
// or holds nonsense gives the defaults, value by value; a file that cannot be written loses only
// the changes of this run.

#include "core/replychooser.h"

#include <QList>
#include <QString>

#include <vector>

class QSettings;
struct CountChange;

struct GameStats {
    int games = 0;          // games that ended with a verdict
    int playerWins = 0;
    int programWins = 0;
    int undecided = 0;
    int longestGame = 0;    // moves of both sides
    int hints = 0;
    int twoPlayerGames = 0; // games of two players at one computer, apart from the others

    bool operator==(const GameStats&) const = default;
};

// Россия's code in the country list (ISO 3166 numeric), the country of "Только Россия".
inline constexpr int kRussiaCode = 643;

enum class GameOutcome { Undecided, PlayerWon, ProgramWon };


class GameSettings {
public:
    GameSettings();

    // The settings file: "<organization or application>/<application>.ini" under the user's
    // configuration folder (QSettings::setPath moves it, as the tests do).
    static QString filePath();

    Opponent opponent() const { return m_opponent; }
    // Choosing the program's opponent ends the choice of a second player.
    void setOpponent(Opponent opponent);
    // "Второй игрок": two players at one computer, the program only judging.
    bool secondPlayer() const { return m_secondPlayer; }
    void setSecondPlayer();

    // 0 (no limit) or one of MoveTimeChoices().
    int secondsPerMove() const { return m_secondsPerMove; }
    void setSecondsPerMove(int seconds);
    static QList<int> MoveTimeChoices() { return {0, 15, 30, 60}; }

    // "Только Россия": the game is played with the cities of Россия alone.
    bool onlyRussia() const { return m_onlyRussia; }
    void setOnlyRussia(bool only);

    const GameStats& stats() const { return m_stats; }
    // A hint is counted at once and written with the game it was taken in.
    void countHint();
    void countGame(GameOutcome outcome, int moves);
    void countTwoPlayerGame();
    void resetStats();

    // Whether the last write reached the file.
    bool lastWriteFailed() const { return m_writeFailed; }

private:
    void read();
    void readStats(const QSettings& file);
    void write();   // the choices; the statistics go through writeStats
    void writeStats(const std::vector<CountChange>& changes);

    Opponent m_opponent = Opponent::ListOrder;
    int m_secondsPerMove = 0;
    bool m_onlyRussia = false;
    bool m_secondPlayer = false;
    GameStats m_stats;
    bool m_writeFailed = false;
    int m_hintsToWrite = 0;   // hints taken since the counts were last written
};
