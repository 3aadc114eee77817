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
