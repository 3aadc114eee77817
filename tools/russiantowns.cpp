#include "russiantowns.h"

#include "listtext.h"
#include "core/cityname.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>

namespace {

const QString Russia = QStringLiteral("RU");

QString TownKey(const QString& name, const QString& region)
{
    return FoldCityName(name) + u'|' + region;
}

bool Refuse(const TableLine& line, const QString& text, QString* error)
{
    *error = TableProblem(line, text);
    return false;
}

} // namespace

bool ReadRussianTownTables(const QString& dirPath, RussianTownTables* tables, QString* error)
{
    const QDir dir(dirPath);
    QList<TableRow> rows;
    if (!ReadTableRows(dir, QStringLiteral("russian-regions.txt"), 3, 3, &rows, error))
        return false;
    QSet<QString> codes;
    QSet<QString> names;
    for (const TableRow& row : rows) {
        const RussianRegion region{row.line, row.fields[0],
                                   row.fields[1] == u'-' ? QString() : row.fields[1], row.fields[2]};
        if (codes.contains(region.code) || names.contains(region.name))
            return Refuse(row.line, QStringLiteral("the code or the name is given already"), error);
        if (!IsUsableRussianName(region.name))
            return Refuse(row.line, QStringLiteral("\"%1\" is not a Russian region name a list line can carry")
                                        .arg(region.name), error);
        codes.insert(region.code);
        names.insert(region.name);
        tables->regions.append(region);
    }

    rows.clear();
    if (!ReadTableRows(dir, QStringLiteral("russian-towns.txt"), 2, 3, &rows, error))
        return false;
    QSet<QString> towns;
    for (const TableRow& row : rows) {
        const RussianTown town{row.line, row.fields[0], row.fields[1], row.fields.value(2, row.fields[0])};
        if (CleanCityName(town.name) != town.name)
            return Refuse(row.line, QStringLiteral("\"%1\" is not a name in Russian letters the lists can carry")
                                        .arg(town.name), error);
        if (!names.contains(town.region))
            return Refuse(row.line, QStringLiteral("no region \"%1\" in russian-regions.txt").arg(town.region), error);
        const QString key = TownKey(town.sourceName, town.region);
        if (towns.contains(key))
            return Refuse(row.line, QStringLiteral("%1 in %2 is given already").arg(town.name, town.region), error);
        towns.insert(key);
        tables->towns.append(town);
    }
    return true;
}

bool ReadGeoNamesExtract(const QString& path, QList<ExtractPlace>* places, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("%1: no GeoNames extract there").arg(path);
        return false;
    }
    QList<TableRow> rows;
    if (!ReadTableRows(info.dir(), info.fileName(), 7, 7, &rows, error))
        return false;
    for (const TableRow& row : rows) {
        ExtractPlace place;
        bool ok[4] = {};
        // "-": a place of the newer package, which gives no id, Cyrillic names or population.
        place.city.index = row.fields[0] == u'-' ? 0 : row.fields[0].toInt(&ok[0]);
        ok[0] = ok[0] || row.fields[0] == u'-';
        place.city.countryCode = Russia;
        place.city.sourceName = row.fields[1];
        if (row.fields[2] != u'-')
            place.names = row.fields[2].split(u',', Qt::SkipEmptyParts);
        place.city.latitude = row.fields[3].toDouble(&ok[1]);
        place.city.longitude = row.fields[4].toDouble(&ok[2]);
        place.city.population = row.fields[5].toUInt(&ok[3]);
        place.regionCode = row.fields[6];
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            return Refuse(row.line, QStringLiteral("an id, a coordinate or a population is not a number"), error);
        places->append(place);
    }
    return true;
}

bool KeepRussianTowns(QList<CorrectedPlace>* places, const RussianTownTables& tables,
                      const QList<ExtractPlace>& extract, RussianTownCounts* counts, QString* error)
{
    counts->towns = int(tables.towns.size());
    if (tables.towns.isEmpty())
        return true;

    QHash<QString, const RussianRegion*> bySourceName;
    QHash<QString, QString> byCode;
    for (const RussianRegion& region : tables.regions) {
        if (!region.sourceName.isEmpty())
            bySourceName.insert(region.sourceName, &region);
        byCode.insert(region.code, region.name);
    }
    QHash<QString, qsizetype> townIndex;   // TownKey -> line of the towns table
    for (qsizetype i = 0; i < tables.towns.size(); ++i)
        townIndex.insert(TownKey(tables.towns[i].sourceName, tables.towns[i].region), i);

    QList<bool> matched(tables.towns.size(), false);
    QSet<const RussianRegion*> regionsSeen;
    QList<CorrectedPlace> kept;
    kept.reserve(places->size());
    for (CorrectedPlace& place : *places) {
        if (place.city.countryCode != Russia) {
            kept.append(place);
            continue;
        }
        const RussianRegion* region = bySourceName.value(place.city.sourceState);
        if (!region) {
            *error = QStringLiteral("russian-regions.txt: no line for the region \"%1\" of %2")
                         .arg(place.city.sourceState, place.city.sourceName);
            return false;
        }
        regionsSeen.insert(region);
        const auto town = townIndex.constFind(TownKey(place.name, region->name));
        if (place.name.isEmpty() || town == townIndex.constEnd()) {
            if (!place.name.isEmpty())
                counts->dropped.append(place.name);
            continue;
        }
        matched[*town] = true;
        place.name = tables.towns[*town].name;
        place.region = region->name;
        kept.append(place);
    }
    for (const RussianRegion& region : tables.regions) {
        if (!region.sourceName.isEmpty() && !regionsSeen.contains(&region)) {
            *error = TableProblem(region.line, QStringLiteral("no place of the source in the region \"%1\"")
                                                   .arg(region.sourceName));
            return false;
        }
    }

    // By every name, the GeoNames one in Latin letters too: a town's line may give that one.
    QHash<QString, QList<const ExtractPlace*>> extractByName;
    for (const ExtractPlace& place : extract) {
        QSet<QString> keys{FoldCityName(place.city.sourceName)};
        for (const QString& name : place.names)
            keys.insert(FoldCityName(name));
        for (const QString& key : keys)
            extractByName[key].append(&place);
    }
    for (qsizetype i = 0; i < tables.towns.size(); ++i) {
        if (matched[i]) {
            ++counts->fromSource;
            continue;
        }
        const RussianTown& town = tables.towns[i];
        const ExtractPlace* best = nullptr;
        for (const ExtractPlace* candidate : extractByName.value(FoldCityName(town.sourceName))) {
            if (byCode.value(candidate->regionCode) == town.region
                && (!best || candidate->city.population > best->city.population))
                best = candidate;
        }
        CorrectedPlace place;
        if (best) {
            place.city = best->city;
            ++counts->fromExtract;
        } else if (town.sourceName != town.name) {
            *error = TableProblem(town.line, QStringLiteral("neither source has \"%1\" in %2")
                                                 .arg(town.sourceName, town.region));
            return false;
        } else {
            place.city.countryCode = Russia;
            place.city.sourceName = town.name;
            place.city.latitude = place.city.longitude = std::nan("");
            counts->unplaced.append(town.name + QStringLiteral(" (") + town.region + u')');
        }
        place.name = town.name;
        place.region = town.region;
        kept.append(place);
    }
    *places = kept;
    return true;
}
