/*
 * Gives opponents their Russian captions and menu order; a new kind must join both switch and
 * list.
 */
#include "core/opponentname.h"

QString OpponentCaption(Opponent opponent)
{
    switch (opponent) {
    case Opponent::ListOrder: return QStringLiteral("По порядку списка");
    case Opponent::Expert: return QStringLiteral("Знаток");
    case Opponent::Random: return QStringLiteral("Случайный");
    case Opponent::Cunning: return QStringLiteral("Хитрый");
    }
    // A value outside the cases gets a null string.
    return {};
}

QString SecondPlayerCaption()
{
    return QStringLiteral("Второй игрок");
}

QList<Opponent> AllOpponents()
{
    return {Opponent::ListOrder, Opponent::Expert, Opponent::Random, Opponent::Cunning};
}
