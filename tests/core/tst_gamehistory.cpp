// The history of games on its own and following a session: games stored and read back from a
// temporary data folder, newest first, deleted with their moves; a database that cannot be used
// reported once while the games go on.

#include "core/citylists.h"
#include "core/gamehistory.h"
#include "core/gamesettings.h"
#include "core/historymodel.h"
#include "core/kvel_000_str.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Writes a list as UTF-8 with a byte order mark and CR LF line ends. A failing QVERIFY leaves only
// this helper, so the caller still runs on with the test already marked as failed.
void writeList(const QString& path, const QStringList& lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF");
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
}

// Flattens moves into one string, so that a single comparison covers the order, the number and
// every field shown. The first sample move gives Москва|Россия|столица|P, and moves are joined by
// semicolons.
QString movesText(const QList<GameMove>& moves)
{
    QStringList out;
    for (const GameMove& move : moves)
        out << move.city + u'|' + move.country + u'|' + move.note + u'|' + (move.side == Side::Program ? u'C' : u'P');
    return out.join(u';');
}

// A finished game of 95 seconds. The start is fixed, so samples stored one after another tie on
// time, and newest first has to hold by the order of storing. The id and the move count are left
// unset, because the tests expect the history to supply them.
StoredGame sampleGame(const QString& opponent, Mover winner)
{
    StoredGame game;
    game.started = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    game.ended = game.started.addSecs(95);
    game.opponent = opponent;
    game.timeLimit = 600;
    game.secondsPerMove = 30;
    game.winner = winner;
    game.verdict = u"Стоп Игра! Вы победили!"_s;
    return game;
}

// Bound values, never SQL text: a name with quotes and a statement in it is stored as written.
const QList<GameMove> kMoves = {{u"Москва"_s, u"Россия"_s, u"столица"_s, Side::Player},
                                {u"Анкона"_s, u"Италия"_s, QString(), Side::Program},
                                {u"А'; DROP TABLE games; --"_s, u"???"_s, u"На совести \"Игрока\"..."_s, Side::Player}};

// A session on small lists, the history following it, in one temporary folder.
struct HistoryFixture {
    // Members are destroyed in reverse order: the history goes before the session it follows, and
    // the folder goes last, after everything that may still use files in it. Keep the order when
    // adding members.
    QTemporaryDir dir;
    std::unique_ptr<GameSettings> settings;
    CityLists lists;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GameHistory> history;

    HistoryFixture()
    {
        // Must come before GameSettings is created, so that the settings file lands in the
        // temporary folder and not in the user's own configuration.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        ProgramDir = dir.path() + u'/';
        writeList(ProgramDir + u"Countries.txt"_s, {u"1|Россия|"_s, u"3|Италия|"_s});
        // The three cities make one chain: Москва ends in а, Анкона answers it and ends in а
        // again, Архангельск follows and ends in к. No city here starts with к, so after that
        // third move the program has no reply.
        writeList(ProgramDir + u"Cities.txt"_s, {u"1|Москва|столица"_s, u"3|Анкона|"_s, u"1|Архангельск|"_s});
        settings = std::make_unique<GameSettings>();
        lists.Open();
        lists.LoadCountries();
        lists.LoadCities();
        session = std::make_unique<GameSession>(lists, *settings);
        session->listsLoaded();
        // The data folder does not exist yet. The tests of unusable databases put their fault
        // there after this constructor has run, so they rely on the database staying untouched
        // until the first game is stored.
        history = std::make_unique<GameHistory>(*settings, dbPath());
        history->follow(*session);
    }
    QString dbPath() const { return dir.filePath(u"data/history.sqlite"_s); }
};

}   // namespace

