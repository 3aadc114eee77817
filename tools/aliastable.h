#pragma once
// The spellings players type for listed cities (Алма-Ата for Алматы), from the hand-kept table
// city-aliases.txt, made into the lines of CityAliases.txt. Only spelling variants belong there,
// not former names: the game takes an alias as the very city it names.
// Form of the table (as in corrections.h): alias|city, the city as the city list writes it.

#include "buildlists.h"
#include "corrections.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AliasEntry {
    TableLine line;
    QString alias;
    QString city;
};

// Reads city-aliases.txt from dir (missing: no aliases). Fails on a malformed line or a name the
// lists cannot carry.
bool ReadAliasTable(const QString& dir, QList<AliasEntry>* aliases, QString* error);

// The lines "alias|city" in the collation order of the aliases. Fails, naming the table line, when
// the city is not in the list as written, when the alias is a listed city's name (by FoldCityName:
// it would hide that city) or the city's own, or when it repeats an earlier alias.
bool AliasLines(const QList<AliasEntry>& aliases, const QList<CityEntry>& cities, QStringList* lines,
                QString* error);
