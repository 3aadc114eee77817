#pragma once
// Russian names of first-order regions, for a region GeoNames names only in Latin letters: the
// ISO 3166-2 subdivisions of Debian's iso-codes translated by its gettext catalogue "iso_3166-2",
// and else the Russian subdivision names of Unicode CLDR (Debian's unicode-cldr-core), found
// through CLDR's English names, which are the exonyms GeoNames also uses ("Saxony", "Aichi").

#include <QHash>
#include <QJsonArray>
#include <QString>

// Country + name, folded -> the Russian name, already as a list note takes it (TidyTranslatedRegion),
// so a city's lookup does no more than find it.
using SubdivisionNames = QHash<QString, QString>;

// The subdivisions of iso_3166-2.json (its "3166-2" entries, as ReadIsoCodes gives them) that the
// catalogue translates into Cyrillic; a name two subdivisions of one country share with different
// translations is left out.
SubdivisionNames IsoSubdivisionNames(const QJsonArray& isoSubdivisions);

// Adds the CLDR names (cldrDir holds en.xml and ru.xml of common/subdivisions) under their English
// names and under the ISO names of the same iso_3166-2.json entries, where the table has no name
// for them yet. Fails, saying why in *error, when a CLDR file cannot be read.
bool AddCldrSubdivisions(SubdivisionNames* names, const QString& cldrDir, const QJsonArray& isoSubdivisions,
                         QString* error);

// The Russian name of a region of the country (alpha-2), matched ignoring case and accents, also
// without a word of kind such as "Province", "Canton of" or "Oblast"; empty when there is none.
QString TranslatedRegion(const SubdivisionNames& names, const QString& alpha2, const QString& region);
