#pragma once
// GameHistory: the games of all runs, per user, in an SQLite database in the user's data folder.
// It follows a game session: the game's start gives the time, the opponent and the clocks, and
// the verdict stores the whole game (its moves included) in one transaction. The database is
// opened once, on first use, and made when missing. When it cannot be opened or written (damaged,
// locked, read-only) the history says so once through storeFailed and the game goes on as
// always: the history is a record of the games, never a condition for playing them.

#include "core/session.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class GameSettings;

// A stored game as the list of games shows it.
struct StoredGame {
    qint64 id = 0;
    QDateTime started;
    QDateTime ended;
    QString opponent;                      // as the menu names it
    std::optional<qint64> timeLimit;       // the game's limit in seconds; empty for none
    int secondsPerMove = 0;                // 0: no clock per move
    Mover winner = Mover::Nobody;
    QString verdict;                       // the message that ended the game
    int moveCount = 0;
};

class GameHistory : public QObject {
    Q_OBJECT
public:
    // The database file; empty for the default, "history.sqlite" in the user's data folder.
    explicit GameHistory(GameSettings& settings, const QString& path = QString(), QObject* parent = nullptr);
    ~GameHistory() override;

    static QString defaultPath();
    QString path() const { return m_path; }

    // Stores every game of this session that ends with a verdict.
    void follow(const GameSession& session);

    // One game and its moves in one transaction; its id, or 0 when it could not be stored.
    qint64 store(const StoredGame& game, const QList<GameMove>& moves);
    // Newest first, as the list of games shows them: id, start, opponent, winner and the number
    // of moves (the rest stays empty, read by game() when one is looked at). Only games older
    // than olderThan when it is given, and at most limit of them when it is not negative.
    QList<StoredGame> games(qint64 olderThan = 0, int limit = -1);
    // One game in full; an id of 0 when it is not stored.
    StoredGame game(qint64 gameId);
    QList<GameMove> moves(qint64 gameId);
    bool remove(qint64 gameId);

    // The database could not be opened or written; nothing more is tried in this run.
    bool failed() const { return m_failed; }

signals:
    void gameStored(qint64 id);
    void gameRemoved(qint64 id);
    // Once per run, with the message for the player.
    void storeFailed(const QString& message);

private:
    bool open();
    void fail(const QString& reason);
    void gameStarted();
    void gameEnded(Mover winner, const QString& message);

    GameSettings& m_settings;
    const GameSession* m_session = nullptr;
    QString m_path;
    QString m_connection;                  // the name of this history's Qt SQL connection
    bool m_opened = false;
    bool m_failed = false;
    bool m_inGame = false;
    StoredGame m_current;                  // the game on: what its start fixed
};
