#pragma once
// Whole-file reads and writes for tests, independent of the code under test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The reason an error message gives after the file's path; empty when the path is missing.
inline QString reasonAfterPath(const QString& error, const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const qsizetype at = error.indexOf(native);
    if (at < 0)
        return {};
    qsizetype from = at + native.size();
    while (from < error.size() && (error[from] == u'"' || error[from] == u':' || error[from].isSpace()))
        ++from;
    return error.mid(from);
}
