#pragma once
// Chooses what goes into the list files from the ISO countries and the corrected GeoNames places.

#include "corrections.h"
#include "geocities.h"
#include "isocountries.h"
#include "isosubdivisions.h"

#include <QHash>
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
    quint32 population = 0;
    double latitude = 0;          // NaN, with no population: a town no source places
    double longitude = 0;
    bool capital = false;
};

struct CityChoiceStats {
    int read = 0;
    int notRussian = 0;         // no usable Russian name, from the source or the tables
    int noCountry = 0;          // country not in the country list
    int lessPopulous = 0;       // name taken by a namesake
    int wonByCapital = 0;       // names a capital took from a more populous namesake
    int wonByTable = 0;         // names namesakes.txt gave to a less populous place
    int regionsFromTable = 0;   // regions named by regions.txt
    int regionsTranslated = 0;  // Latin regions named in Russian through ISO 3166-2 or CLDR
    int notesDropped = 0;       // region without a safe Windows-1251 form
};

// One entry per ISO country with a usable Russian name: the name country-names.txt gives (by
// alpha-2 code), else the first usable of: the translated common name; the name GeoNames gives
// the country, when iso-codes has a common name but no translation of it; the translated short
// name; the GeoNames name. The first of two names equal ignoring case wins. The alpha-2 codes of
// the countries left out are added to *dropped.
QList<CountryEntry> ChooseCountries(const QList<IsoCountry>& iso, const QList<GeoCity>& cities,
                                    const QHash<QString, QString>& everydayNames, QStringList* dropped);

// One entry per city name (folded as the game compares names), in the order of the input; only
// cities of the given countries. Of namesakes a capital wins, then the place namesakes.txt
// prefers, then the most populous. A region is named by regions.txt as the table writes it, else
// by the source in Russian, else through the subdivisions where they have it, in Russian
// capitalisation.
QList<CityEntry> ChooseCities(const QList<CorrectedPlace>& places, const QList<CountryEntry>& countries,
                              const SubdivisionNames& regions, CityChoiceStats* stats);

// Lines "code|name|note": countries in the collation order of their names.
QStringList CountryLines(const QList<CountryEntry>& countries);

// The cities in the order the game saves them, and their lines in the city list and in the facts
// file ("code|city|population|latitude|longitude"), in that same order; a city without
// coordinates has no facts line.
void SortLikeCityList(QList<CityEntry>& cities);
QStringList CityLines(const QList<CityEntry>& cities);
QStringList FactLines(const QList<CityEntry>& cities);
