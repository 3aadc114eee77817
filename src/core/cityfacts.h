#pragma once
// The facts table: population and coordinates of the bundled cities, read from CityFacts.txt.
// The game never writes it. Cities are found by their folded name (FoldCityName), so every
// spelling a player may use finds the same facts.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cmath>
#include <vector>

struct CityFact {
    qint32 countryCode = 0;
    QString city;
    qint64 population = 0;                   // 0: not known
    double latitude = std::nan("");          // decimal degrees, NaN: no coordinates
    double longitude = std::nan("");

    bool hasCoordinates() const { return !std::isnan(latitude) && !std::isnan(longitude); }
};

// The table can be given the facts file's text instead of its facts: the lines are made into facts
// when the table is first asked anything, so that a program start that needs no population yet
// does not pay for them (they cost as much as the city list).
class CityFacts {
public:
    void clear();
    // Replaces the table with the lines of a facts file (ParseFactLine), read when first asked.
    void setText(QString text);
    // The same with the file's bytes, decoded (DecodeText) when first asked.
    void setFileBytes(QByteArray bytes);
    // Adds a city's facts; false (and nothing added) when the name is empty or already present.
    bool add(CityFact fact);

    const CityFact* find(QStringView city) const;     // nullptr when the city has no facts
    qint64 population(QStringView city) const;        // 0 when not known

    int count() const { return int(facts().size()); }
    const CityFact& at(int i) const { return facts()[size_t(i)]; }
    const std::vector<CityFact>& all() const { return facts(); }

private:
    const std::vector<CityFact>& facts() const;
    void readPendingText() const;

    mutable std::vector<CityFact> m_facts;
    mutable QHash<QString, int> m_byFoldedName;
    mutable QString m_pendingText;   // given by setText, not yet made into facts
    mutable QByteArray m_pendingBytes;   // given by setFileBytes, not yet decoded
};

// One line of the facts file, "country code|city|population|latitude|longitude", with the list
// files' syntax (trimmed; empty lines and comments starting with *, / or ; skipped; TAB or | between
// fields, empty fields not counted; the country code by StrToIntDefTrim, 0 when it reads as none).
// False for a line that gives no city. A population that is not a whole number of zero or more
// reads 0; coordinates out of range or unreadable read as none.
bool ParseFactLine(QStringView line, CityFact* fact);
