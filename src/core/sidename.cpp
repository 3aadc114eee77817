/*
 * Maps a side to its Russian label, numbering the first player only in two-player games.
 */
#include "core/sidename.h"

QString SideName(Side side, bool twoPlayers)
{
    switch (side) {
    case Side::Program: return QStringLiteral("Программа");
    case Side::Player: return twoPlayers ? QStringLiteral("Игрок 1") : QStringLiteral("Игрок");
    case Side::SecondPlayer: return QStringLiteral("Игрок 2");
    }
    return {};
}
