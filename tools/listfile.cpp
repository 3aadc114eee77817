#include "listfile.h"

#include "listtext.h"

#include <QCollator>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>

void SortLikeSaveCities(QStringList& lines)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

bool WriteListFile(const QString& path, const QStringList& lines, QString* error)
{
    QString text;
    for (const QString& line : lines) {
        if (!FitsWindows1251(line)) {
            *error = QStringLiteral("%1: no Windows-1251 form for the line \"%2\"").arg(path, line);
            return false;
        }
        text += line;
        text += QStringLiteral("\r\n");
    }
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
