/*
 * Records finished games in an SQLite database and reads them back for listing, viewing and
 * deletion. A followed session drives the writing: its change to Running starts a record in
 * memory, and its end completes that record and hands it to store() with the moves. The public
 * reads and writes go through open(), which connects on first use and sets up the tables. An SQL
 * or connection error ends in fail(), which closes the connection and makes later calls return an
 * empty result, 0 or false. A game and its moves are written, and deleted, in one transaction.
 */
#include "core/gamehistory.h"

#include "core/gamesettings.h"
#include "core/opponentname.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <limits>

namespace {

// WAL with synchronous NORMAL: a commit is not flushed to the disk each time, so storing a game
// costs no visible pause; a crash of the program loses nothing committed.
const char* const kSchema[] = {
    "PRAGMA journal_mode = WAL",
    "PRAGMA synchronous = NORMAL",
    "CREATE TABLE IF NOT EXISTS games ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " started INTEGER NOT NULL,"          // milliseconds since 1970, UTC
    " ended INTEGER NOT NULL,"
    " opponent TEXT NOT NULL,"
    " time_limit INTEGER,"                // seconds; NULL: no limit
    " seconds_per_move INTEGER NOT NULL,"
    " winner INTEGER NOT NULL,"           // Mover: 0 nobody, 1 the program, 2 the (first) player, 3 the second
    " verdict TEXT NOT NULL,"
    " move_count INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS moves ("
    " game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,"
    " number INTEGER NOT NULL,"
    " city TEXT NOT NULL,"
    " country TEXT NOT NULL,"
    " note TEXT NOT NULL,"
    " side INTEGER NOT NULL,"             // Side: 0 the (first) player, 1 the program, 2 the second player
    " PRIMARY KEY (game_id, number)) WITHOUT ROWID",
};

// Goes through the known values instead of casting, so a number from the file that names no mover,
// say 7, becomes Nobody and not an enum value the callers have no case for.
Mover moverOf(int stored)
{
    switch (stored) {
    case int(Mover::Program): return Mover::Program;
    case int(Mover::Player): return Mover::Player;
    case int(Mover::SecondPlayer): return Mover::SecondPlayer;
    }
    return Mover::Nobody;
}

// An unknown number reads as Player, since a side, unlike a winner, has no "nobody" to fall back
// on here.
Side sideOf(int stored)
{
    return stored == int(Side::Program) ? Side::Program : stored == int(Side::SecondPlayer) ? Side::SecondPlayer : Side::Player;
}

// A null QString would be bound as NULL; an empty note is stored as empty text.
QString storedText(const QString& value)
{
    // The text columns are NOT NULL, so a bound NULL would make the insert fail and, through
    // fail(), stop the history.
    return value.isNull() ? QStringLiteral("") : value;
}

// Never returns an empty string, so the message fail() builds has a reason in it even when the
// driver gives none.
QString errorText(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("неизвестная ошибка") : text;
}

}   // namespace

// The database is not touched here; open() does that when first needed. Qt keeps connections in
// one table by name, and the object's address in hex keeps the names of two live GameHistory
// objects apart.
GameHistory::GameHistory(GameSettings& settings, const QString& path, QObject* parent)
    : QObject(parent), m_settings(settings), m_path(path.isEmpty() ? defaultPath() : path),
      m_connection(QStringLiteral("history-%1").arg(quintptr(this), 0, 16))
{
}

// Nothing is registered if open() was never reached or stopped at the folder. The false argument
// keeps database() from reopening a closed connection, and the temporary handle is gone by the end
// of its statement, before removeDatabase(), which expects no handle still in use.
GameHistory::~GameHistory()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

QString GameHistory::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("history.sqlite"));
}

// --- following a session

void GameHistory::follow(const GameSession& session)
{
    // Kept as a plain pointer and read again when a game starts and ends, so the session must
    // still exist then.
    m_session = &session;
    // Running reported again while m_inGame is set leaves the record alone, so the start time and
    // clocks of the game stay as first taken.
    connect(&session, &GameSession::stateChanged, this, [this](GameState state) {
        if (state == GameState::Running && !m_inGame)
            gameStarted();
    });
    connect(&session, &GameSession::gameEnded, this, &GameHistory::gameEnded);
}

// The opponent and the clocks as they were when the game began.
void GameHistory::gameStarted()
{
    m_inGame = true;
    m_current = StoredGame();
    m_current.started = QDateTime::currentDateTimeUtc();
    m_current.opponent = m_session->twoPlayers() ? SecondPlayerCaption() : OpponentCaption(m_settings.opponent());
    m_current.timeLimit = m_session->timeLimit();
    m_current.secondsPerMove = m_settings.secondsPerMove();
}

