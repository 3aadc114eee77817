#include "core/gamesettings.h"

#include "core/settingstable.h"

#include <QSettings>

#include <limits>
#include <memory>

namespace {

const Opponent kOpponents[] = {Opponent::ListOrder, Opponent::Expert, Opponent::Random, Opponent::Cunning};

// The statistics and the settings that keep them.
struct StatSetting {
    CountSetting setting;
    int GameStats::*field;
};
const StatSetting kStatSettings[] = {
    {ProgramSettings::games, &GameStats::games},
    {ProgramSettings::playerWins, &GameStats::playerWins},
    {ProgramSettings::programWins, &GameStats::programWins},
    {ProgramSettings::undecided, &GameStats::undecided},
    {ProgramSettings::longestGame, &GameStats::longestGame},
    {ProgramSettings::hints, &GameStats::hints},
    {ProgramSettings::twoPlayerGames, &GameStats::twoPlayerGames},
};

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
    for (const StatSetting& stat : kStatSettings)
        m_stats.*stat.field = ReadSetting(*file, stat.setting);
}

void GameSettings::write()
{
    const auto file = OpenProgramSettings();
    WriteSetting(*file, ProgramSettings::opponent, OpponentKey(m_opponent));
    WriteSetting(*file, ProgramSettings::secondsPerMove, m_secondsPerMove);
    WriteSetting(*file, ProgramSettings::secondPlayer, m_secondPlayer ? 1 : 0);
    WriteSetting(*file, ProgramSettings::cities, m_onlyRussia ? QStringLiteral("russia") : QStringLiteral("all"));
    for (const StatSetting& stat : kStatSettings)
        WriteSetting(*file, stat.setting, m_stats.*stat.field);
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
}

void GameSettings::countGame(GameOutcome outcome, int moves)
{
    m_stats.games = plusOne(m_stats.games);
    switch (outcome) {
    case GameOutcome::Undecided: m_stats.undecided = plusOne(m_stats.undecided); break;
    case GameOutcome::PlayerWon: m_stats.playerWins = plusOne(m_stats.playerWins); break;
    case GameOutcome::ProgramWon: m_stats.programWins = plusOne(m_stats.programWins); break;
    }
    m_stats.longestGame = std::max(m_stats.longestGame, moves);
    write();
}

void GameSettings::countTwoPlayerGame()
{
    m_stats.twoPlayerGames = plusOne(m_stats.twoPlayerGames);
    write();
}

void GameSettings::resetStats()
{
    m_stats = GameStats();
    write();
}
