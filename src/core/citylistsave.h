#pragma once
// Saving the city list where more than one window of the game may save it at once. A save takes a
// lock beside the list, reads the list as it now stands, keeps every city there that the saving
// window does not know (one learned by another window since this one read the list) and writes
// the union, sorted and in the list format, as one atomic replacement. A city the window deleted
// from the list stays deleted. The lock of a process that
// died is taken over; one that a live window holds for longer than the wait makes the save fail
// with a message, and nothing is written.

#include "core/listlocation.h"

#include <QString>

#include <functional>
#include <vector>

// A city as the list stores it.
struct ListedCity {
    qint32 code = 0;
    QString name;
    QString note;
};

// Reads a city list the way the game loads it (the first line of a name wins). True also for a
// missing file, which holds no city; false, with the reason in *error, for a file that exists
// and cannot be read.
using ReadCityList = std::function<bool(const QString& path, std::vector<ListedCity>* cities, QString* error)>;

struct CityListSave {
    int lines = -1;         // lines written; -1 when nothing was written
    int keptFromDisk = 0;   // cities only the list on disk had
    QString error;          // why nothing was written, in Russian
};

// How long a save waits for another window's lock before it gives up.
constexpr int kCityListLockWaitMs = 5000;

// Writes `cities` (names and notes as CleanStoredText makes them; nameless ones are left out)
// together with the cities of the list on disk that none of them names (SameCityName) to
// where.writePath(fileName), under the lock file where.writePath(fileName) + ".lock". The list
// on disk is where.readPath(fileName), looked up under the lock. Creates the user's data folder
// when the list goes there.
//
// `seen`, when given, holds the names of the list as this window last loaded or saved it: a city
// on disk that is there and no longer among `cities` was deleted by this window and is not kept.
// A save that writes puts the names it wrote there.
CityListSave SaveCityListShared(const ListLocation& where, const QString& fileName,
                                const std::vector<ListedCity>& cities, const ReadCityList& read,
                                std::vector<QString>* seen = nullptr, int lockWaitMs = kCityListLockWaitMs);

// The points of a save where a test may stop it (and kill the process there): the lock is held;
// the list is merged, not yet written; the new list is in place, the lock still held.
enum class CityListSaveStage { Locked, Merged, Written };
using CityListSaveProbe = void (*)(CityListSaveStage);
// Called at each stage of every save from now on; nullptr for none. Not for the game itself.
void SetCityListSaveProbe(CityListSaveProbe probe);