// Drives the history in two ways: by storing ready-made games directly, and through
// HistoryFixture, where a real session is played and the history picks up its end. Results are
// read back through the history's own calls, and where that would prove too little, from the
// database or the file itself. Each test works in its own temporary folder, so the slots can run
// in any order.
class TestGameHistory : public QObject {
    Q_OBJECT
private slots:
    // Test mode moves the standard locations away from the real user's folders, which the default
    // path would otherwise point into.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaultPathIsInTheUsersDataFolder();
    void gameIsStoredAndReadBackNewestFirst();
    void deletingAGameRemovesItsMovesOnly();
    void longListIsReadPageByPageNewestFirst();
    void sessionGamesAreStoredWithTheirSettings_data();
    void sessionGamesAreStoredWithTheirSettings();
    void unusableDatabaseIsReportedOnceAndGamesGoOn_data();
    void unusableDatabaseIsReportedOnceAndGamesGoOn();
};

void TestGameHistory::defaultPathIsInTheUsersDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(GameHistory::defaultPath(), folder + u"/history.sqlite"_s);
}

void TestGameHistory::gameIsStoredAndReadBackNewestFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"new/folder/history.sqlite"_s);   // neither exists yet
    GameSettings settings;
    qint64 first = 0, second = 0;
    {
        // The inner block destroys this history before the file is opened again, so what is read
        // below comes from disk and not from memory.
        GameHistory history(settings, path);
        QSignalSpy stored(&history, &GameHistory::gameStored);
        first = history.store(sampleGame(u"Знаток"_s, Mover::Player), kMoves);
        StoredGame untimed = sampleGame(u"Хитрый"_s, Mover::Nobody);
        // A game without a limit must come back as an empty optional, not as zero; the check on
        // the reopened history looks for exactly that.
        untimed.timeLimit.reset();
        untimed.secondsPerMove = 0;
        second = history.store(untimed, {});
        QVERIFY(first > 0);
        QVERIFY(second > first);
        QCOMPARE(stored.count(), 2);
        QVERIFY(!history.failed());
    }
    QVERIFY(QFile::exists(path));

    GameHistory reopened(settings, path);   // another run
    const QList<StoredGame> games = reopened.games();
    QCOMPARE(games.size(), 2);
    QCOMPARE(games[0].id, second);
    QCOMPARE(games[0].opponent, u"Хитрый"_s);
    QCOMPARE(games[0].winner, Mover::Nobody);
    QCOMPARE(games[0].moveCount, 0);
    QCOMPARE(games[1].id, first);
    QCOMPARE(games[1].started, sampleGame(QString(), Mover::Nobody).started);
    QCOMPARE(games[1].moveCount, 3);
    QVERIFY(!reopened.game(second).timeLimit.has_value());
    // An unknown id gives a game whose id is 0. Stored games have ids above 0, so the two cannot
    // be confused.
    QCOMPARE(reopened.game(123456).id, 0);   // not stored

    const StoredGame game = reopened.game(first);
    const StoredGame expected = sampleGame(u"Знаток"_s, Mover::Player);
    QCOMPARE(game.id, first);
    QCOMPARE(game.started, expected.started);
    QCOMPARE(game.ended, expected.ended);
    QCOMPARE(game.opponent, expected.opponent);
    QCOMPARE(game.timeLimit, std::optional<qint64>(600));
    QCOMPARE(game.secondsPerMove, 30);
    QCOMPARE(game.winner, Mover::Player);
    QCOMPARE(game.verdict, expected.verdict);
    QCOMPARE(game.moveCount, 3);
    QCOMPARE(movesText(reopened.moves(first)), movesText(kMoves));
    QVERIFY(reopened.moves(second).isEmpty());
}

void TestGameHistory::deletingAGameRemovesItsMovesOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"history.sqlite"_s);
    GameSettings settings;
    GameHistory history(settings, path);
    const qint64 kept = history.store(sampleGame(u"Знаток"_s, Mover::Player), kMoves);
    // Both games get moves, so a delete that takes too much or too little shows up: three moves
    // must stay and these two must go.
    const qint64 gone = history.store(sampleGame(u"Случайный"_s, Mover::Program), kMoves.mid(0, 2));
    QSignalSpy removed(&history, &GameHistory::gameRemoved);
    QVERIFY(history.remove(gone));
    QCOMPARE(removed.count(), 1);
    const QList<StoredGame> games = history.games();
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].id, kept);
    QCOMPARE(movesText(history.moves(kept)), movesText(kMoves));

    // No orphan moves are left behind in the file.
    const QString connection = u"check"_s;
    {
        // A second, named connection looks into the moves table directly, because the history no
        // longer lists the deleted game. The block ends before removeDatabase, as Qt requires that
        // no database or query object still uses a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(u"SELECT COUNT(*) FROM moves WHERE game_id = ?"_s);
        query.addBindValue(gone);
        QVERIFY(query.exec());
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(connection);
}

