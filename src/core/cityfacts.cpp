#include "core/cityfacts.h"

#include "core/cityname.h"
#include "core/textfile.h"

#include <charconv>
#include <type_traits>
#include <utility>

namespace {

constexpr int kFields = 5;

// A number as QStringView::toDouble and toLongLong read it in the C locale, without their cost,
// which was most of the load: ASCII only, an optional sign, nothing after the number. Only for
// the population (64-bit) and the coordinates (decimal fractions), which no 32-bit list field
// holds; the country code is StrToIntDefTrim's, as in every list.
template <class Number> Number number(QStringView text, bool* ok)
{
    char ascii[64];
    *ok = false;
    if (text.size() >= qsizetype(sizeof ascii)) {
        if constexpr (std::is_floating_point_v<Number>)
            return text.toDouble(ok);
        else
            return text.toLongLong(ok);
    }
    qsizetype n = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return 0;
        ascii[n++] = char(c.unicode());
    }
    const char* begin = ascii;
    if (n > 1 && ascii[0] == '+' && ascii[1] != '-')
        ++begin;   // from_chars takes no plus sign
    Number v = 0;
    const auto [end, error] = std::from_chars(begin, ascii + n, v);
    *ok = error == std::errc() && end == ascii + n && begin != end;
    return v;
}

double decimal(QStringView text, bool* ok)
{
    return number<double>(text, ok);
}

double coordinate(QStringView text, double limit)
{
    bool ok = false;
    const double v = decimal(TrimmedOfControls(text), &ok);
    return ok && std::isfinite(v) && v >= -limit && v <= limit ? v : std::nan("");
}

} // namespace

void CityFacts::clear()
{
    m_facts.clear();
    m_byFoldedName.clear();
    m_pendingText.clear();
    m_pendingBytes.clear();
}

void CityFacts::setText(QString text)
{
    clear();
    m_pendingText = std::move(text);
}

void CityFacts::setFileBytes(QByteArray bytes)
{
    clear();
    m_pendingBytes = std::move(bytes);
}

void CityFacts::readPendingText() const
{
    if (m_pendingBytes.isEmpty() && m_pendingText.isEmpty())
        return;
    // Taken first: add() asks for them again.
    const QByteArray bytes = std::exchange(m_pendingBytes, QByteArray());
    const QString text = std::exchange(m_pendingText, QString());
    auto* self = const_cast<CityFacts*>(this);
    CityFact fact;
    const auto addLine = [self, &fact](QStringView line) {
        if (ParseFactLine(line, &fact))
            self->add(std::move(fact));
    };
    ForEachTextLine(bytes, addLine);
    ForEachLine(text, addLine);
}

const std::vector<CityFact>& CityFacts::facts() const
{
    readPendingText();
    return m_facts;
}

bool CityFacts::add(CityFact fact)
{
    readPendingText();
    const QString key = FoldCityName(fact.city);
    if (key.isEmpty() || m_byFoldedName.contains(key))
        return false;
    m_byFoldedName.insert(key, int(m_facts.size()));
    m_facts.push_back(std::move(fact));
    return true;
}

const CityFact* CityFacts::find(QStringView city) const
{
    readPendingText();
    const auto it = m_byFoldedName.constFind(FoldCityName(city));
    return it == m_byFoldedName.constEnd() ? nullptr : &m_facts[size_t(*it)];
}

qint64 CityFacts::population(QStringView city) const
{
    const CityFact* fact = find(city);
    return fact ? fact->population : 0;
}

bool ParseFactLine(QStringView raw, CityFact* fact)
{
    QStringView f[kFields];
    const int fields = SplitListLine(raw, f, kFields);
    if (fields < 2)
        return false;
    CityFact out;
    out.countryCode = StrToIntDefTrim(f[0], 0);   // read as the country and city lists read it
    out.city = CleanStoredText(f[1]);
    if (out.city.isEmpty())
        return false;
    if (fields > 2) {
        bool ok = false;
        const qint64 population = number<qint64>(TrimmedOfControls(f[2]), &ok);
        out.population = ok && population > 0 ? population : 0;
    }
    if (fields > 4) {
        out.latitude = coordinate(f[3], 90.0);
        out.longitude = coordinate(f[4], 180.0);
        if (!out.hasCoordinates())
            out.latitude = out.longitude = std::nan("");
    }
    *fact = std::move(out);
    return true;
}
