#include "core/session.h"

#include "core/citylists.h"
#include "core/cityname.h"
#include "core/gamesettings.h"
#include "core/kvel_000_str.h"
#include "core/letters.h"
#include "core/memtable.h"

namespace {

Mover moverOf(Side side)
{
    switch (side) {
    case Side::Player: return Mover::Player;
    case Side::Program: return Mover::Program;
    case Side::SecondPlayer: return Mover::SecondPlayer;
    }
    return Mover::Nobody;
}

QString twoPlayersWinner(Mover winner)
{
    return winner == Mover::SecondPlayer ? QStringLiteral("Победил Игрок 2!") : QStringLiteral("Победил Игрок 1!");
}

}   // namespace

QString GameSession::verdictMessage(Mover lastMover) const
{
    switch (lastMover) {
    case Mover::Program:
        return QStringLiteral("Стоп Игра! Победила программа!");
    case Mover::Player:
    case Mover::SecondPlayer:
        return m_twoPlayers ? twoPlayersWinner(lastMover) : QStringLiteral("Стоп Игра! Вы победили!");
    case Mover::Nobody:
        break;
    }
    return QStringLiteral("Стоп Игра! Победитель неизвестен!");
}

GameSession::GameSession(CityLists& lists, GameSettings& settings, QObject* parent)
    : QObject(parent), m_lists(lists), m_settings(settings)
{
}

