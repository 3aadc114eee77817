#include "core/cityaliases.h"

#include "core/cityname.h"
#include "core/textfile.h"

#include <QFileInfo>

void CityAliases::clear()
{
    m_cities.clear();
}

void CityAliases::setFileBytes(const QByteArray& bytes)
{
    clear();
    QString alias;
    QString city;
    ForEachTextLine(bytes, [&](QStringView line) {
        if (ParseAliasLine(line, &alias, &city))
            add(alias, city);
    });
}

bool CityAliases::load(const QString& path, QString* error)
{
    clear();
    error->clear();
    // A dangling link is missing too: there is nothing to read.
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!ReadBytes(path, &bytes, error))
        return false;
    setFileBytes(bytes);
    return true;
}

bool CityAliases::add(const QString& alias, const QString& city)
{
    const QString key = FoldCityName(alias);
    const QString cityKey = FoldCityName(city);
    if (key.isEmpty() || cityKey.isEmpty() || key == cityKey || m_cities.contains(key))
        return false;
    m_cities.insert(key, city);
    return true;
}

QString CityAliases::listedName(QStringView typed) const
{
    if (m_cities.isEmpty())
        return {};
    return m_cities.value(FoldCityName(typed));
}

bool ParseAliasLine(QStringView line, QString* alias, QString* city)
{
    QStringView fields[2];
    if (SplitListLine(line, fields, 2) < 2)
        return false;
    QString a = CleanStoredText(fields[0]);
    QString c = CleanStoredText(fields[1]);
    if (a.isEmpty() || c.isEmpty())
        return false;
    *alias = std::move(a);
    *city = std::move(c);
    return true;
}