void GameHistory::gameEnded(Mover winner, const QString& message)
{
    if (!m_inGame)
        gameStarted();   // followed from the middle of a game: its start is not known
    // Cleared so that the next Running begins a new record.
    m_inGame = false;
    m_current.ended = QDateTime::currentDateTimeUtc();
    m_current.winner = winner;
    m_current.verdict = message;
    m_current.moveCount = int(m_session->moves().size());
    store(m_current, m_session->moves());
}

// --- the database

bool GameHistory::open()
{
    if (m_opened)
        return true;
    // One failure is final for this object: the file is not tried again, and addDatabase() below
    // runs at most once for this connection name.
    if (m_failed)
        return false;
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath())) {
        fail(QStringLiteral("нет папки ") + QDir::toNativeSeparators(file.absolutePath()));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        fail(QStringLiteral("нет драйвера SQLite для Qt"));
        return false;
    }
    db.setDatabaseName(m_path);
    // Another copy of the program may be writing: wait a little for it, not for ever.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=300"));
    // The file name and the options are set before this call because they take effect on opening.
    if (!db.open()) {
        fail(errorText(db.lastError()));
        return false;
    }
    QSqlQuery query(db);
    // Run at each opening: the synchronous setting belongs to the connection, not the file, and IF
    // NOT EXISTS leaves tables that already hold games as they are.
    for (const char* statement : kSchema) {
        if (!query.exec(QLatin1String(statement))) {
            fail(errorText(query.lastError()));
            return false;
        }
    }
    m_opened = true;
    return true;
}

// Reports the first failure and ignores later ones, so storeFailed is emitted at most once per
// object. Callers roll back and copy the error text before calling, since the connection is closed
// here.
void GameHistory::fail(const QString& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_opened = false;
    // The folder error comes before the connection is registered, hence the check.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
    // Emitted last, with the flags already set: a slot that asks for games() gets an empty list
    // and no second message.
    emit storeFailed(QStringLiteral("Не удалось открыть или записать историю игр:\n") + QDir::toNativeSeparators(m_path)
                     + QStringLiteral("\n") + reason
                     + QStringLiteral("\n\nИгры этого запуска в историю не сохраняются; сама игра и статистика "
                                      "идут как обычно."));
}

// Returns the new row's id, or 0 when nothing was stored; AUTOINCREMENT ids start at 1, so 0 is
// free to mean that.
qint64 GameHistory::store(const StoredGame& game, const QList<GameMove>& moves)
{
    if (!open())
        return 0;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        fail(errorText(db.lastError()));
        return 0;
    }
    const auto abandon = [&](const QSqlQuery& query) {
        const QString reason = errorText(query.lastError());
        db.rollback();
        fail(reason);
        return qint64(0);
    };
    QSqlQuery insertGame(db);
    insertGame.prepare(QStringLiteral("INSERT INTO games (started, ended, opponent, time_limit, seconds_per_move,"
                                      " winner, verdict, move_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    insertGame.addBindValue(game.started.toMSecsSinceEpoch());
    insertGame.addBindValue(game.ended.toMSecsSinceEpoch());
    insertGame.addBindValue(storedText(game.opponent));
    // No limit is bound as a typed null and stored as NULL, which keeps it distinct from a limit
    // of 0 seconds.
    insertGame.addBindValue(game.timeLimit ? QVariant(*game.timeLimit) : QVariant(QMetaType(QMetaType::LongLong)));
    insertGame.addBindValue(game.secondsPerMove);
    insertGame.addBindValue(int(game.winner));
    insertGame.addBindValue(storedText(game.verdict));
    // Counted from the list being written, so game.moveCount is not used here.
    insertGame.addBindValue(int(moves.size()));
    if (!insertGame.exec())
        return abandon(insertGame);
    // The moves carry this id as game_id, which is why the game row goes in first.
    const qint64 id = insertGame.lastInsertId().toLongLong();

    QSqlQuery insertMove(db);
    insertMove.prepare(QStringLiteral("INSERT INTO moves (game_id, number, city, country, note, side)"
                                      " VALUES (?, ?, ?, ?, ?, ?)"));
    // The statement is prepared once and all six positions are bound anew on each pass. Numbers
    // start at 1: three moves are stored as 1, 2, 3, and moves() sorts by them.
    for (int i = 0; i < moves.size(); ++i) {
        const GameMove& move = moves[i];
        insertMove.bindValue(0, id);
        insertMove.bindValue(1, i + 1);
        insertMove.bindValue(2, storedText(move.city));
        insertMove.bindValue(3, storedText(move.country));
        insertMove.bindValue(4, storedText(move.note));
        insertMove.bindValue(5, int(move.side));
        if (!insertMove.exec())
            return abandon(insertMove);
    }
    if (!db.commit()) {
        // Copied first, as the rollback may replace the connection's last error.
        const QString reason = errorText(db.lastError());
        db.rollback();
        fail(reason);
        return 0;
    }
    emit gameStored(id);
    return id;
}

// Returns one page, newest first, with the fields a list needs; the end time, clocks and verdict
// keep their StoredGame defaults. To page on, pass the last id received: with ids 1 to 5 and a
// limit of 2, olderThan 0 gives 5 and 4, then olderThan 4 gives 3 and 2.
QList<StoredGame> GameHistory::games(qint64 olderThan, int limit)
{
    QList<StoredGame> out;
    if (!open())
        return out;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, started, opponent, winner, move_count FROM games"
                                 " WHERE id < ? ORDER BY id DESC LIMIT ?"));
    query.addBindValue(olderThan > 0 ? olderThan : std::numeric_limits<qint64>::max());
    query.addBindValue(limit);   // SQLite reads a negative limit as none
    if (!query.exec()) {
        fail(errorText(query.lastError()));
        return out;
    }
    QHash<QString, QString> opponents;   // a few names shared by thousands of games
    while (query.next()) {
        StoredGame game;
        game.id = query.value(0).toLongLong();
        game.started = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
        const QString opponent = query.value(2).toString();
        // A name met before is taken from the table, so its games share one string buffer and the
        // copy just read is dropped.
        game.opponent = opponents.value(opponent, opponent);
        opponents.insert(game.opponent, game.opponent);
        game.winner = moverOf(query.value(3).toInt());
        game.moveCount = query.value(4).toInt();
        out.append(std::move(game));
    }
    return out;
}

