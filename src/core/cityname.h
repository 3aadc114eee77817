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

// Whether the folded form of `name` begins with that of `prefix`. A prefix that ends in a
// separator asks for a separator after it: "Ростов " matches Ростов-на-Дону, not Ростовка.
bool CityNameStartsWith(QStringView name, QStringView prefix);

// A hash of the folded form, for indexes keyed by it: names that are the same city, and names
// equal ignoring case, hash alike.
size_t FoldedCityNameHash(QStringView name);

// The first code point of the folded form; 0 for a name of separators only.
char32_t FoldedCityNameFirst(QStringView name);
// The first code point with its letter case folded, nothing else (Ё stays Ё); 0 for an empty text.
// Names on one letter share it.
char32_t CaseFoldedFirst(QStringView text);

// The text of a stored name or note: control characters (TAB, CR and LF included), DEL, the
// Unicode line and paragraph separators and the field separator `|` become spaces, then the
// spaces at both ends go. Nothing is cut short.
QString CleanStoredText(QStringView text);
// The same rule; a text that needs no change is returned as it is, without a copy.
QString CleanStoredText(const QString& text);
// Whether `c` is a character that CleanStoredText turns into a space.
bool IsUnstorableChar(QChar c);
