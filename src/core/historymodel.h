#pragma once
// The models of the window "История игр": the stored games, newest first, and one game's moves.
// Both are read from a GameHistory and hold plain values, so that views can draw them however
// often they like without asking the database.

#include "core/gamehistory.h"
#include "core/sidename.h"

#include <QAbstractTableModel>

class HistoryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, OpponentColumn, MovesColumn, WinnerColumn, ColumnCount };

    explicit HistoryListModel(GameHistory& history, QObject* parent = nullptr);

    // Reads the list of games afresh: its newest page; views ask for the older ones as they
    // scroll down (fetchMore), so that a long history opens as fast as a short one.
    void reload();
    static constexpr int PageSize = 256;
    const StoredGame& gameAt(int row) const { return m_games.at(row); }
    // The row of a game, -1 when it is not listed.
    int rowOf(qint64 gameId) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static QString winnerText(Mover winner, bool twoPlayers);

private:
    GameHistory& m_history;
    QList<StoredGame> m_games;
    bool m_more = false;   // older games than the last one read may be stored
};

class GameMovesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setMoves(const QList<GameMove>& moves, bool twoPlayers = false);
    const QList<GameMove>& moves() const { return m_moves; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<GameMove> m_moves;
    bool m_twoPlayers = false;
};