StoredGame GameHistory::game(qint64 gameId)
{
    StoredGame game;
    if (!open())
        return game;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT id, started, ended, opponent, time_limit, seconds_per_move, winner,"
                                 " verdict, move_count FROM games WHERE id = ?"));
    query.addBindValue(gameId);
    if (!query.exec()) {
        fail(errorText(query.lastError()));
        return game;
    }
    // No such game: the default StoredGame goes back, and fail() is not called, as this is not a
    // database error.
    if (!query.next())
        return game;
    game.id = query.value(0).toLongLong();
    game.started = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
    game.ended = QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong(), Qt::UTC);
    game.opponent = query.value(3).toString();
    // NULL leaves timeLimit without a value, the counterpart of the null bound in store().
    if (!query.isNull(4))
        game.timeLimit = query.value(4).toLongLong();
    game.secondsPerMove = query.value(5).toInt();
    game.winner = moverOf(query.value(6).toInt());
    game.verdict = query.value(7).toString();
    game.moveCount = query.value(8).toInt();
    return game;
}

// An empty list can mean a game without moves, an unknown id or a failed read.
QList<GameMove> GameHistory::moves(qint64 gameId)
{
    QList<GameMove> out;
    if (!open())
        return out;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT city, country, note, side FROM moves WHERE game_id = ? ORDER BY number"));
    query.addBindValue(gameId);
    if (!query.exec()) {
        fail(errorText(query.lastError()));
        return out;
    }
    while (query.next())
        out.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                    sideOf(query.value(3).toInt())});
    return out;
}

bool GameHistory::remove(qint64 gameId)
{
    if (!open())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        fail(errorText(db.lastError()));
        return false;
    }
    // Moves are deleted explicitly because SQLite ignores ON DELETE CASCADE unless foreign keys
    // are switched on for the connection, which the schema statements do not do. Moves go first,
    // so the order also holds where keys are enforced.
    for (const char* statement : {"DELETE FROM moves WHERE game_id = ?", "DELETE FROM games WHERE id = ?"}) {
        QSqlQuery query(db);
        query.prepare(QLatin1String(statement));
        query.addBindValue(gameId);
        if (!query.exec()) {
            const QString reason = errorText(query.lastError());
            db.rollback();
            fail(reason);
            return false;
        }
    }
    if (!db.commit()) {
        fail(errorText(db.lastError()));
        return false;
    }
    // Also reached for an id that is not in the table: deleting no rows is not an error.
    emit gameRemoved(gameId);
    return true;
}
