#include "core/letters.h"

#include "core/cityname.h"
#include "core/memtable.h"

#include <QLocale>

namespace {

// The letters a name may end on. Ь stands twice and Ъ not at all; the skip set removes both anyway.
const QString kAlphabet = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЬЭЮЯ");
const QString kSkipLetters = QStringLiteral("ЪЬЫ");

// Only names that QuickNextLetter leaves to the full rule come here: the locale's conversion.
QString upperCharacter(QChar c)
{
    return QLocale().toUpper(QString(c));
}

qsizetype firstCharacterLength(QStringView text)
{
    return (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
}

}   // namespace

QChar QuickNextLetter(QStringView name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const char16_t c = name[i].unicode();
        if (c < 0x80)
            continue;   // no ASCII character upper-cases into the Russian alphabet
        if (c < 0x0400 || c > 0x045F)
            return {};
        const char16_t upper = c >= 0x0450 ? c - 0x50 : c >= 0x0430 ? c - 0x20 : c;
        if (upper == u'Ё')
            return QChar(u'Е');
        if (upper >= u'А' && upper <= u'Я' && upper != u'Ъ' && upper != u'Ы' && upper != u'Ь')
            return QChar(upper);
    }
    return {};
}

QString NextLetterOf(QStringView name)
{
    if (const QChar quick = QuickNextLetter(name); !quick.isNull())
        return QString(quick);
    QString letter;
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        letter = upperCharacter(name[i]);
        if (kAlphabet.contains(letter) && !kSkipLetters.contains(letter))
            break;
    }
    if (letter == QStringLiteral("Ё"))
        letter = QStringLiteral("Е");
    return letter;
}

bool IsSingleCharacter(QStringView letter)
{
    return !letter.isEmpty() && letter.size() == firstCharacterLength(letter);
}

bool IsOnLetter(QStringView name, QStringView letter)
{
    return !letter.isEmpty() && CaseFoldedFirst(name) == CaseFoldedFirst(letter)
           && SameTextIgnoringCase(name.left(letter.size()), letter);
}
