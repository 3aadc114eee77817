#pragma once
// Text rules for the generated list files: what a city name may hold, how a note is made safe,
// and whether text survives the trip through Windows-1251.

#include <QString>

// Longest name or note the game's tables hold.
inline constexpr int MaxFieldLength = 64;

// Whether every character has a Windows-1251 form.
bool FitsWindows1251(const QString& text);

// The name as the game should know it (typographic apostrophes made plain, a trailing
// "(qualifier)" dropped, spaces tidied), or an empty string when it is not written in Russian
// letters joined by single spaces, hyphens or apostrophes, or is too long.
QString CleanCityName(const QString& name);

// The note as a list line can carry it: characters without a Windows-1251 form replaced by their
// base letter where they have one, accents without a form (stress marks) dropped; empty when that
// is not enough, when it holds a TAB or '|', or when it is too long.
QString CleanNote(const QString& note);

// Whether the text is written in Cyrillic (at least one Cyrillic letter and no Latin one).
bool IsCyrillicText(const QString& text);

// Whether the text is Cyrillic and a list line carries it as it is: a country or region name
// that needs no cleaning.
bool IsUsableRussianName(const QString& text);

// A region name in Russian capitalisation: words of kind after the first word in lower case
// ("Новгородская Область" -> "Новгородская область", "Забайкальский Край" -> "Забайкальский край").
// The word "Республика" keeps its capital, as official names of republics write it.
QString RussianRegionCase(const QString& region);

// A region name from a translation table as a list note: a trailing "(qualifier)" and a leading
// word of kind in lower case ("ил Афьонкарахисар", "Мандалай (округ)") dropped, which the
// translations add to tell regions apart from their towns.
QString TidyTranslatedRegion(const QString& region);
