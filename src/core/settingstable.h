#pragma once
// The program's settings file and every value kept in it, each declared once with its key, its
// type and its default. The keys are those earlier versions wrote, so a player's settings survive
// an upgrade. A value that is missing or not of its type reads as its default.

#include <QByteArray>
#include <QString>

#include <memory>

class QSettings;

// A whole number of zero or more.
struct CountSetting {
    const char* key;
    int defaultValue;
};
// A word from a fixed set, stored as text.
struct TextSetting {
    const char* key;
    const char* defaultValue;
};
// Bytes a window stores for itself (its place on the screen).
struct BytesSetting {
    const char* key;
};

namespace ProgramSettings {
inline constexpr TextSetting opponent{"game/opponent", "list-order"};
inline constexpr CountSetting secondsPerMove{"game/secondsPerMove", 0};
inline constexpr TextSetting cities{"game/cities", "all"};   // "all" or "russia"
inline constexpr CountSetting secondPlayer{"game/secondPlayer", 0};   // 1: two players, the program judges
inline constexpr CountSetting games{"statistics/games", 0};
inline constexpr CountSetting playerWins{"statistics/playerWins", 0};
inline constexpr CountSetting programWins{"statistics/programWins", 0};
inline constexpr CountSetting undecided{"statistics/undecided", 0};
inline constexpr CountSetting longestGame{"statistics/longestGame", 0};
inline constexpr CountSetting hints{"statistics/hints", 0};
inline constexpr CountSetting twoPlayerGames{"statistics/twoPlayerGames", 0};
inline constexpr BytesSetting mapGeometry{"Map/geometry"};
}   // namespace ProgramSettings

// The settings file: "<organization or application>/<application>.ini" under the user's
// configuration folder (QSettings::setPath moves it, as the tests do).
std::unique_ptr<QSettings> OpenProgramSettings();

int ReadSetting(const QSettings& file, CountSetting setting);
QString ReadSetting(const QSettings& file, TextSetting setting);
QByteArray ReadSetting(const QSettings& file, BytesSetting setting);
void WriteSetting(QSettings& file, CountSetting setting, int value);
void WriteSetting(QSettings& file, TextSetting setting, const QString& value);
void WriteSetting(QSettings& file, BytesSetting setting, const QByteArray& value);
