#pragma once
// Writing list lines in the form the game reads and writes them. They are ordered as the game's
// SaveCities orders them by SortIgnoringCase and OrderIgnoringCase (platform/memtable.h).

#include <QString>
#include <QStringList>

// Writes the lines to path in Windows-1251 without a byte-order mark, each followed by CR LF.
// Fails, saying why in *error, when a character has no Windows-1251 form or the file cannot be
// written; the old file then stays as it was.
bool WriteListFile(const QString& path, const QStringList& lines, QString* error);
