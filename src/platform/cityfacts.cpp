/*
 * Keeps facts about cities and finds them by folded name. ParseFactLine turns one line of text
 * into a CityFact, add files it under the key from FoldCityName, and find folds the asked name the
 * same way, so spellings that differ in case or hyphens meet. The map holds positions in m_facts,
 * so the two must be filled and cleared together.
 */
#include "platform/cityfacts.h"

#include "platform/cityname.h"

namespace {

// The fields of a line split at TAB and |, runs counting as one separator.
std::vector<QStringView> splitFields(QStringView line, int wanted)
{
    std::vector<QStringView> fields;
    qsizetype start = -1;
    // The end of the line counts as a delimiter, which closes the last field. Empty fields vanish:
    // "7||Oslo" gives two fields, not three.
    for (qsizetype i = 0; i <= line.size() && int(fields.size()) < wanted; ++i) {
        const bool delimiter = i == line.size() || line[i] == u'\t' || line[i] == u'|';
        if (delimiter) {
            if (start >= 0)
                fields.push_back(line.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return fields;
}

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// NaN stands for text that is no number or lies outside -limit to limit.
double coordinate(QStringView text, double limit)
{
    bool ok = false;
    const double v = trimmed(text).toDouble(&ok);
    return ok && std::isfinite(v) && v >= -limit && v <= limit ? v : std::nan("");
}

} // namespace

void CityFacts::clear()
{
    m_facts.clear();
    m_byFoldedName.clear();
}

// The first fact of a city wins; a later one with the same folded name is refused, as is a name
// that folds to nothing.
bool CityFacts::add(CityFact fact)
{
    const QString key = FoldCityName(fact.city);
    if (key.isEmpty() || m_byFoldedName.contains(key))
        return false;
    // The size before push_back is the position the new fact is about to take.
    m_byFoldedName.insert(key, int(m_facts.size()));
    m_facts.push_back(std::move(fact));
    return true;
}

const CityFact* CityFacts::find(QStringView city) const
{
    const auto it = m_byFoldedName.constFind(FoldCityName(city));
    return it == m_byFoldedName.constEnd() ? nullptr : &m_facts[size_t(*it)];
}

// 0 means either an unknown city or a fact without a usable population.
qint64 CityFacts::population(QStringView city) const
{
    const CityFact* fact = find(city);
    return fact ? fact->population : 0;
}

// *fact is written only on success, so a refused line leaves the caller's value alone.
bool ParseFactLine(QStringView raw, CityFact* fact)
{
    const QStringView line = trimmed(raw);
    if (line.isEmpty() || line[0] == u'*' || line[0] == u'/' || line[0] == u';')
        return false;
    const std::vector<QStringView> f = splitFields(line, 5);
    if (f.size() < 2)
        return false;
    CityFact out;
    bool ok = false;
    out.countryCode = trimmed(f[0]).toInt(&ok);
    if (!ok)
        out.countryCode = 0;
    out.city = CleanStoredText(f[1]);
    if (out.city.isEmpty())
        return false;
    if (f.size() > 2) {
        const qint64 population = trimmed(f[2]).toLongLong(&ok);
        out.population = ok && population > 0 ? population : 0;
    }
    if (f.size() > 4) {
        out.latitude = coordinate(f[3], 90.0);
        out.longitude = coordinate(f[4], 180.0);
        // A pair that hasCoordinates refuses becomes NaN as a whole, so that no half of it stays
        // behind.
        if (!out.hasCoordinates())
            out.latitude = out.longitude = std::nan("");
    }
    *fact = std::move(out);
    return true;
}
