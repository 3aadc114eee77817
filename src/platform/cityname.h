#pragma once
// The two rules for names and notes that every part of the program shares.

#include <QString>
#include <QStringView>

// The form in which two city names are compared: letter case folded, Ё read as Е, and every run
// of hyphens, dashes and spaces read as one space (none at either end). Two names are the same
// city when their folded forms are equal.
QString FoldCityName(QStringView name);

// Whether two names are the same city by FoldCityName.
bool SameCityName(QStringView a, QStringView b);

// The text of a stored name or note: control characters (TAB, CR and LF included), DEL, the
// Unicode line and paragraph separators and the field separator `|` become spaces, then the
// spaces at both ends go. Nothing is cut short.
QString CleanStoredText(QStringView text);
