#pragma once
// Shared text routines: the program folder, word extraction and integer parsing for the list files.

#include <QChar>
#include <QString>
#include <QStringView>

// Folder of the executable, ending with '/'. Every data file is addressed from here.
extern QString ProgramDir;
QString ExecutableDir();

// Trim as the list files use it: strips every character U+0020 or below from both ends.
QString TrimControl(const QString& s);

// Word N (1-based) of S; runs of delimiters count as one separator, empty fields are not words.
QString ExtractWord(const QString& S, int N, const QString& Delims, bool TrimFirst);

// The integer S holds (decimal, or hexadecimal after $, x, X, 0x, 0X; 32-bit), else Default.
qint32 StrToIntDefTrim(QStringView S, qint32 Default);

// Upper-cases the whole string by the locale's rules.
QString UpperCase(const QString& s);
// The string with its first character upper-cased, the rest as it is.
QString UpperFirst(const QString& s);
