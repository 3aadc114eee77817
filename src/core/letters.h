#pragma once
// The letter rules that both sides' moves and the opponent share: the letter a name leaves for
// the answer, and which names stand on a letter.

#include <QString>
#include <QStringView>

// The letter a name leaves for the answer: its last letter of the Russian alphabet other than Ъ,
// Ь and Ы (Й counts), upper-cased, with Ё read as Е. A name without such a letter leaves its
// first character, upper-cased by the locale's rules, whatever it is.
QString NextLetterOf(QStringView name);

// NextLetterOf without building a string, for the usual name: its letter, or a null QChar when
// only the full rule can tell (a character outside ASCII and the basic Cyrillic block comes before
// any Russian letter, or the name has none).
QChar QuickNextLetter(QStringView name);

// Whether a letter is one character (a surrogate pair counting as one).
bool IsSingleCharacter(QStringView letter);

// Whether a name stands on a letter as the program's lookup matches it: the name begins with the
// letter, ignoring case. A name beginning with Ё does not stand on Е.
bool IsOnLetter(QStringView name, QStringView letter);
