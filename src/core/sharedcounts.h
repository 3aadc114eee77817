#pragma once
// Counts in the settings file that two windows of the game may change at the same time. Each
// change reads the count fresh from the file and writes it changed, under a lock beside the file,
// so that a game counted by one window is never overwritten by the older figure of another.

#include "core/settingstable.h"

#include <functional>
#include <memory>
#include <vector>

class QSettings;

struct CountChange {
    CountSetting setting;
    int add = 0;             // added to the count as it stands (up to INT_MAX)
    int atLeast = 0;         // then the count is raised to this
    bool restart = false;    // counted from 0 instead of the stored count
};

// Applies the changes, in order, under the lock file "<settings file>.counts.lock", and puts the
// counts as written into *after (in the order of the changes). `open` gives the settings file
// each time it is called. False when the lock was not had within lockWaitMs or the file could
// not be written; then *after is left as it was.
bool ChangeCounts(const std::function<std::unique_ptr<QSettings>()>& open, const std::vector<CountChange>& changes,
                  std::vector<int>* after, int lockWaitMs = 5000);
