#include "core/sharedcounts.h"

#include "core/settingstable.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <algorithm>
#include <limits>

bool ChangeCounts(const std::function<std::unique_ptr<QSettings>()>& open, const std::vector<CountChange>& changes,
                  std::vector<int>* after, int lockWaitMs)
{
    std::unique_ptr<QSettings> file = open();
    QDir().mkpath(QFileInfo(file->fileName()).absolutePath());   // the lock goes beside a file not written yet
    QLockFile lock(file->fileName() + QStringLiteral(".counts.lock"));
    lock.setStaleLockTime(0);   // only a dead holder's lock is taken over
    if (!lock.tryLock(lockWaitMs))
        return false;
    // The file as it stands now, not as it was when this QSettings (or Qt's cache of it) read it.
    file = open();
    file->sync();
    std::vector<int> counts;
    counts.reserve(changes.size());
    for (const CountChange& change : changes) {
        const qint64 start = change.restart ? 0 : ReadSetting(*file, change.setting);
        const qint64 added = std::min<qint64>(start + change.add, std::numeric_limits<int>::max());
        const int count = int(std::max<qint64>(added, change.atLeast));
        WriteSetting(*file, change.setting, count);
        counts.push_back(count);
    }
    file->sync();
    if (file->status() != QSettings::NoError)
        return false;
    *after = std::move(counts);
    return true;
}
