#pragma once
// GameSession: one game of cities after another, with no window. It holds the state of the game
// (the required letter, the moves, the clocks, who moved last) and applies the rules of a turn:
// the player's word is checked and logged, the program answers from the lists, and the game ends
// on a verdict. The windows pass it the player's words and the clock's ticks and draw what its
// signals say.

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class CityLists;
class GameSettings;

enum class GameState { Loading, Idle, Running, Paused };

// Who made a move. In a game of two players at one computer the first is Player, the second
// SecondPlayer, and the program only judges.
enum class Side { Player, Program, SecondPlayer };

// Who made the last accepted move; the verdict of a game stopped or timed out follows from it.
enum class Mover { Nobody, Program, Player, SecondPlayer };

struct GameMove {
    QString city;
    QString country;
    QString note;
    Side side = Side::Player;
};

// What became of the player's word.
struct PlayerMoveResult {
    enum Kind {
        Ignored,     // too short, or the lists are not there: nothing happened
        Refused,     // message says why; nothing changed
        Unknown,     // not in the lists, and the learning mode is on: the city may be taught
        Accepted,    // logged, and the program has answered (or lost: see gameEnded)
    };
    Kind kind = Ignored;
    QString message;
    int repeatOf = -1;   // Refused as a repeat: the move that named the city
};

class GameSession : public QObject {
    Q_OBJECT
public:
    GameSession(CityLists& lists, GameSettings& settings, QObject* parent = nullptr);

    GameState state() const { return m_state; }
    bool isPlaying() const { return m_state == GameState::Running || m_state == GameState::Paused; }
    // The letter the next city must begin with; empty before the first move of a game.
    QString letter() const { return m_letter; }
    const QList<GameMove>& moves() const { return m_moves; }
    Mover lastMover() const { return m_lastMover; }
    int gameSeconds() const { return m_gameSeconds; }
    // The player's time left for this move; 0 when no clock per move runs.
    int moveSecondsLeft() const { return m_moveSecondsLeft; }
    // The game's limit in seconds; empty for a game without one.
    std::optional<qint64> timeLimit() const { return m_limit; }
    // This game is one of two players (fixed at Start); whose turn it is.
    bool twoPlayers() const { return m_twoPlayers; }
    Side sideOnTurn() const { return m_onTurn; }

    // The lists have been loaded: games may start.
    void listsLoaded();

    // Start: a new game with a limit in seconds, or none. A limit that is not positive with no
    // game limit asked for leaves the session idle and returns the message that says so.
    // Whatever the outcome, the previous game's moves are cleared.
    QString start(std::optional<qint64> limitSeconds);
    void togglePause();
    // Stop: the verdict by the last mover if a game is on, then idle.
    void stop();
    // One second of the game clock.
    void tick();

    // The player names a city. In trust mode any word is taken; else an unknown word is refused,
    // or in learning mode reported as Unknown.
    PlayerMoveResult playerMove(const QString& typed, bool trustPlayer, bool learning);

    // --- the turn's steps, for the windows that name them
    // The index of the move that named this city (as the same city), -1 when none.
    int findMove(const QString& city) const;
    void appendMove(const GameMove& move);
    void setLetterAfter(const QString& city);
    // Asks for a letter, as it is written upper-cased and trimmed.
    void setLetter(const QString& letter);
    void clearMoves();
    // The program's answer on the current letter: logged, its city used; empty when it has none.
    QString programMove();

signals:
    void stateChanged(GameState state);
    void letterChanged(const QString& letter);
    void moveAppended(int index, const GameMove& move);
    void movesCleared();
    void gameSecondsChanged(int seconds);
    // The clock per move started (seconds > 0), counted down, or stopped (0).
    void moveSecondsChanged(int seconds);
    // The game was decided: the winner (Nobody: undecided) and the message that tells it. The
    // session is still in play while this is handled and goes idle after.
    void gameEnded(Mover winner, const QString& message);
    // In a game of two players: the other player is on turn (and at Start, the first).
    void turnChanged(Side side);

private:
    void setState(GameState state);
    void restartMoveClock();
    void setMoveSeconds(int seconds);
    void endGame(Mover winner, const QString& message);
    void verdictByLastMover();
    void countGame(Mover winner);
    bool refuseRepeat(const QString& word, PlayerMoveResult* result) const;
    bool refuseForeign(int countryCode, PlayerMoveResult* result) const;
    bool acceptNormal(const QString& word, bool learning, PlayerMoveResult* result);
    bool acceptTrusted(const QString& word, PlayerMoveResult* result);
    void reply();
    void passTurn();
    void setTurn(Side side);
    QString verdictMessage(Mover lastMover) const;

    CityLists& m_lists;
    GameSettings& m_settings;
    GameState m_state = GameState::Loading;
    QString m_letter;
    QList<GameMove> m_moves;
    Mover m_lastMover = Mover::Nobody;
    int m_gameSeconds = 0;
    int m_moveSecondsLeft = 0;
    std::optional<qint64> m_limit;
    bool m_gameCounts = false;   // a game is on that has not been counted yet
    bool m_onlyRussia = false;   // this game is played with the cities of Россия alone
    bool m_twoPlayers = false;   // this game is one of two players at one computer
    Side m_onTurn = Side::Player;
};
