#pragma once
// Shared routines: the program folder, word extraction, the move log's grid sizing, and the
// program's message boxes. The list files' own syntax, their integer fields included
// (StrToIntDefTrim), is platform/textfile.h's, here for the windows that read a code as the lists do.

#include "platform/textfile.h"

#include <QChar>
#include <QString>
#include <QStringView>

class QTableWidget;
class QWidget;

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

// Grid sizing for any string grid (a QTableWidget whose first row and column play the fixed cells).
bool AutoSizeGrid(QTableWidget* Grid, bool Hide, int MinRowHeight, QChar RowChar, QChar ColChar);
int AutoSizeColumns(QTableWidget* Grid, bool Hide, QChar ColChar);
int AutoSizeColumn(QTableWidget* Grid, int Col, int MinLen, int MaxLen, QChar FillChar);
int AdjustRowHeight(QTableWidget* Grid, int RowHeight, bool Hide, QChar Ch);
QString ReplicateChar(QChar Ch, int Count);

// The program's modal boxes, captioned with the application title ("Cities").
void ShowMessage(const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& text, QWidget* parent = nullptr);
