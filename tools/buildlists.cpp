#include "buildlists.h"

#include "listfile.h"
#include "listtext.h"
#include "platform/cityname.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

bool IsUsableName(const QString& name)
{
    return IsCyrillicText(name) && CleanNote(name) == name;
}

QString Line(int code, const QString& name, const QString& note)
{
    return QString::number(code) + u'|' + name + u'|' + note;
}

} // namespace

QList<CountryEntry> ChooseCountries(const QList<IsoCountry>& iso, const QList<GeoCity>& cities,
                                    QStringList* dropped)
{
    QHash<QString, QString> geoNames;   // alpha-2 -> the country's name in GeoNames
    for (const GeoCity& city : cities) {
        if (!geoNames.contains(city.countryCode) && IsUsableName(city.country))
            geoNames.insert(city.countryCode, city.country);
    }

    QList<CountryEntry> result;
    QSet<QString> seen;
    for (const IsoCountry& country : iso) {
        const QString geoName = geoNames.value(country.alpha2);
        const QStringList candidates = {country.commonName, country.commonName.isEmpty() ? QString() : geoName,
                                        country.name, geoName};
        const auto usable = std::find_if(candidates.begin(), candidates.end(), IsUsableName);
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

QList<CityEntry> ChooseCities(const QList<GeoCity>& cities, const QList<CountryEntry>& countries,
                              const SubdivisionNames& regions, CityChoiceStats* stats)
{
    QHash<QString, int> codes;
    for (const CountryEntry& country : countries)
        codes.insert(country.alpha2, country.code);

    struct Pick {
        CityEntry entry;
        quint32 population = 0;
        bool regionTranslated = false;
        bool noteDropped = false;
    };
    QList<Pick> picks;
    QHash<QString, qsizetype> byName;   // case-folded name -> index in picks
    for (const GeoCity& city : cities) {
        ++stats->read;
        const QString name = CleanCityName(city.name);
        if (name.isEmpty()) {
            ++stats->notRussian;
            continue;
        }
        const auto code = codes.constFind(city.countryCode);
        if (code == codes.constEnd()) {
            ++stats->noCountry;
            continue;
        }
        QString region = city.state;
        const QString russianRegion =
            IsCyrillicText(region) ? QString() : TranslatedRegion(regions, city.countryCode, region);
        if (!russianRegion.isEmpty())
            region = russianRegion;
        const QString note = CleanNote(region);
        Pick pick{{*code, name, note}, city.population, !russianRegion.isEmpty(),
                  note.isEmpty() && !region.trimmed().isEmpty()};

        // One place per name as the game tells names apart: it would take the second for the first.
        const QString key = FoldCityName(name);
        const auto known = byName.constFind(key);
        if (known == byName.constEnd()) {
            byName.insert(key, picks.size());
            picks.append(pick);
        } else {
            ++stats->lessPopulous;
            // Equal populations keep the place read first.
            if (pick.population > picks[*known].population)
                picks[*known] = pick;
        }
    }

    QList<CityEntry> result;
    result.reserve(picks.size());
    for (const Pick& pick : picks) {
        stats->regionsTranslated += pick.regionTranslated ? 1 : 0;
        stats->notesDropped += pick.noteDropped ? 1 : 0;
        result.append(pick.entry);
    }
    return result;
}

QStringList CountryLines(const QList<CountryEntry>& countries)
{
    QList<CountryEntry> sorted = countries;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const CountryEntry& a, const CountryEntry& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    QStringList lines;
    for (const CountryEntry& country : sorted)
        lines.append(Line(country.code, country.name, country.alpha2));
    return lines;
}

QStringList CityLines(const QList<CityEntry>& cities)
{
    QStringList lines;
    for (const CityEntry& city : cities)
        lines.append(Line(city.code, city.name, city.note));
    SortLikeSaveCities(lines);
    return lines;
}
