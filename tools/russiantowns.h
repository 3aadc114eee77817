#pragma once
// Russia in the lists is its towns: the settlements with the official status of a town (город),
// each with its region, as the hand-kept table russian-towns.txt names them, and nothing else. A
// place of the source under Russia that the table does not name (a village, a settlement, a part
// of a town) is left out. A town the source does not have (libgeonames lists places of 15 000
// and more) is placed from the GeoNames extract of places of 1 000 and more; one that neither
// has stays in the lists without facts.
//
// Tables (form as in corrections.h):
//   russian-regions.txt  GeoNames admin1 code|libgeonames region name, or "-"|Russian name
//   russian-towns.txt    town|Russian region name (as russian-regions.txt writes it)[|the name the
//                        sources give it, where that is another: a former name, a longer form]
// The extract (tools/geonames/ru-places.txt):
//   GeoNames id|name|Cyrillic names, comma-separated|latitude|longitude|population|admin1 code
// where "-" stands for an id and names the newer of its two packages does not give.

#include "corrections.h"

#include <QList>
#include <QString>
#include <QStringList>

struct RussianRegion {
    TableLine line;
    QString code;
    QString sourceName;   // empty: libgeonames has no place there
    QString name;
};

struct RussianTown {
    TableLine line;
    QString name;
    QString region;
    QString sourceName;   // the name to look for in the sources: the town's own unless the table gives one
};

struct RussianTownTables {
    QList<RussianRegion> regions;
    QList<RussianTown> towns;
};

// Reads both tables from dir; missing files give empty tables (and then Russia is left as the
// source has it). Fails on a malformed line, a repeated code, region or town, a town in a region
// the regions table does not name, or a name the lists cannot carry.
bool ReadRussianTownTables(const QString& dir, RussianTownTables* tables, QString* error);

// A place of the extract: its Cyrillic names, and the GeoNames code of its region.
struct ExtractPlace {
    GeoCity city;
    QStringList names;
    QString regionCode;
};

bool ReadGeoNamesExtract(const QString& path, QList<ExtractPlace>* places, QString* error);

struct RussianTownCounts {
    int towns = 0;                // lines of the towns table
    int fromSource = 0;           // towns matched by a place of libgeonames
    int fromExtract = 0;          // towns placed from the extract
    QStringList unplaced;         // towns neither has: listed without facts
    QStringList dropped;          // the Russian names of the places of Russia left out
};

// Keeps of the places of Russia those that the towns table names (the name as FoldCityName
// compares it, in the table's region), with the table's spelling and region; adds every town that
// no place matched, from the extract (its most populous place of that name, Cyrillic or its
// GeoNames name, in that region; the first of equals) or
// without facts (no population, coordinates NaN). An empty towns table changes nothing. Fails,
// naming the table line, when a place of Russia lies in a region the regions table does not know,
// a regions line names a region that no place of the source has, or a town's line gives a source
// name that neither source has in that region.
bool KeepRussianTowns(QList<CorrectedPlace>* places, const RussianTownTables& tables,
                      const QList<ExtractPlace>& extract, RussianTownCounts* counts, QString* error);
