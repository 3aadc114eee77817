#include "core/kvel_000_str.h"

#include "core/textfile.h"

#include <QCoreApplication>
#include <QLocale>

QString ProgramDir;

QString ExecutableDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString TrimControl(const QString& s)
{
    const QStringView trimmed = TrimmedOfControls(s);
    return trimmed.size() == s.size() ? s : trimmed.toString();
}

QString ExtractWord(const QString& S, int N, const QString& Delims, bool TrimFirst)
{
    const QString text = TrimFirst ? TrimControl(S) : S;
    if (text.isEmpty() || N <= 0)
        return {};
    const auto isDelim = [&Delims](QChar c) {
        for (const QChar d : Delims)
            if (d == c)
                return true;
        return false;
    };
    // Word by word: a run of delimiters is one separator, so an empty field is no word. The word
    // is cut out whole: the loaders call this three times for every line of a list.
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (int counter = 1; i < n; ++counter) {
        while (i < n && isDelim(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !isDelim(text[i]))
            ++i;
        if (counter == N)
            return text.mid(start, i - start);
    }
    return {};
}

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

} // namespace

qint32 StrToIntDefTrim(QStringView S, qint32 Default)
{
    // The usual case, a list's country code: up to nine decimal digits, which cannot overflow.
    if (!S.isEmpty() && S.size() <= 9) {
        qint32 value = 0;
        for (const QChar c : S) {
            const unsigned digit = c.unicode() - u'0';
            if (digit > 9) {
                value = -1;
                break;
            }
            value = value * 10 + qint32(digit);
        }
        if (value >= 0)
            return value;
    }
    const QStringView s = TrimmedOfControls(S);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';

    int base = 10;
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return Default;

    quint64 value = 0;
    int significant = 0;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i], base);
        if (d < 0)
            return Default;
        if (significant > 0 || d != 0)
            ++significant;
        if (base == 16 && significant > 8)
            return Default;
        value = value * quint64(base) + quint64(d);
        if (base == 10 && value > 2147483648ull)
            return Default;
    }
    if (base == 16) {
        // The 32-bit pattern is a two's-complement value; a minus sign negates it.
        const quint32 bits = quint32(value);
        return qint32(negative ? 0u - bits : bits);
    }
    if (!negative && value > 2147483647ull)
        return Default;
    return negative ? qint32(-qint64(value)) : qint32(value);
}

QString UpperCase(const QString& s)
{
    return QLocale().toUpper(s);
}

QString UpperFirst(const QString& s)
{
    if (s.isEmpty())
        return s;
    const qsizetype first = (s[0].isHighSurrogate() && s.size() > 1) ? 2 : 1;
    return UpperCase(s.left(first)) + s.mid(first);
}
