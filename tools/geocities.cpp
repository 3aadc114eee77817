#include "geocities.h"

#include <geonames.h>

namespace {

QString Text(const gchar* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

QList<GeoCity> ReadGeoCities()
{
    QList<GeoCity> cities;
    const gint count = geonames_get_n_cities();
    cities.reserve(count);
    for (gint i = 0; i < count; ++i) {
        GeonamesCity* city = geonames_get_city(i);
        if (!city)
            continue;
        GeoCity c;
        c.index = i;
        c.name = Text(geonames_city_get_name(city));
        c.state = Text(geonames_city_get_state(city));
        c.country = Text(geonames_city_get_country(city));
        c.countryCode = Text(geonames_city_get_country_code(city));
        c.population = geonames_city_get_population(city);
        geonames_city_free(city);
        cities.append(c);
    }
    return cities;
}
