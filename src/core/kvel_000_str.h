#pragma once
// Shared text routines: the program folder and word extraction. The list files' own syntax, their
// integer fields included (StrToIntDefTrim), is core/textfile.h's, here for the windows that read
// a code as the lists do.

#include "core/textfile.h"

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


// Upper-cases the whole string by the locale's rules.
QString UpperCase(const QString& s);
// The string with its first character upper-cased, the rest as it is.
QString UpperFirst(const QString& s);
