#include "listtext.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool IsRussianLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'А' && u <= u'я') || u == u'Ё' || u == u'ё';
}

// Text with no line breaks, TAB or '|' and no other control characters: a list line stays one
// line with three fields.
bool IsSafeField(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c == u'|' || c == u'\x7f')
            return false;
    }
    return true;
}

// A bracketed qualifier at the end of a name: "Springfield (Illinois)".
const QRegularExpression& trailingQualifier()
{
    static const QRegularExpression qualifier(QStringLiteral(R"(\s*\([^()]*\)\s*$)"));
    return qualifier;
}

} // namespace

bool FitsWindows1251(const QString& text)
{
    // A character without a form comes back as a substitute, so a round trip tells.
    QStringEncoder encoder("windows-1251", QStringEncoder::Flag::Stateless);
    QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && QString(decoder.decode(bytes)) == text;
}

QString CleanCityName(const QString& name)
{
    QString s = name;
    s.replace(u'\u2019', u'\'').replace(u'\u02BC', u'\'').replace(u'\u2018', u'\'');
    s.remove(trailingQualifier());
    s = s.simplified();
    static const QRegularExpression spacedHyphen(QStringLiteral(R"(\s*-\s*)"));
    s.replace(spacedHyphen, QStringLiteral("-"));

    if (s.isEmpty() || s.size() > MaxFieldLength)
        return {};
    // Letters, with single separators between runs of letters.
    bool afterLetter = false;
    for (QChar c : s) {
        if (IsRussianLetter(c)) {
            afterLetter = true;
        } else if ((c == u' ' || c == u'-' || c == u'\'') && afterLetter) {
            afterLetter = false;
        } else {
            return {};
        }
    }
    return afterLetter ? s : QString();
}

QString CleanNote(const QString& note)
{
    QString s = note.simplified();
    if (!FitsWindows1251(s)) {
        QString plain;
        for (QChar c : s) {
            const QString one(c);
            if (FitsWindows1251(one)) {
                plain += c;
                continue;
            }
            if (c.category() == QChar::Mark_NonSpacing)
                continue;   // an accent left alone, such as a stress mark over a Russian vowel
            const QString base = one.normalized(QString::NormalizationForm_D).left(1);
            if (base == one || !FitsWindows1251(base))
                return {};
            plain += base;
        }
        s = plain;
    }
    if (s.size() > MaxFieldLength || !IsSafeField(s))
        return {};
    return s;
}

bool IsCyrillicText(const QString& text)
{
    bool cyrillic = false;
    for (QChar c : text) {
        if (!c.isLetter())
            continue;
        if (c.script() == QChar::Script_Cyrillic)
            cyrillic = true;
        else
            return false;
    }
    return cyrillic;
}

bool IsUsableRussianName(const QString& text)
{
    return IsCyrillicText(text) && CleanNote(text) == text;
}

QString RussianRegionCase(const QString& region)
{
    static const QStringList kinds = {
        QStringLiteral("область"), QStringLiteral("край"), QStringLiteral("округ"), QStringLiteral("округа"),
        QStringLiteral("автономный"), QStringLiteral("автономная"), QStringLiteral("автономное"),
        QStringLiteral("район"), QStringLiteral("провинция"), QStringLiteral("штат"),
        QStringLiteral("префектура"), QStringLiteral("регион"), QStringLiteral("департамент"),
        QStringLiteral("графство"), QStringLiteral("воеводство"), QStringLiteral("губернаторство"),
        QStringLiteral("мухафаза"), QStringLiteral("вилайет"), QStringLiteral("уезд"),
        QStringLiteral("территория"), QStringLiteral("кантон"), QStringLiteral("земля"),
        QStringLiteral("муниципалитет"), QStringLiteral("дистрикт"), QStringLiteral("эмират"),
        QStringLiteral("жудец"), QStringLiteral("медье"), QStringLiteral("лен"), QStringLiteral("фюльке"),
        QStringLiteral("остан"), QStringLiteral("ил"), QStringLiteral("столичный"), QStringLiteral("столичная"),
        QStringLiteral("федеральный"), QStringLiteral("федеральная"), QStringLiteral("особый"),
        QStringLiteral("специальный"), QStringLiteral("административный"), QStringLiteral("город"),
    };
    static const QRegularExpression word(QStringLiteral(R"(\w+)"), QRegularExpression::UseUnicodePropertiesOption);
    QString result = region;
    bool first = true;
    for (const QRegularExpressionMatch& m : word.globalMatch(region)) {
        // Only a word that stands alone: "Северо-Кавказский" keeps its parts.
        const bool joined = m.capturedStart() > 0 && region.at(m.capturedStart() - 1) == u'-';
        if (!first && !joined && kinds.contains(m.captured().toLower()))
            result.replace(m.capturedStart(), 1, result.at(m.capturedStart()).toLower());
        first = false;
    }
    return result;
}

QString TidyTranslatedRegion(const QString& region)
{
    static const QRegularExpression leadingKind(QStringLiteral(R"(^\p{Ll}+\s+(?=\p{Lu}))"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QString s = region;
    s.remove(trailingQualifier());
    s.remove(leadingKind);
    return s.isEmpty() ? region : s;
}
