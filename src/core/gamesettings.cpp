/*
 * Loads the player's choices and statistics from the settings file, keeps them in members and
 * saves them again when they change. The two kinds are saved differently: write() stores the
 * choices exactly as this object holds them, while writeStats() hands over increments and then
 * reads the totals back, so m_stats may jump by more than one after a game. Hints wait in
 * m_hintsToWrite until the next finished game carries them to the file. Both ways of saving report
 * their result through m_writeFailed.
 */
#include "core/gamesettings.h"

#include "core/settingstable.h"

#include "core/sharedcounts.h"

#include <QSettings>

#include <limits>
#include <memory>

namespace {

// read() recognises only the opponents listed here. One missing from the list would still be
// saved, but its name would be ignored at the next start.
const Opponent kOpponents[] = {Opponent::ListOrder, Opponent::Expert, Opponent::Random, Opponent::Cunning};

// The statistics and the settings that keep them.
struct StatSetting {
    CountSetting setting;
    int GameStats::*field;
};
// Both readStats() and resetStats() walk this table, so a statistic left out of it would be
// neither loaded nor set to zero.
const StatSetting kStatSettings[] = {
    {ProgramSettings::games, &GameStats::games},
    {ProgramSettings::playerWins, &GameStats::playerWins},
    {ProgramSettings::programWins, &GameStats::programWins},
    {ProgramSettings::undecided, &GameStats::undecided},
    {ProgramSettings::longestGame, &GameStats::longestGame},
    {ProgramSettings::hints, &GameStats::hints},
    {ProgramSettings::twoPlayerGames, &GameStats::twoPlayerGames},
};

// Stops at the largest int, 2147483647, because going one past it is undefined behaviour for a
// signed number.
int plusOne(int value)
{
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

// The names under which the opponents are stored.
QString OpponentKey(Opponent opponent)
{
    switch (opponent) {
    case Opponent::ListOrder: return QStringLiteral("list-order");
    case Opponent::Expert: return QStringLiteral("expert");
    case Opponent::Random: return QStringLiteral("random");
    case Opponent::Cunning: return QStringLiteral("cunning");
    }
    return {};
}

}   // namespace

GameSettings::GameSettings()
{
    read();
}

QString GameSettings::filePath()
{
    return OpenProgramSettings()->fileName();
}

// Runs from the constructor, so a value rejected here leaves the default given in the class: an
// unknown opponent name keeps ListOrder, and 45 seconds keeps 0.
void GameSettings::read()
{
    const auto file = OpenProgramSettings();
    const QString opponent = ReadSetting(*file, ProgramSettings::opponent);
    for (const Opponent o : kOpponents)
        if (opponent == OpponentKey(o))
            m_opponent = o;
    m_onlyRussia = ReadSetting(*file, ProgramSettings::cities) == QLatin1String("russia");
    m_secondPlayer = ReadSetting(*file, ProgramSettings::secondPlayer) == 1;
    const int seconds = ReadSetting(*file, ProgramSettings::secondsPerMove);
    if (MoveTimeChoices().contains(seconds))
        m_secondsPerMove = seconds;
    readStats(*file);
}

void GameSettings::readStats(const QSettings& file)
{
    for (const StatSetting& stat : kStatSettings)
        m_stats.*stat.field = ReadSetting(file, stat.setting);
}

void GameSettings::write()
{
    const auto file = OpenProgramSettings();
    WriteSetting(*file, ProgramSettings::opponent, OpponentKey(m_opponent));
    WriteSetting(*file, ProgramSettings::secondsPerMove, m_secondsPerMove);
    WriteSetting(*file, ProgramSettings::secondPlayer, m_secondPlayer ? 1 : 0);
    WriteSetting(*file, ProgramSettings::cities, m_onlyRussia ? QStringLiteral("russia") : QStringLiteral("all"));
    // QSettings may hold changes back in memory, so status() can tell about the file only after
    // sync().
    file->sync();
    m_writeFailed = file->status() != QSettings::NoError;
}

void GameSettings::setOpponent(Opponent opponent)
{
    m_opponent = opponent;
    m_secondPlayer = false;
    write();
}

void GameSettings::setSecondPlayer()
{
    m_secondPlayer = true;
    write();
}

void GameSettings::setSecondsPerMove(int seconds)
{
    // A time that is not offered turns the limit off: 45 becomes 0, whatever was set before.
    m_secondsPerMove = MoveTimeChoices().contains(seconds) ? seconds : 0;
    write();
}

void GameSettings::setOnlyRussia(bool only)
{
    m_onlyRussia = only;
    write();
}

void GameSettings::countHint()
{
    m_stats.hints = plusOne(m_stats.hints);
    ++m_hintsToWrite;
}

void GameSettings::countGame(GameOutcome outcome, int moves)
{
    // The counts in memory go up before the file is touched, so that stats() includes this game
    // even when the write fails.
    m_stats.games = plusOne(m_stats.games);
    switch (outcome) {
    case GameOutcome::Undecided: m_stats.undecided = plusOne(m_stats.undecided); break;
    case GameOutcome::PlayerWon: m_stats.playerWins = plusOne(m_stats.playerWins); break;
    case GameOutcome::ProgramWon: m_stats.programWins = plusOne(m_stats.programWins); break;
    }
    m_stats.longestGame = std::max(m_stats.longestGame, moves);
    const CountSetting outcomeCount = outcome == GameOutcome::PlayerWon    ? ProgramSettings::playerWins
                                      : outcome == GameOutcome::ProgramWon ? ProgramSettings::programWins
                                                                           : ProgramSettings::undecided;
    // The longest game is no sum: its increment is 0 and the number of moves travels in the field
    // after it.
    writeStats({{ProgramSettings::games, 1}, {outcomeCount, 1}, {ProgramSettings::hints, m_hintsToWrite},
                {ProgramSettings::longestGame, 0, moves}});
}

void GameSettings::countTwoPlayerGame()
{
    m_stats.twoPlayerGames = plusOne(m_stats.twoPlayerGames);
    writeStats({{ProgramSettings::twoPlayerGames, 1}, {ProgramSettings::hints, m_hintsToWrite}});
}

void GameSettings::resetStats()
{
    m_stats = GameStats();
    std::vector<CountChange> zeros;
    for (const StatSetting& stat : kStatSettings)
        zeros.push_back({stat.setting, 0, 0, true});
    // Hints taken before the reset must not be added to the zeroed count by the next game.
    m_hintsToWrite = 0;
    writeStats(zeros);
}

// Other windows of the game may have counted games meanwhile: the file's counts are changed, not
// replaced by this window's, and this window then shows them all.
void GameSettings::writeStats(const std::vector<CountChange>& changes)
{
    std::vector<int> after;   // the same counts as readStats then finds
    m_writeFailed = !ChangeCounts(OpenProgramSettings, changes, &after);
    if (m_writeFailed)
        return;
    // Cleared only after a successful write. With three hints waiting, a failed write leaves the
    // three to go with the next game.
    m_hintsToWrite = 0;
    readStats(*OpenProgramSettings());
}
