#pragma once
// The ISO 3166-1 countries of Debian's iso-codes, with their names translated by its gettext
// catalogue "iso_3166-1" into the language of the LANGUAGE variable.

#include <QJsonArray>
#include <QList>
#include <QString>

struct IsoCountry {
    int numeric = 0;          // ISO 3166-1 numeric code
    QString alpha2;
    QString name;             // the short name, translated where the catalogue has it
    QString commonName;       // the name in common use ("Иран" for the Islamic Republic), likewise;
                              // empty when iso-codes has none
};

// Reads the countries from iso_3166-1.json; on failure returns an empty list and says why in *error.
QList<IsoCountry> ReadIsoCountries(const QString& jsonPath, QString* error);

// The entries of one standard ("3166-1", "3166-2") in an iso-codes JSON file; none, saying why in
// *error, when the file cannot be read or holds none.
QJsonArray ReadIsoCodes(const QString& jsonPath, const QString& standard, QString* error);

// msgid translated by the gettext catalogue `domain` ("iso_3166-1", "iso_3166-2"), in UTF-8.
QString IsoTranslated(const char* domain, const QString& msgid);
