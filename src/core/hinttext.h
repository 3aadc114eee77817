#pragma once
// The text of a hint, in Russian as Russians write it: numbers grouped by threes with no-break
// spaces, the noun and the verb agreeing with the number.

#include <QString>
#include <QStringView>

// 1244 → "1 244" (the space is U+00A0).
QString GroupedNumber(qint64 number);

// «На букву «К» осталось 1 244 города. Например: Казань»; an empty letter is the first move of
// a game, when any city will do; an empty example is left out.
QString HintText(QStringView letter, qint64 freeCities, QStringView example);
