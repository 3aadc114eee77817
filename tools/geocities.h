#pragma once
// The cities of libgeonames (GeoNames cities of 15 000 inhabitants and more): each place with its
// names as the library gives them untranslated and as its gettext catalogue translates them into
// Russian.

#include <QList>
#include <QString>

struct GeoCity {
    int index = 0;            // position in the library's table, a stable tie-breaker
    QString name;             // Russian where the catalogue has it, else as sourceName
    QString sourceName;       // untranslated: the key the correction tables use
    QString state;            // first-order region, Russian where the catalogue has it
    QString sourceState;      // first-order region, untranslated
    QString country;          // the country's name, Russian where the catalogue has it
    QString countryCode;      // ISO 3166-1 alpha-2
    quint32 population = 0;
    double latitude = 0;
    double longitude = 0;
};

// Changes the LANGUAGE variable while it reads and leaves it at "ru".
QList<GeoCity> ReadGeoCities();