// The window's model reads a page at a time as the view scrolls: every game once, newest first.
void TestGameHistory::longListIsReadPageByPageNewestFirst()
{
    QTemporaryDir dir;
    GameSettings settings;
    GameHistory history(settings, dir.filePath(u"history.sqlite"_s));
    // Two full pages and three games more: reload reads the first page, the next fetch a full one,
    // and the last fetch only three rows.
    const int count = 2 * HistoryListModel::PageSize + 3;
    for (int i = 0; i < count; ++i)
        QVERIFY(history.store(sampleGame(QString::number(i), Mover::Player), {}) > 0);
    HistoryListModel model(history);
    model.reload();
    QCOMPARE(model.rowCount(), HistoryListModel::PageSize);
    QVERIFY(model.canFetchMore(QModelIndex()));
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QCOMPARE(model.rowCount(), count);
    // Opponents are numbered in the order of storing, so row 0 must show count - 1 and the last
    // row 0. A game skipped or repeated at a page border would shift every row after it.
    for (int row = 0; row < count; ++row)
        QCOMPARE(model.data(model.index(row, HistoryListModel::OpponentColumn)).toString(), QString::number(count - 1 - row));
    model.fetchMore(QModelIndex());   // nothing more
    QCOMPARE(model.rowCount(), count);
}

// Whatever ends the game, the verdict stores it once, with the settings of its start.
void TestGameHistory::sessionGamesAreStoredWithTheirSettings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("winner");
    QTest::addColumn<int>("moves");
    // The program has replied and the player owes a move, so stopping here counts as a win for the
    // program. Without any move, as in the last row, nobody wins.
    QTest::newRow("stop after the program's reply") << u"stop"_s << int(Mover::Program) << 2;
    QTest::newRow("game time runs out") << u"limit"_s << int(Mover::Program) << 2;
    QTest::newRow("program has no city") << u"win"_s << int(Mover::Player) << 3;
    QTest::newRow("time per move runs out") << u"move-clock"_s << int(Mover::Program) << 2;
    QTest::newRow("stop before any move") << u"stop-at-once"_s << int(Mover::Nobody) << 0;
}

void TestGameHistory::sessionGamesAreStoredWithTheirSettings()
{
    QFETCH(QString, ending);
    QFETCH(int, winner);
    QFETCH(int, moves);
    HistoryFixture f;
    f.settings->setOpponent(Opponent::Expert);
    // Set before the start, because the stored game is expected to carry the settings it was
    // started with.
    f.settings->setSecondsPerMove(ending == u"move-clock" ? 15 : 0);
    // start returns a text that is empty when the game has begun.
    QVERIFY(f.session->start(ending == u"limit" ? std::optional<qint64>(3) : std::optional<qint64>(60)).isEmpty());
    f.session->togglePause();
    f.session->togglePause();   // resumed: still the same game
    if (ending != u"stop-at-once") {
        QCOMPARE(f.session->playerMove(u"Москва"_s, false, false).kind, PlayerMoveResult::Accepted);
        QCOMPARE(f.session->moves().size(), 2);   // the program answered Анкона
    }
    // The cap of 20 ticks lies above both limits, 3 for the game and 15 for the move, and keeps a
    // clock that never runs out from hanging the test; the check after the branches then fails
    // instead. The remaining ending, win, plays the city that leaves the program without a reply.
    if (ending == u"stop" || ending == u"stop-at-once")
        f.session->stop();
    else if (ending == u"limit" || ending == u"move-clock")
        for (int i = 0; i < 20 && f.session->isPlaying(); ++i)
            f.session->tick();
    else
        QCOMPARE(f.session->playerMove(u"Архангельск"_s, false, false).kind, PlayerMoveResult::Accepted);
    QVERIFY(!f.session->isPlaying());

    const QList<StoredGame> games = f.history->games();
    // Exactly one game, although it was paused and resumed on the way.
    QCOMPARE(games.size(), 1);
    const StoredGame game = f.history->game(games[0].id);
    QCOMPARE(int(game.winner), winner);
    QCOMPARE(game.moveCount, moves);
    QCOMPARE(game.opponent, u"Знаток"_s);
    QCOMPARE(game.timeLimit, ending == u"limit" ? std::optional<qint64>(3) : std::optional<qint64>(60));
    QCOMPARE(game.secondsPerMove, ending == u"move-clock" ? 15 : 0);
    QVERIFY(!game.verdict.isEmpty());
    // Equal times are allowed, since a game played by the test can begin and end at the same
    // instant.
    QVERIFY(game.started <= game.ended);
    QCOMPARE(movesText(f.history->moves(game.id)), movesText(f.session->moves()));
    QCOMPARE(f.settings->stats().games, 1);
}

