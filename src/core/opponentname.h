#pragma once
// The names under which the player meets the opponents, in the menu and in the history of games.

#include "core/replychooser.h"

#include <QList>
#include <QString>

QString OpponentCaption(Opponent opponent);
// "Второй игрок": the choice of two players at one computer, beside the program's opponents.
QString SecondPlayerCaption();
// Every opponent, in the order the menu offers them.
QList<Opponent> AllOpponents();
