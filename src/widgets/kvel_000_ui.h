#pragma once
// Shared window routines: the move log's grid sizing and the program's message boxes.

#include <QChar>
#include <QString>

class QTableWidget;
class QWidget;

// Grid sizing for any string grid (a QTableWidget whose first row and column play the fixed cells).
bool AutoSizeGrid(QTableWidget* Grid, bool Hide, int MinRowHeight, QChar RowChar, QChar ColChar);
int AutoSizeColumns(QTableWidget* Grid, bool Hide, QChar ColChar);
int AutoSizeColumn(QTableWidget* Grid, int Col, int MinLen, int MaxLen, QChar FillChar);
int AdjustRowHeight(QTableWidget* Grid, int RowHeight, bool Hide, QChar Ch);
QString ReplicateChar(QChar Ch, int Count);

// The program's modal boxes, captioned with the application title ("Cities").
void ShowMessage(const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& text, QWidget* parent = nullptr);
// A question with "Да" and "Нет"; Enter and Escape answer "Нет". True for "Да".
bool AskYesNo(const QString& text, QWidget* parent = nullptr);
