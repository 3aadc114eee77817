#pragma once
// Chooses what goes into the two list files from the ISO countries and the GeoNames cities.

#include "geocities.h"
#include "isocountries.h"
#include "isosubdivisions.h"

#include <QList>
#include <QString>
#include <QStringList>

struct CountryEntry {
    int code = 0;
    QString name;
    QString alpha2;
};

struct CityEntry {
    int code = 0;
    QString name;
    QString note;
};

struct CityChoiceStats {
    int read = 0;
    int notRussian = 0;       // name not in Russian letters, or too long
    int noCountry = 0;        // country not in the country list
    int lessPopulous = 0;     // name taken by a more populous place
    int regionsTranslated = 0;  // Latin region named in Russian through ISO 3166-2
    int notesDropped = 0;     // region without a safe Windows-1251 form
};

// One entry per ISO country with a usable Russian name. A name in common use reads better in a game
// than a formal one, so the first usable of: the translated common name; the name GeoNames gives
// the country, when iso-codes has a common name but no translation of it; the translated short
// name; the GeoNames name. The first of two names equal ignoring case wins. The alpha-2 codes of
// the countries left out are added to *dropped.
QList<CountryEntry> ChooseCountries(const QList<IsoCountry>& iso, const QList<GeoCity>& cities,
                                    QStringList* dropped);

// One entry per city name as the game compares names (FoldCityName), the most populous place of
// that name, in the order of the input; only cities of the given countries. A region GeoNames names only in Latin letters
// takes its Russian name from the subdivisions where they have it.
QList<CityEntry> ChooseCities(const QList<GeoCity>& cities, const QList<CountryEntry>& countries,
                              const SubdivisionNames& regions, CityChoiceStats* stats);

// Lines "code|name|note": countries in the collation order of their names, cities sorted as the
// game saves them.
QStringList CountryLines(const QList<CountryEntry>& countries);
QStringList CityLines(const QList<CityEntry>& cities);
