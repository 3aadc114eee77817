#include "core/cityname.h"

#include <QChar>

#include <algorithm>

namespace {

inline bool isSeparator(char32_t c)
{
    // ASCII hyphen and space, the no-break space, and the Unicode hyphens and dashes
    // (hyphen, non-breaking hyphen, figure dash, en dash, em dash, horizontal bar), minus sign;
    // control characters too.
    if (c > u'-')
        return c == 0x00A0 || (c >= 0x2010 && (c <= 0x2015 || c == 0x2212));
    return c == u' ' || c == u'-' || c < 0x20;
}

// Simple case folding, inline for ASCII and the basic Cyrillic block (names are mostly these).
inline char32_t foldCase(char32_t c)
{
    if (c - 0x0430u < 0x20u)
        return c;   // а to я: most letters of most names
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + 0x20 : c;
    if (c >= 0x0400 && c < 0x0460)
        return c < 0x0410 ? c + 0x50 : c < 0x0430 ? c + 0x20 : c;
    return QChar::toCaseFolded(c);
}

inline char32_t foldLetter(char32_t c)
{
    c = foldCase(c);
    return c == u'ё' ? u'е' : c;
}

char32_t firstCodePoint(QStringView s)
{
    if (s.isEmpty())
        return 0;
    char32_t c = s.front().unicode();
    if (QChar::isHighSurrogate(c) && s.size() > 1 && s[1].isLowSurrogate())
        c = QChar::surrogateToUcs4(s[0], s[1]);
    return c;
}

// The folded form of a name, one code point at a time, so that hashing and comparing need not
// build it: the loaders hash every name of the list.
class FoldedReader {
public:
    explicit FoldedReader(QStringView name) : m_name(name) {}

    // The next code point of the folded form (a separator run reads as one space); 0 at the end.
    char32_t next()
    {
        if (m_held) {
            const char32_t c = m_held;
            m_held = 0;
            return c;
        }
        bool separated = false;
        while (m_pos < m_name.size()) {
            char32_t c = m_name[m_pos++].unicode();
            if (QChar::isHighSurrogate(c) && m_pos < m_name.size() && m_name[m_pos].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), m_name[m_pos++].unicode());
            if (isSeparator(c)) {
                separated = true;
                continue;
            }
            c = foldLetter(c);
            if (separated && m_started) {
                m_held = c;
                return u' ';
            }
            m_started = true;
            return c;
        }
        m_endsInSeparator = separated && m_started;
        return 0;
    }

    // After next() returned 0: whether a separator run followed the last letter.
    bool endsInSeparator() const { return m_endsInSeparator; }

private:
    QStringView m_name;
    qsizetype m_pos = 0;
    char32_t m_held = 0;
    bool m_started = false;
    bool m_endsInSeparator = false;
};

void appendCodePoint(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

} // namespace

QString FoldCityName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    FoldedReader reader(name);
    while (const char32_t c = reader.next())
        appendCodePoint(out, c);
    return out;
}

bool SameCityName(QStringView a, QStringView b)
{
    FoldedReader ra(a), rb(b);
    for (;;) {
        const char32_t c = ra.next();
        if (c != rb.next())
            return false;
        if (c == 0)
            return true;
    }
}

bool CityNameStartsWith(QStringView name, QStringView prefix)
{
    FoldedReader rn(name), rp(prefix);
    for (;;) {
        const char32_t p = rp.next();
        const char32_t n = rn.next();
        if (p == 0) {
            if (!rp.endsInSeparator())
                return true;
            // The prefix's separator: the name goes on after one, or ends in one here.
            return n == u' ' || (n == 0 && rn.endsInSeparator());
        }
        if (n != p)
            return false;
    }
}

// The reader's rule in one loop, without its state between calls: every name of a list is hashed
// as it loads, and most are a dozen Cyrillic letters.
size_t FoldedCityNameHash(QStringView name)
{
    constexpr size_t kPrime = 1099511628211ull;
    size_t h = 1469598103934665603ull;
    bool started = false;
    bool separated = false;
    const char16_t* p = name.utf16();
    const char16_t* const end = p + name.size();
    while (p != end) {
        char32_t c = *p++;
        if (c - 0x0410u < 0x40u) {
            c += c < 0x0430 ? 0x20 : 0;   // А..Я to а..я, а..я as they are: most letters of most names
        } else {
            if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p))
                c = QChar::surrogateToUcs4(char16_t(c), *p++);
            if (isSeparator(c)) {
                separated = started;
                continue;
            }
            c = foldLetter(c);
        }
        if (separated) {
            h = (h ^ u' ') * kPrime;
            separated = false;
        }
        started = true;
        h = (h ^ c) * kPrime;
    }
    return h ^ (h >> 29);
}

char32_t FoldedCityNameFirst(QStringView name)
{
    return FoldedReader(name).next();
}

char32_t CaseFoldedFirst(QStringView text)
{
    return foldCase(firstCodePoint(text));
}

namespace {

inline bool isUnstorable(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= 0x80)
        return (c | 1) == 0x2029;   // the line and paragraph separators
    return c < 0x20 || c == 0x7F || c == u'|';
}

QStringView trimmedSpaces(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

bool IsUnstorableChar(QChar c)
{
    return isUnstorable(c);
}

QString CleanStoredText(QStringView text)
{
    // Most texts need nothing but their ends trimmed: one copy of what stays.
    if (std::none_of(text.begin(), text.end(), isUnstorable))
        return trimmedSpaces(text).toString();
    QString out = text.toString();
    for (QChar& ch : out) {
        if (isUnstorable(ch))
            ch = u' ';
    }
    const QStringView kept = trimmedSpaces(out);
    return kept.size() == out.size() ? out : kept.toString();
}

QString CleanStoredText(const QString& text)
{
    // Most names and notes need nothing: the loaders clean every field of a list.
    const bool clean = std::none_of(text.begin(), text.end(), isUnstorable)
        && (text.isEmpty() || (text.front() != u' ' && text.back() != u' '));
    return clean ? text : CleanStoredText(QStringView(text));
}
