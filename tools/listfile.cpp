#include "listfile.h"

#include "listtext.h"
#include "platform/textfile.h"

bool WriteListFile(const QString& path, const QStringList& lines, QString* error)
{
    // The game's own writer, kept to Windows-1251: a line without that form is refused here rather
    // than written in UTF-8.
    for (const QString& line : lines) {
        if (!FitsWindows1251(line)) {
            *error = QStringLiteral("%1: no Windows-1251 form for the line \"%2\"").arg(path, line);
            return false;
        }
    }
    return WriteTextLines(path, lines, error);
}
