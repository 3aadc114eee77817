#include "listfile.h"

#include "listtext.h"

#include <QCollator>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <numeric>

QList<qsizetype> OrderLikeSaveCities(const QStringList& lines)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return collator.compare(lines[a], lines[b]) < 0; });
    return order;
}

void SortLikeSaveCities(QStringList& lines)
{
    QStringList sorted;
    sorted.reserve(lines.size());
    for (qsizetype i : OrderLikeSaveCities(lines))
        sorted.append(lines[i]);
    lines = sorted;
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
