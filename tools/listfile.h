#pragma once
// Ordering and writing list lines in the form the game reads and writes them.

#include <QString>
#include <QStringList>

// Sorts as the game's SaveCities does: whole lines, ascending by the default locale's
// case-insensitive collation, equal lines keeping their order.
void SortLikeSaveCities(QStringList& lines);

// The positions of the lines in that order, for sorting what rides along with them.
QList<qsizetype> OrderLikeSaveCities(const QStringList& lines);

// Writes the lines to path in Windows-1251 without a byte-order mark, each followed by CR LF.
// Fails, saying why in *error, when a character has no Windows-1251 form or the file cannot be
// written; the old file then stays as it was.
bool WriteListFile(const QString& path, const QStringList& lines, QString* error);
