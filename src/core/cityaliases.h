#pragma once
// The spellings players type for bundled cities, from CityAliases.txt: "alias|city", one a line
// (Алма-Ата|Алматы). An alias names the same city as the listed name. The game never writes the
// file, and a missing one means there are no aliases.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

class CityAliases {
public:
    void clear();
    // Replaces the aliases with the lines of a file's bytes, decoded as DecodeText does; a line
    // ParseAliasLine refuses is skipped, and of two lines for one alias the first counts.
    void setFileBytes(const QByteArray& bytes);
    // The same with the file at path. A missing file leaves no aliases and is no error; a file
    // that cannot be read leaves none either, and false says why in *error.
    bool load(const QString& path, QString* error);
    // False (and nothing added) when a name is empty, the alias is the city's own name (by
    // FoldCityName), or the alias is known already.
    bool add(const QString& alias, const QString& city);

    // The listed city's name for a typed alias, compared as the game compares city names
    // (FoldCityName); empty when the typed name is no alias.
    QString listedName(QStringView typed) const;
    int count() const { return int(m_cities.size()); }

private:
    QHash<QString, QString> m_cities;   // folded alias -> the city's name as the file writes it
};

// One line of the aliases file, "alias|city", with the list files' syntax (trimmed; empty lines
// and comments starting with *, / or ; skipped; TAB or | between fields, empty fields not
// counted). Both names are cleaned as stored names are (CleanStoredText). False for a line
// without both names.
bool ParseAliasLine(QStringView line, QString* alias, QString* city);
