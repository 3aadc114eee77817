// make_lists: writes Countries.txt and Cities.txt for the game from Debian's iso-codes and
// libgeonames. Usage: make_lists OUTPUT_DIR [ISO_CODES_JSON_DIR]
//
// The result depends on nothing in the caller's environment: the translations are always Russian
// and the order is the one the game uses on a Russian system, so two runs give the same bytes.

#include "buildlists.h"
#include "geocities.h"
#include "isocountries.h"
#include "isosubdivisions.h"
#include "listfile.h"

#include <QDir>
#include <QLocale>
#include <QMap>
#include <QStringEncoder>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int RussiaCode = 643;

const QString CountriesHeader = QStringLiteral(
    "; Страны: ISO 3166-1 из пакета Debian iso-codes " ISO_CODES_VERSION
    " (LGPL-2.1+), русские названия из его переводов, недостающие из GeoNames (CC BY 4.0)."
    " Строка: код|название|код alpha-2");
const QString CitiesHeader = QStringLiteral(
    "; Города: GeoNames, geonames.org (CC BY 4.0), из пакета Debian libgeonames " GEONAMES_VERSION
    ", русские названия; отобраны и изменены; часть регионов по-русски из ISO 3166-2 (iso-codes "
    ISO_CODES_VERSION ", LGPL-2.1+). Строка: код страны|город|регион");

void Print(const QString& text)
{
    std::fputs(qUtf8Printable(text + u'\n'), stdout);
}

int Fail(const QString& text)
{
    std::fputs(qUtf8Printable(QStringLiteral("make_lists: ") + text + u'\n'), stderr);
    return 1;
}

bool Write(const QString& path, const QString& header, const QStringList& body, QString* error)
{
    return WriteListFile(path, QStringList{header} + body, error);
}

// How many cities begin with each letter, Ё counted as Е.
QString LetterCounts(const QList<CityEntry>& cities)
{
    QMap<QChar, int> counts;
    for (const CityEntry& city : cities) {
        QChar first = city.name.front().toUpper();
        if (first == u'Ё')
            first = u'Е';
        ++counts[first];
    }
    QStringList parts;
    for (char16_t c = u'А'; c <= u'Я'; ++c)
        parts.append(QStringLiteral("%1 %2").arg(QChar(c)).arg(counts.value(QChar(c))));
    return parts.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
        return Fail(QStringLiteral("usage: make_lists OUTPUT_DIR [ISO_CODES_JSON_DIR]"));
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    const QDir isoDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/usr/share/iso-codes/json"));

    // gettext translates only under a locale other than C; C.UTF-8 is always there.
    setenv("LANGUAGE", "ru", 1);
    if (!std::setlocale(LC_ALL, "C.UTF-8"))
        return Fail(QStringLiteral("the locale C.UTF-8 is missing"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (!QStringEncoder("windows-1251").isValid())
        return Fail(QStringLiteral("this Qt has no Windows-1251 codec"));

    QString error;
    const QList<IsoCountry> iso = ReadIsoCountries(isoDir.filePath(QStringLiteral("iso_3166-1.json")), &error);
    if (iso.isEmpty())
        return Fail(error);
    const SubdivisionNames regions =
        ReadIsoSubdivisions(isoDir.filePath(QStringLiteral("iso_3166-2.json")), &error);
    if (regions.isEmpty())
        return Fail(error);
    const QList<GeoCity> geo = ReadGeoCities();
    if (geo.isEmpty())
        return Fail(QStringLiteral("libgeonames has no cities"));

    QStringList droppedCountries;
    const QList<CountryEntry> countries = ChooseCountries(iso, geo, &droppedCountries);
    CityChoiceStats stats;
    const QList<CityEntry> cities = ChooseCities(geo, countries, regions, &stats);

    if (!Write(outDir.filePath(QStringLiteral("Countries.txt")), CountriesHeader, CountryLines(countries), &error)
        || !Write(outDir.filePath(QStringLiteral("Cities.txt")), CitiesHeader, CityLines(cities), &error))
        return Fail(error);

    int inRussia = 0;
    for (const CityEntry& city : cities)
        inRussia += city.code == RussiaCode ? 1 : 0;
    Print(QStringLiteral("countries: %1 of %2 (left out: %3)")
              .arg(countries.size()).arg(iso.size()).arg(droppedCountries.join(u' ')));
    Print(QStringLiteral("cities: %1, in Russia %2; of %3 places: %4 without a usable Russian name, "
                         "%5 without a listed country, %6 behind a more populous namesake; "
                         "%7 regions named in Russian through ISO 3166-2, %8 left empty")
              .arg(cities.size()).arg(inRussia).arg(stats.read).arg(stats.notRussian)
              .arg(stats.noCountry).arg(stats.lessPopulous).arg(stats.regionsTranslated).arg(stats.notesDropped));
    Print(QStringLiteral("first letters: ") + LetterCounts(cities));
    return 0;
}
