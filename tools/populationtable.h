#pragma once
// Current populations of the capitals and the largest cities, from the hand-kept table
// populations.txt, where the source's figures are old (GeoNames gives Москва 10.4 million).
// Form of the table (as in corrections.h): CC|city|population|year, the city as the city list
// writes it, CC its country (ISO 3166-1 alpha-2), the year that of the estimate or census.

#include "buildlists.h"
#include "corrections.h"

#include <QList>
#include <QString>

struct PopulationEntry {
    TableLine line;
    QString countryCode;
    QString city;
    quint32 population = 0;
    int year = 0;
};

// Reads populations.txt from dir (missing: no figures). Fails on a malformed line, a population
// that is not a whole number above zero, or a year outside 2000-2099.
bool ReadPopulationTable(const QString& dir, QList<PopulationEntry>* entries, QString* error);

// Gives the listed cities the table's populations; (*fromTable)[i] tells whether cities[i] took
// one. Fails, naming the line, when the city is not in the list as written, lies in another
// country, or has a line already.
bool ApplyPopulations(const QList<PopulationEntry>& entries, const QList<CountryEntry>& countries,
                      QList<CityEntry>* cities, QList<bool>* fromTable, QString* error);