// Damaged, locked or not a file at all: one message, no game lost for the statistics, and the
// file left as it was.
void TestGameHistory::unusableDatabaseIsReportedOnceAndGamesGoOn_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("damaged file") << u"damaged"_s;
    QTest::newRow("a folder in its place") << u"folder"_s;
    QTest::newRow("locked by another program") << u"locked"_s;
}

void TestGameHistory::unusableDatabaseIsReportedOnceAndGamesGoOn()
{
    QFETCH(QString, fault);
    HistoryFixture f;
    // 35 bytes repeated 200 times make 7000, well past the 100-byte header of an SQLite database,
    // so the file is neither empty nor merely cut short.
    const QByteArray garbage = QByteArray("This is not an SQLite file at all.\n").repeated(200);
    const QString lockConnection = u"lock"_s;
    QVERIFY(QDir().mkpath(QFileInfo(f.dbPath()).absolutePath()));
    if (fault == u"damaged") {
        QFile file(f.dbPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    } else if (fault == u"folder") {
        QVERIFY(QDir().mkpath(f.dbPath()));
    } else {
        // The connection stays registered under its name after db goes out of scope, so the lock
        // holds while the games below are played.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, lockConnection);
        db.setDatabaseName(f.dbPath());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(u"CREATE TABLE other (x)"_s));
        // The table made just before ensures a real database file on disk; the exclusive
        // transaction then keeps other connections from writing to it until it ends.
        QVERIFY(query.exec(u"BEGIN EXCLUSIVE"_s));
    }

    QSignalSpy failed(f.history.get(), &GameHistory::storeFailed);
    // Two games are needed: the first must raise the message, the second must be counted without
    // raising it again.
    for (int game = 0; game < 2; ++game) {
        QVERIFY(f.session->start(60).isEmpty());
        QCOMPARE(f.session->playerMove(u"Москва"_s, false, false).kind, PlayerMoveResult::Accepted);
        f.session->stop();
    }
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(u"не сохраняются"_s), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(f.dbPath())), qPrintable(message));
    QVERIFY(f.history->failed());
    QCOMPARE(f.settings->stats().games, 2);
    // Both games are stopped after the program's reply, so both count as its wins even though
    // neither could be stored.
    QCOMPARE(f.settings->stats().programWins, 2);

    if (fault == u"damaged") {
        QFile file(f.dbPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
    }
    if (fault == u"locked") {
        // Closing ends the open transaction and frees the file before the temporary folder is
        // deleted. The handle is a temporary that dies with this statement, so none is left when
        // the connection is removed.
        QSqlDatabase::database(lockConnection).close();
        QSqlDatabase::removeDatabase(lockConnection);
    }
}

// No window is needed, but an application object is, because Qt loads its SQL drivers as plugins.
QTEST_GUILESS_MAIN(TestGameHistory)
#include "tst_gamehistory.moc"
