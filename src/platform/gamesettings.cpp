/*
 * Keeps the player's choices and the game statistics in the program's settings file. Choices are
 * written out as soon as they are set, while counts are changed in memory first and then sent to
 * the file as changes through writeStats, which reads the totals back. Hints wait in
 * m_hintsToWrite until the next finished game carries them along. Each access opens its own
 * QSettings through OpenProgramSettings, so everything works on the same file.
 */
#include "platform/gamesettings.h"

#include <QCoreApplication>
#include "platform/sharedcounts.h"

#include <QSettings>

#include <limits>
#include <memory>

namespace {

// The opponents that read can recognize: one missing here would be stored by write but not found
// again.
const Opponent kOpponents[] = {Opponent::ListOrder, Opponent::Expert, Opponent::Random, Opponent::Cunning};

// Stays at the largest int, since signed overflow is undefined.
int plusOne(int value)
{
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

// The names under which the opponents are stored.
QString OpponentKey(Opponent opponent)
{
    // These strings are the stored form: after a renaming, a choice saved under the old string no
    // longer matches in read.
    switch (opponent) {
    case Opponent::ListOrder: return QStringLiteral("list-order");
    case Opponent::Expert: return QStringLiteral("expert");
    case Opponent::Random: return QStringLiteral("random");
    case Opponent::Cunning: return QStringLiteral("cunning");
    }
    return {};
}

}   // namespace

std::unique_ptr<QSettings> OpenProgramSettings()
{
    // QSettings needs an organization; main sets only the application's name.
    const QString application = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName().isEmpty()
                                     ? application : QCoreApplication::organizationName();
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organization, application);
}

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
    const QString opponent = file->value(QStringLiteral("game/opponent")).toString().trimmed();
    // A missing or unknown string matches no opponent and leaves m_opponent as it was. The seconds
    // below follow the same rule.
    for (const Opponent o : kOpponents)
        if (opponent == OpponentKey(o))
            m_opponent = o;
    const int seconds = StoredCount(*file, QStringLiteral("game/secondsPerMove"));
    if (MoveTimeChoices().contains(seconds))
        m_secondsPerMove = seconds;
    readStats(*file);
}

void GameSettings::readStats(const QSettings& file)
{
    m_stats.games = StoredCount(file, QStringLiteral("statistics/games"));
    m_stats.playerWins = StoredCount(file, QStringLiteral("statistics/playerWins"));
    m_stats.programWins = StoredCount(file, QStringLiteral("statistics/programWins"));
    m_stats.undecided = StoredCount(file, QStringLiteral("statistics/undecided"));
    m_stats.longestGame = StoredCount(file, QStringLiteral("statistics/longestGame"));
    m_stats.hints = StoredCount(file, QStringLiteral("statistics/hints"));
}

void GameSettings::write()
{
    const auto file = OpenProgramSettings();
    file->setValue(QStringLiteral("game/opponent"), OpponentKey(m_opponent));
    file->setValue(QStringLiteral("game/secondsPerMove"), m_secondsPerMove);
    // setValue only changes QSettings' memory; a failed write shows in status after sync.
    file->sync();
    m_writeFailed = file->status() != QSettings::NoError;
}

void GameSettings::setOpponent(Opponent opponent)
{
    m_opponent = opponent;
    write();
}

void GameSettings::setSecondsPerMove(int seconds)
{
    // A time that is not among the choices is stored as 0.
    m_secondsPerMove = MoveTimeChoices().contains(seconds) ? seconds : 0;
    write();
}

// Nothing is written here; m_hintsToWrite remembers how many hints the file does not have yet.
void GameSettings::countHint()
{
    m_stats.hints = plusOne(m_stats.hints);
    ++m_hintsToWrite;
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
    const QString outcomeKey = outcome == GameOutcome::PlayerWon    ? QStringLiteral("statistics/playerWins")
                               : outcome == GameOutcome::ProgramWon ? QStringLiteral("statistics/programWins")
                                                                    : QStringLiteral("statistics/undecided");
    // The waiting hints go out in the same call as the game.
    writeStats({{QStringLiteral("statistics/games"), 1}, {outcomeKey, 1},
                {QStringLiteral("statistics/hints"), m_hintsToWrite},
                {QStringLiteral("statistics/longestGame"), 0, moves}});
}

void GameSettings::resetStats()
{
    m_stats = GameStats();
    std::vector<CountChange> zeros;
    // These must cover the keys of readStats: one left out would come back with its old count when
    // writeStats reads the file again.
    for (const char* key : {"games", "playerWins", "programWins", "undecided", "longestGame", "hints"})
        zeros.push_back({QStringLiteral("statistics/") + QLatin1String(key), 0, 0, true});
    // Cleared before the write, so that hints from before the reset are not added later even if
    // the write fails.
    m_hintsToWrite = 0;
    writeStats(zeros);
}

// Other windows of the game may have counted games meanwhile: the file's counts are changed, not
// replaced by this window's, and this window then shows them all.
void GameSettings::writeStats(const std::vector<CountChange>& changes)
{
    std::vector<int> after;   // the same counts as readStats then finds
    m_writeFailed = !ChangeCounts(OpenProgramSettings, changes, &after);
    // On failure m_hintsToWrite keeps its number, and the next countGame sends those hints again.
    if (m_writeFailed)
        return;
    m_hintsToWrite = 0;
    readStats(*OpenProgramSettings());
}
