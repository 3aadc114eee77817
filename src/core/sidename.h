#pragma once
// How the move log and the history name the side that made a move: "Игрок" and "Программа", or
// in a game of two players "Игрок 1" and "Игрок 2".

#include "core/session.h"

QString SideName(Side side, bool twoPlayers);