void GameSession::setState(GameState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void GameSession::listsLoaded()
{
    if (m_state == GameState::Loading)
        setState(GameState::Idle);
}

// --- game control

QString GameSession::start(std::optional<qint64> limitSeconds)
{
    m_lastMover = Mover::Nobody;
    m_letter.clear();
    emit letterChanged(m_letter);
    m_gameSeconds = 0;
    emit gameSecondsChanged(0);
    clearMoves();
    // No half-begun game: without a usable limit the session stays idle, unless the game is not
    // limited at all.
    if (limitSeconds && *limitSeconds <= 0) {
        setState(GameState::Idle);
        return QStringLiteral("Не указано время игры...");
    }
    m_limit = limitSeconds;
    // The cities played with are fixed for the whole game: a choice made during it applies to
    // the next one.
    m_onlyRussia = m_settings.onlyRussia();
    m_twoPlayers = m_settings.secondPlayer();
    setTurn(Side::Player);
    m_lists.Replies().setOnlyCountry(m_onlyRussia ? kRussiaCode : 0);
    m_lists.ResetUsedFlags();
    m_gameCounts = true;
    setState(GameState::Running);
    restartMoveClock();
    return QString();
}

void GameSession::togglePause()
{
    if (m_state == GameState::Running)
        setState(GameState::Paused);
    else if (m_state == GameState::Paused)
        setState(GameState::Running);
}

void GameSession::stop()
{
    if (isPlaying())
        verdictByLastMover();
    if (m_state != GameState::Loading)
        setState(GameState::Idle);
}

void GameSession::tick()
{
    if (m_state != GameState::Running)
        return;
    ++m_gameSeconds;
    emit gameSecondsChanged(m_gameSeconds);
    if (m_limit && m_gameSeconds >= *m_limit) {
        stop();
        return;
    }
    // The clock per move counts the game clock's seconds, so Pause stops it too.
    if (m_moveSecondsLeft <= 0)
        return;
    setMoveSeconds(m_moveSecondsLeft - 1);
    if (m_moveSecondsLeft > 0)
        return;
    if (!m_twoPlayers) {
        endGame(Mover::Program, QStringLiteral("Время на ход вышло! Победила программа!"));
        return;
    }
    // The player whose time ran out loses.
    const Mover winner = m_onTurn == Side::Player ? Mover::SecondPlayer : Mover::Player;
    endGame(winner, QStringLiteral("Время на ход вышло! ") + twoPlayersWinner(winner));
}

// From Start and from each reply of the program the player has the chosen time; a choice made
// during a move applies from the next one.
void GameSession::restartMoveClock()
{
    setMoveSeconds(m_settings.secondsPerMove());
}

void GameSession::setMoveSeconds(int seconds)
{
    m_moveSecondsLeft = seconds;
    emit moveSecondsChanged(seconds);
}

// Stop or the end of the game's time: whoever moved last wins.
void GameSession::verdictByLastMover()
{
    countGame(m_lastMover);
    emit gameEnded(m_lastMover, verdictMessage(m_lastMover));
}

// A game decided during play.
void GameSession::endGame(Mover winner, const QString& message)
{
    countGame(winner);
    emit gameEnded(winner, message);
    setState(GameState::Idle);
}

// Counted once, whichever way the game ends.
void GameSession::countGame(Mover winner)
{
    setMoveSeconds(0);
    if (!m_gameCounts)
        return;
    m_gameCounts = false;
    if (m_twoPlayers) {   // counted apart from the games against the program
        m_settings.countTwoPlayerGame();
        return;
    }
    const GameOutcome outcome = winner == Mover::Nobody    ? GameOutcome::Undecided
                                : winner == Mover::Program ? GameOutcome::ProgramWon
                                                           : GameOutcome::PlayerWon;
    m_settings.countGame(outcome, int(m_moves.size()));
}

// --- the turn

int GameSession::findMove(const QString& city) const
{
    if (FoldedCityNameFirst(city) == 0)
        return -1;
    // A city named by another spelling (an alias) is the same city.
    const QString listed = m_lists.ListedName(city);
    for (int i = 0; i < m_moves.size(); ++i) {
        if (SameCityName(m_lists.ListedName(m_moves[i].city), listed))
            return i;
    }
    return -1;
}

void GameSession::appendMove(const GameMove& move)
{
    m_moves.append(move);
    emit moveAppended(int(m_moves.size()) - 1, m_moves.last());
}

void GameSession::setLetterAfter(const QString& city)
{
    m_letter = NextLetterOf(city);
    emit letterChanged(m_letter);
}

void GameSession::setLetter(const QString& letter)
{
    m_letter = UpperCase(TrimControl(letter));
    emit letterChanged(m_letter);
}

void GameSession::clearMoves()
{
    m_moves.clear();
    emit movesCleared();
}

QString GameSession::programMove()
{
    // A free city on the letter, as the chosen opponent picks it ("По порядку списка": the first
    // in record order).
    MemTable* cities = m_lists.MemTableEh_T;
    if (!m_lists.LocateReply(m_settings.opponent(), m_letter))
        return QString();
    const QString name = TrimControl(cities->stringValue(u"CITY"));
    if (name.isEmpty())
        return name;
    const int code = cities->intValue(u"CodeCounty");
    const QString note = TrimControl(cities->stringValue(u"NOTE"));
    setLetterAfter(name);
    m_lists.MarkCurrentCityUsed();
    appendMove({name, m_lists.CountryName(code), note, Side::Program});
    return name;
}

// Every refusal comes before anything changes; from the acceptance of the player's city to the
// end of the reply nothing waits for the player.
PlayerMoveResult GameSession::playerMove(const QString& typed, bool trustPlayer, bool learning)
{
    PlayerMoveResult result;
    if (m_state != GameState::Running)
        return result;
    // Cleaned as a stored name is (a pasted line break or '|' becomes a space), so that the log,
    // the lookup and a learned city all see the same text.
    const QString word = CleanStoredText(typed);
    if (word.size() < 2)
        return result;
    // No letter is required for the first move of a game.
    if (!m_letter.isEmpty() && !IsOnLetter(word, m_letter)) {
        result.kind = PlayerMoveResult::Refused;
        result.message = QStringLiteral("Ну, ты и Субъект !  Грамоте не обучен, что ли ?");
        return result;
    }
    if (!m_lists.isOpen())
        return result;
    if (trustPlayer ? !acceptTrusted(word, &result) : !acceptNormal(word, learning, &result))
        return result;
    result.kind = PlayerMoveResult::Accepted;
    if (m_twoPlayers)
        passTurn();
    else
        reply();
    return result;
}

bool GameSession::refuseRepeat(const QString& word, PlayerMoveResult* result) const
{
    result->repeatOf = findMove(word);
    if (result->repeatOf < 0)
        return false;
    result->kind = PlayerMoveResult::Refused;
    result->message = QStringLiteral("Такой город уже был !");
    return true;
}

// With Россия alone, a listed city of another country is refused; a word the lists do not know
// is left to the trust and learning modes as ever.
bool GameSession::refuseForeign(int countryCode, PlayerMoveResult* result) const
{
    if (!m_onlyRussia || countryCode == kRussiaCode)
        return false;
    result->kind = PlayerMoveResult::Refused;
    result->message = QStringLiteral("Играем только городами России!");
    return true;
}

// Names are looked up as the same city (Орел for Орёл, a space for a hyphen, Алма-Ата for Алматы);
// the log keeps the word as the player typed it.
bool GameSession::acceptNormal(const QString& word, bool learning, PlayerMoveResult* result)
{
    const QString listed = m_lists.ListedName(word);
    if (!m_lists.MemTableEh_T0->locate(u"CITY", listed, MemTable::FoldedName)) {
        if (learning) {
            result->kind = PlayerMoveResult::Unknown;
        } else {
            result->kind = PlayerMoveResult::Refused;
            result->message = QStringLiteral("А нет такого города и все тут !");
        }
        return false;
    }
    if (refuseRepeat(word, result))
        return false;
    MemTable* cities = m_lists.MemTableEh_T;   // filtered: free cities only
    if (!cities->locate(u"CITY", listed, MemTable::FoldedName)) {
        result->kind = PlayerMoveResult::Refused;
        result->message = QStringLiteral("Сбой в программе(1) !");
        return false;
    }
    const int code = cities->intValue(u"CodeCounty");
    if (refuseForeign(code, result))
        return false;
    const QString note = TrimControl(cities->stringValue(u"NOTE"));
    setLetterAfter(word);
    m_lists.MarkCurrentCityUsed();
    m_lastMover = moverOf(m_onTurn);
    appendMove({word, m_lists.CountryName(code), note, m_onTurn});
    return true;
}

// Any word is taken; the tables only add country and note when they know the city, used or not.
bool GameSession::acceptTrusted(const QString& word, PlayerMoveResult* result)
{
    if (refuseRepeat(word, result))
        return false;
    MemTable* cities = m_lists.MemTableEh_T;
    cities->setFiltered(false);
    QString country = QStringLiteral("???");
    QString note = QStringLiteral("На совести Игрока...");
    if (cities->locate(u"CITY", m_lists.ListedName(word), MemTable::FoldedName)) {
        if (refuseForeign(cities->intValue(u"CodeCounty"), result)) {
            cities->setFiltered(true);
            return false;
        }
        note = TrimControl(cities->stringValue(u"NOTE"));
        country = m_lists.CountryName(cities->intValue(u"CodeCounty"));
        m_lists.MarkCurrentCityUsed();
    }
    cities->setFiltered(true);
    setLetterAfter(word);
    m_lastMover = moverOf(m_onTurn);
    appendMove({word, country, note, m_onTurn});
    return true;
}

// Two players: the program only judges, and the other player has the time per move afresh.
void GameSession::passTurn()
{
    setTurn(m_onTurn == Side::Player ? Side::SecondPlayer : Side::Player);
    restartMoveClock();
}

void GameSession::setTurn(Side side)
{
    m_onTurn = side;
    if (m_twoPlayers)
        emit turnChanged(side);
}

void GameSession::reply()
{
    if (!TrimControl(programMove()).isEmpty()) {
        m_lastMover = Mover::Program;
        restartMoveClock();
        return;
    }
    // The program has no city on the letter: the player wins.
    endGame(Mover::Player, QStringLiteral("Стоп игра. Программа проиграла..."));
}
