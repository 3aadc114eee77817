#pragma once
// The cities of libgeonames (GeoNames cities of 15 000 inhabitants and more), with the names its
// gettext catalogue gives in the language of the LANGUAGE variable.

#include <QList>
#include <QString>

struct GeoCity {
    int index = 0;            // position in the library's table, a stable tie-breaker
    QString name;
    QString state;            // first-order region
    QString country;          // the country's name
    QString countryCode;      // ISO 3166-1 alpha-2
    quint32 population = 0;
};

QList<GeoCity> ReadGeoCities();
