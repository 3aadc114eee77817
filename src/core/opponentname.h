#pragma once
// The names under which the player meets the opponents, in the menu and in the history of games.

#include "core/replychooser.h"

#include <QList>
#include <QString>

QString OpponentCaption(Opponent opponent);
// Every opponent, in the order the menu offers them.
QList<Opponent> AllOpponents();
