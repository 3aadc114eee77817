#pragma once
// What the list-file fuzz targets share: reporting a broken check, and a folder for their files.

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A mismatch aborts, which libFuzzer reports as a crash and saves the input for.
[[noreturn]] inline void broken(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "broken invariant: %s [%s]\n", what, detail.toUtf8().constData());
    std::abort();
}

// A new folder for a target's files, ending with '/', removed when the target exits. On tmpfs when
// there is one: every input is written and read back.
inline QString MakeWorkFolder()
{
    static QString folder;
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QByteArray pattern = QDir(base).filePath(QStringLiteral("cities-fuzz-XXXXXX")).toLocal8Bit();
    if (!mkdtemp(pattern.data()))
        broken("cannot create the work folder", QString::fromLocal8Bit(pattern));
    folder = QString::fromLocal8Bit(pattern) + u'/';
    std::atexit([] { QDir(folder).removeRecursively(); });
    return folder;
}
