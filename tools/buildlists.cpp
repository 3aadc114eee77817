#include "buildlists.h"

#include "core/memtable.h"
#include "listtext.h"
#include "core/cityname.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

QString Line(int code, const QString& name, const QString& note)
{
    return QString::number(code) + u'|' + name + u'|' + note;
}

// Four decimals, and never "-0.0000".
QString Degrees(double value)
{
    QString text = QString::number(value, 'f', 4);
    if (text == QStringLiteral("-0.0000"))
        text.remove(0, 1);
    return text;
}

} // namespace

QList<CountryEntry> ChooseCountries(const QList<IsoCountry>& iso, const QList<GeoCity>& cities,
                                    const QHash<QString, QString>& everydayNames, QStringList* dropped)
{
    QHash<QString, QString> geoNames;   // alpha-2 -> the country's name in GeoNames
    for (const GeoCity& city : cities) {
        if (!geoNames.contains(city.countryCode) && IsUsableRussianName(city.country))
            geoNames.insert(city.countryCode, city.country);
    }

    QList<CountryEntry> result;
    QSet<QString> seen;
    for (const IsoCountry& country : iso) {
        const QString geoName = geoNames.value(country.alpha2);
        const QStringList candidates = {everydayNames.value(country.alpha2), country.commonName,
                                        country.commonName.isEmpty() ? QString() : geoName, country.name, geoName};
        const auto usable = std::find_if(candidates.begin(), candidates.end(), IsUsableRussianName);
        const QString name = usable == candidates.end() ? QString() : *usable;
        const QString key = name.toCaseFolded();
        if (country.numeric <= 0 || name.isEmpty() || seen.contains(key)) {
            dropped->append(country.alpha2);
            continue;
        }
        seen.insert(key);
        result.append({country.numeric, name, country.alpha2});
    }
    return result;
}

QList<CityEntry> ChooseCities(const QList<CorrectedPlace>& places, const QList<CountryEntry>& countries,
                              const SubdivisionNames& regions, CityChoiceStats* stats)
{
    QHash<QString, int> codes;
    for (const CountryEntry& country : countries)
        codes.insert(country.alpha2, country.code);

    struct Pick {
        CityEntry entry;
        const CorrectedPlace* place = nullptr;
        const CorrectedPlace* mostPopulous = nullptr;
        bool regionFromTable = false;
        bool regionTranslated = false;
        bool noteDropped = false;
    };
    QList<Pick> picks;
    QHash<QString, qsizetype> byName;   // folded name -> index in picks
    for (const CorrectedPlace& place : places) {
        ++stats->read;
        const GeoCity& city = place.city;
        if (place.name.isEmpty()) {
            ++stats->notRussian;
            continue;
        }
        const auto code = codes.constFind(city.countryCode);
        if (code == codes.constEnd()) {
            ++stats->noCountry;
            continue;
        }
        QString region = place.region;
        bool translated = false;
        if (region.isEmpty())
            region = IsCyrillicText(city.state) ? city.state : QString();
        if (region.isEmpty()) {
            region = TranslatedRegion(regions, city.countryCode, city.sourceState);
            translated = !region.isEmpty();
        }
        if (region.isEmpty())
            region = city.state;
        // The table writes a region as it should stand ("Огненная Земля" is a proper name, not a
        // land of kind), so only the other sources are brought to Russian capitalisation.
        const QString note = CleanNote(place.region.isEmpty() ? RussianRegionCase(region) : region);
        Pick pick{{*code, place.name, note, city.population, city.latitude, city.longitude, place.capital},
                  &place, &place, !place.region.isEmpty(), translated,
                  note.isEmpty() && !region.trimmed().isEmpty()};

        const QString key = FoldCityName(place.name);
        const auto known = byName.constFind(key);
        if (known == byName.constEnd()) {
            byName.insert(key, picks.size());
            picks.append(pick);
            continue;
        }
        ++stats->lessPopulous;
        Pick& held = picks[*known];
        if (city.population > held.mostPopulous->city.population)
            held.mostPopulous = &place;
        if (BeatsNamesake(place, *held.place)) {
            pick.mostPopulous = held.mostPopulous;
            held = pick;
        }
    }

    QList<CityEntry> result;
    result.reserve(picks.size());
    for (const Pick& pick : picks) {
        if (pick.place != pick.mostPopulous
            && pick.place->city.population < pick.mostPopulous->city.population) {
            ++(pick.place->capital ? stats->wonByCapital : stats->wonByTable);
        }
        stats->regionsFromTable += pick.regionFromTable ? 1 : 0;
        stats->regionsTranslated += pick.regionTranslated ? 1 : 0;
        stats->notesDropped += pick.noteDropped ? 1 : 0;
        result.append(pick.entry);
    }
    return result;
}

QStringList CountryLines(const QList<CountryEntry>& countries)
{
    QStringList names;
    for (const CountryEntry& country : countries)
        names.append(country.name);
    QStringList lines;
    for (const int i : OrderIgnoringCase(names))
        lines.append(Line(countries[i].code, countries[i].name, countries[i].alpha2));
    return lines;
}

void SortLikeCityList(QList<CityEntry>& cities)
{
    QList<CityEntry> sorted;
    sorted.reserve(cities.size());
    for (const int i : OrderIgnoringCase(CityLines(cities)))
        sorted.append(cities[i]);
    cities = sorted;
}

QStringList CityLines(const QList<CityEntry>& cities)
{
    QStringList lines;
    for (const CityEntry& city : cities)
        lines.append(Line(city.code, city.name, city.note));
    return lines;
}

QStringList FactLines(const QList<CityEntry>& cities)
{
    QStringList lines;
    for (const CityEntry& city : cities) {
        if (std::isnan(city.latitude) || std::isnan(city.longitude))
            continue;
        lines.append(QString::number(city.code) + u'|' + city.name + u'|' + QString::number(city.population)
                     + u'|' + Degrees(city.latitude) + u'|' + Degrees(city.longitude));
    }
    return lines;
}
