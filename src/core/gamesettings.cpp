#include "core/gamesettings.h"

#include <QCoreApplication>
#include <QSettings>

#include <limits>
#include <memory>

namespace {

const Opponent kOpponents[] = {Opponent::ListOrder, Opponent::Expert, Opponent::Random, Opponent::Cunning};

// A whole number of zero or more, or 0.
int count(const QSettings& file, const QString& key)
{
    bool ok = false;
    const qlonglong value = file.value(key).toString().trimmed().toLongLong(&ok);
    return ok && value >= 0 ? int(std::min<qlonglong>(value, std::numeric_limits<int>::max())) : 0;
}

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
    for (const Opponent o : kOpponents)
        if (opponent == OpponentKey(o))
            m_opponent = o;
    const int seconds = count(*file, QStringLiteral("game/secondsPerMove"));
    if (MoveTimeChoices().contains(seconds))
        m_secondsPerMove = seconds;
    m_stats.games = count(*file, QStringLiteral("statistics/games"));
    m_stats.playerWins = count(*file, QStringLiteral("statistics/playerWins"));
    m_stats.programWins = count(*file, QStringLiteral("statistics/programWins"));
    m_stats.undecided = count(*file, QStringLiteral("statistics/undecided"));
    m_stats.longestGame = count(*file, QStringLiteral("statistics/longestGame"));
    m_stats.hints = count(*file, QStringLiteral("statistics/hints"));
}

void GameSettings::write()
{
    const auto file = OpenProgramSettings();
    file->setValue(QStringLiteral("game/opponent"), OpponentKey(m_opponent));
    file->setValue(QStringLiteral("game/secondsPerMove"), m_secondsPerMove);
    file->setValue(QStringLiteral("statistics/games"), m_stats.games);
    file->setValue(QStringLiteral("statistics/playerWins"), m_stats.playerWins);
    file->setValue(QStringLiteral("statistics/programWins"), m_stats.programWins);
    file->setValue(QStringLiteral("statistics/undecided"), m_stats.undecided);
    file->setValue(QStringLiteral("statistics/longestGame"), m_stats.longestGame);
    file->setValue(QStringLiteral("statistics/hints"), m_stats.hints);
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
    m_secondsPerMove = MoveTimeChoices().contains(seconds) ? seconds : 0;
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

void GameSettings::resetStats()
{
    m_stats = GameStats();
    write();
}
