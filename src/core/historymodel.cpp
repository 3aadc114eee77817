/*
 * Feeds two table views from stored games. The list model reads the history in pages, passing the
 * id of its last row to get the games that follow, and a page that comes back short ends the
 * paging. The moves model never asks the history: its caller hands it a game's moves through
 * setMoves(). Both announce their changes to the views with the begin and end calls of the Qt
 * model, and the row data may change only between these.
 */
#include "core/historymodel.h"

#include "core/opponentname.h"

#include <QLocale>

HistoryListModel::HistoryListModel(GameHistory& history, QObject* parent)
    : QAbstractTableModel(parent), m_history(history)
{
}

void HistoryListModel::reload()
{
    beginResetModel();
    m_games = m_history.games(0, PageSize);
    // A full page only suggests that more games exist. With exactly 256 stored, the next fetch
    // comes back empty and clears the flag.
    m_more = m_games.size() == PageSize;
    endResetModel();
}

bool HistoryListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more;
}

void HistoryListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // last() needs a non-empty list, which canFetchMore() ensures: m_more is set only after a full
    // page was read.
    const QList<StoredGame> older = m_history.games(m_games.last().id, PageSize);
    m_more = older.size() == PageSize;
    // Nothing may be announced for an empty page, since its last row would come before its first.
    if (older.isEmpty())
        return;
    // The last row is inclusive: 40 games added to 256 take rows 256 to 295.
    beginInsertRows(QModelIndex(), int(m_games.size()), int(m_games.size() + older.size()) - 1);
    m_games.append(older);
    endInsertRows();
}

// Searches only the pages read so far, so -1 can also mean a stored game that has not been fetched
// yet.
int HistoryListModel::rowOf(qint64 gameId) const
{
    for (int row = 0; row < m_games.size(); ++row) {
        if (m_games[row].id == gameId)
            return row;
    }
    return -1;
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_games.size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString HistoryListModel::winnerText(Mover winner, bool twoPlayers)
{
    switch (winner) {
    case Mover::Player: return SideName(Side::Player, twoPlayers);
    case Mover::SecondPlayer: return SideName(Side::SecondPlayer, twoPlayers);
    case Mover::Program: return SideName(Side::Program, twoPlayers);
    case Mover::Nobody: break;
    }
    return QStringLiteral("Неизвестно");
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_games.size())
        return {};
    const StoredGame& game = m_games[index.row()];
    // Handled before the role check below, which would otherwise turn this role away.
    if (role == Qt::TextAlignmentRole && index.column() == MovesColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case DateColumn:
        // The Russian locale is named outright, so the date does not depend on the system's
        // language.
        return QLocale(QLocale::Russian).toString(game.started.toLocalTime(), QStringLiteral("dd.MM.yyyy HH:mm"));
    case OpponentColumn: return game.opponent;
    case MovesColumn: return game.moveCount;
    // A stored game has no flag for two players; it is recognised by its opponent's name being
    // exactly the second player's caption.
    case WinnerColumn: return winnerText(game.winner, game.opponent == SecondPlayerCaption());
    }
    return {};
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers go to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn: return QStringLiteral("Дата");
    case OpponentColumn: return QStringLiteral("Соперник");
    case MovesColumn: return QStringLiteral("Ходов");
    case WinnerColumn: return QStringLiteral("Победитель");
    }
    return {};
}

// --- one game's moves, with the columns of the move log

void GameMovesModel::setMoves(const QList<GameMove>& moves, bool twoPlayers)
{
    // A full reset, because the rows are replaced and the flag can change the side's name in every
    // one of them.
    beginResetModel();
    m_moves = moves;
    m_twoPlayers = twoPlayers;
    endResetModel();
}

int GameMovesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_moves.size());
}

int GameMovesModel::columnCount(const QModelIndex& parent) const
{
    // This number must agree with the cases in data() and with the array and the bound in
    // headerData().
    return parent.isValid() ? 0 : 5;
}

QVariant GameMovesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_moves.size() || role != Qt::DisplayRole)
        return {};
    const GameMove& move = m_moves[index.row()];
    switch (index.column()) {
    case 0: return index.row() + 1;
    case 1: return move.city;
    case 2: return move.country;
    case 3: return SideName(move.side, m_twoPlayers);
    case 4: return move.note;
    }
    return {};
}

QVariant GameMovesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The bounds are checked here because section indexes the array below directly.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5)
        return QAbstractTableModel::headerData(section, orientation, role);
    const char16_t* const headers[] = {u"Nп/п", u"Город", u"Страна", u"Чей ход", u"Примечание"};
    return QString::fromUtf16(headers[section]);
}
