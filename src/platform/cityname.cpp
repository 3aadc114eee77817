#include "platform/cityname.h"

#include <QChar>

namespace {

bool isSeparator(char32_t c)
{
    // ASCII hyphen and space, the no-break space, and the Unicode hyphens and dashes
    // (hyphen, non-breaking hyphen, figure dash, en dash, em dash, horizontal bar), minus sign.
    return c == u' ' || c == u'-' || c == 0x00A0 || (c >= 0x2010 && c <= 0x2015) || c == 0x2212
        || c < 0x20;
}

// Simple case folding, inline for ASCII and the basic Cyrillic block (names are mostly these).
char32_t foldLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + 0x20 : c;
    if (c >= 0x0400 && c < 0x0460)
        c = c < 0x0410 ? c + 0x50 : c < 0x0430 ? c + 0x20 : c;
    else
        c = QChar::toCaseFolded(c);
    return c == u'ё' ? u'е' : c;
}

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
    bool pendingSeparator = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        if (isSeparator(c)) {
            pendingSeparator = !out.isEmpty();
            continue;
        }
        if (pendingSeparator) {
            out.append(u' ');
            pendingSeparator = false;
        }
        appendCodePoint(out, foldLetter(c));
    }
    return out;
}

bool SameCityName(QStringView a, QStringView b)
{
    return FoldCityName(a) == FoldCityName(b);
}

QString CleanStoredText(QStringView text)
{
    QString out = text.toString();
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || c == u'|')
            ch = u' ';
    }
    qsizetype begin = 0, end = out.size();
    while (begin < end && out[begin] == u' ')
        ++begin;
    while (end > begin && out[end - 1] == u' ')
        --end;
    return out.mid(begin, end - begin);
}
