#pragma once
// Whole-file text reading and writing in the forms the list files use.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Decodes by byte-order mark (UTF-16 LE, UTF-16 BE, UTF-8, tested in this order), else Windows-1251;
// the text ends at its first NUL.
QString DecodeText(const QByteArray& bytes);

// Calls visit(line) for every line of text, in order, as views into text: no line is copied.
// Lines end at CR LF, a lone CR or a lone LF; a final line ending does not start another line.
template <class Visit> void ForEachLine(QStringView text, Visit&& visit)
{
    const QChar* const begin = text.data();
    const QChar* const end = begin + text.size();
    const QChar* start = begin;
    for (const QChar* p = begin; p != end; ++p) {
        const char16_t c = p->unicode();
        if (c > u'\r' || (c != u'\r' && c != u'\n'))
            continue;
        visit(QStringView(start, p));
        if (c == u'\r' && p + 1 != end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    if (start != end)
        visit(QStringView(start, end));
}

// Splits at CR LF, a lone CR or a lone LF. A final line ending does not start another line.
QStringList SplitLines(QStringView text);

// Reads and decodes the whole file. On failure returns false and says why in *error (the path
// and the system's reason).
bool ReadText(const QString& path, QString* text, QString* error);
// The same, split into lines.
bool ReadTextLines(const QString& path, QStringList* lines, QString* error);

// Replaces the file atomically with the lines, each followed by CR LF: in Windows-1251 without a
// byte-order mark, or, when some character has no Windows-1251 form, in UTF-8 with a mark.
// On failure the old file stays whole; returns false and says why in *error.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error);
