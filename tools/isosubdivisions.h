#pragma once
// Names of ISO 3166-2 subdivisions (Debian's iso-codes) translated by its gettext catalogue
// "iso_3166-2", to give a region its Russian name where GeoNames has only a Latin one.

#include <QHash>
#include <QString>

using SubdivisionNames = QHash<QString, QString>;   // country + English name, folded -> translation

// Reads the subdivisions from iso_3166-2.json, keeping only those the catalogue translates into
// Cyrillic; a name two subdivisions of one country share with different translations is left out.
// On failure returns an empty table and says why in *error.
SubdivisionNames ReadIsoSubdivisions(const QString& jsonPath, QString* error);

// The translation of a region of the country (alpha-2), matched ignoring case and accents, also
// without a trailing word such as "Province" or "Region"; empty when there is none.
QString TranslatedRegion(const SubdivisionNames& names, const QString& alpha2, const QString& region);
