#include "geocities.h"

#include <geonames.h>

#include <cstdlib>

// glibc caches translations per locale, not per LANGUAGE; a change of LANGUAGE must be announced.
extern "C" int _nl_msg_cat_cntr;

namespace {

QString Text(const gchar* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

void SetLanguage(const char* language)
{
    if (language)
        setenv("LANGUAGE", language, 1);
    else
        unsetenv("LANGUAGE");
    ++_nl_msg_cat_cntr;
}

} // namespace

QList<GeoCity> ReadGeoCities()
{
    const gint count = geonames_get_n_cities();
    QList<GeoCity> all(count);
    QList<bool> present(count, false);
    // Untranslated first (no catalogue applies under C.UTF-8 without LANGUAGE), then in Russian.
    SetLanguage(nullptr);
    for (gint i = 0; i < count; ++i) {
        GeonamesCity* city = geonames_get_city(i);
        if (!city)
            continue;
        GeoCity& c = all[i];
        present[i] = true;
        c.index = i;
        c.sourceName = Text(geonames_city_get_name(city));
        c.sourceState = Text(geonames_city_get_state(city));
        c.countryCode = Text(geonames_city_get_country_code(city));
        c.population = geonames_city_get_population(city);
        c.latitude = geonames_city_get_latitude(city);
        c.longitude = geonames_city_get_longitude(city);
        geonames_city_free(city);
    }
    SetLanguage("ru");
    QList<GeoCity> cities;
    cities.reserve(count);
    for (gint i = 0; i < count; ++i) {
        GeonamesCity* city = present[i] ? geonames_get_city(i) : nullptr;
        if (!city)
            continue;
        GeoCity& c = all[i];
        c.name = Text(geonames_city_get_name(city));
        c.state = Text(geonames_city_get_state(city));
        c.country = Text(geonames_city_get_country(city));
        geonames_city_free(city);
        cities.append(c);
    }
    return cities;
}
