// StrToIntDefTrim and ExtractWord against plain reference versions written here from the rules of
// the list files' syntax. The first byte picks the check; a mismatch aborts.
//   0: an int32 from the next 4 bytes, written in every decimal and hexadecimal form, must come back;
//   1, 3: any text must convert exactly as the reference parser says (value or the default);
//   2: ExtractWord must agree with a split that drops empty fields.

#include "core/kvel_000_str.h"
#include "core/textfile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

[[noreturn]] void broken(const QString& what)
{
    std::fprintf(stderr, "broken invariant: %s\n", what.toUtf8().constData());
    std::abort();
}

// Reads input bytes from the front; runs dry into zeros.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t take() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // The rest as text: UTF-16 code units as they come (lone surrogates included), or UTF-8.
    QString rest(bool utf16)
    {
        const auto* p = reinterpret_cast<const char*>(m_data + m_pos);
        const size_t n = m_size - m_pos;
        m_pos = m_size;
        if (!utf16)
            return QString::fromUtf8(p, qsizetype(n));
        QString s;
        for (size_t i = 0; i + 1 < n; i += 2)
            s += QChar(char16_t(uint8_t(p[i]) | uint8_t(p[i + 1]) << 8));
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

QString trimmed(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] <= QChar(0x20))
        ++b;
    while (e > b && s[e - 1] <= QChar(0x20))
        --e;
    return s.mid(b, e - b);
}

bool allDigits(const QString& s, const QString& digits)
{
    for (QChar c : s)
        if (!digits.contains(c))
            return false;
    return true;
}

// The 32-bit integer syntax: [+|-] then decimal digits, or hex digits after $, x, X, 0x, 0X.
std::optional<qint32> referenceInt(const QString& text)
{
    QString s = trimmed(text);
    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s.front() == u'-';
        s.remove(0, 1);
    }
    bool hex = false;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (s.startsWith(QLatin1String(prefix))) {
            hex = true;
            s.remove(0, qsizetype(std::strlen(prefix)));
            break;
        }
    }
    if (s.isEmpty() || !allDigits(s, hex ? QStringLiteral("0123456789abcdefABCDEF") : QStringLiteral("0123456789")))
        return std::nullopt;
    while (s.size() > 1 && s.front() == u'0')
        s.remove(0, 1);
    if (hex) {
        if (s.size() > 8)
            return std::nullopt;
        const quint32 bits = s.toUInt(nullptr, 16);
        return qint32(negative ? 0u - bits : bits);
    }
    if (s.size() > 10)
        return std::nullopt;
    const qint64 magnitude = s.toLongLong();
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return qint32(value);
}

void expectInt(const QString& text, qint32 dflt, qint32 expected)
{
    const qint32 got = StrToIntDefTrim(text, dflt);
    if (got != expected)
        broken(QStringLiteral("StrToIntDefTrim(\"%1\", %2) gave %3, expected %4").arg(text).arg(dflt).arg(got).arg(expected));
}

// The ways of writing v that must all come back as v.
void intRoundTrip(Bytes& in)
{
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits = bits << 8 | in.take();
    const qint32 v = qint32(bits);
    const uint8_t style = in.take();
    const qint32 dflt = qint32(~bits);
    static const char16_t blanks[] = {u' ', u'\t', u'\r', u'\n', u'\x01', u'\x1f', u'\0'};
    const QString pad = QString(QChar(blanks[style % 7])).repeated(style >> 6);
    const QString zeros = QString(u'0').repeated((style >> 3) & 3);
    const bool upper = style & 4;
    const auto hexOf = [&](quint32 pattern) {
        const QString h = zeros + QString::number(pattern, 16);
        return upper ? h.toUpper() : h;
    };

    const qint64 wide = v;
    const QString sign = wide < 0 ? QStringLiteral("-") : (style & 32 ? QStringLiteral("+") : QString());
    expectInt(pad + sign + zeros + QString::number(wide < 0 ? -wide : wide) + pad, dflt, v);
    for (const char* prefix : {"$", "x", "X", "0x", "0X"}) {
        expectInt(pad + QLatin1String(prefix) + hexOf(bits) + pad, dflt, v);
        expectInt(QStringLiteral("+") + QLatin1String(prefix) + hexOf(bits), dflt, v);
        // A minus sign before the prefix negates the pattern.
        expectInt(QStringLiteral("-") + QLatin1String(prefix) + hexOf(0u - bits) + pad, dflt, v);
    }
}

void anyText(Bytes& in)
{
    const uint8_t flags = in.take();
    const QString text = in.rest(flags & 1);
    for (const qint32 dflt : {0, -7, qint32(0x5EED1234)})
        expectInt(text, dflt, referenceInt(text).value_or(dflt));
}

QString referenceWord(const QString& text, int n, const QString& delims, bool trimFirst)
{
    const QString s = trimFirst ? trimmed(text) : text;
    QStringList words;
    QString word;
    for (QChar c : s) {
        if (delims.contains(c)) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return n >= 1 && n <= words.size() ? words[n - 1] : QString();
}

void extractWord(Bytes& in)
{
    const int n = int(int8_t(in.take())) % 6;
    const uint8_t pick = in.take();
    static const char16_t candidates[] = {u'\t', u'|', u' ', u',', u'\0', u'а', u'\xFFFD'};
    QString delims;
    for (int i = 0; i < 7; ++i)
        if (pick & (1 << i))
            delims += QChar(candidates[i]);
    const bool trimFirst = !(pick & 128);
    const QString text = in.rest(in.take() & 1);
    const QString got = ExtractWord(text, n, delims, trimFirst);
    const QString expected = referenceWord(text, n, delims, trimFirst);
    if (got != expected)
        broken(QStringLiteral("ExtractWord(\"%1\", %2, \"%3\", %4) gave \"%5\", expected \"%6\"")
                   .arg(text).arg(n).arg(delims).arg(trimFirst).arg(got, expected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    switch (in.take() & 3) {
    case 0: intRoundTrip(in); break;
    case 2: extractWord(in); break;
    default: anyText(in); break;
    }
    return 0;
}
