#pragma once
// Whole-file text reading and writing in the forms the list files use.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decodes by byte-order mark (UTF-16 LE, UTF-16 BE, UTF-8, tested in this order), else Windows-1251;
// the text ends at its first NUL.
QString DecodeText(const QByteArray& bytes);

// Splits at CR LF, a lone CR or a lone LF. A final line ending does not start another line.
QStringList SplitLines(QStringView text);

// The reason a file operation failed, as the player reads it: the common ones (no such file, no
// access, a folder, disk full, file too large, read-only file system) in Russian, any other in the
// system's words. `systemReason` is the system's text (QFileDevice::errorString, qt_error_string).
QString FileErrorReason(const QString& systemReason);

// Reads and decodes the whole file into lines. On failure returns false and says why in *error
// (the path and the reason: in Russian for the common ones, else in the system's words).
bool ReadTextLines(const QString& path, QStringList* lines, QString* error);

// Replaces the file atomically with the lines, each followed by CR LF: in Windows-1251 without a
// byte-order mark, or, when some character has no Windows-1251 form, in UTF-8 with a mark.
// On failure the old file stays whole; returns false and says why in *error.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error);
