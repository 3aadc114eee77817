#include "core/citylistsave.h"

#include "core/cityname.h"
#include "core/memtable.h"
#include "core/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<CityListSaveProbe> g_probe{nullptr};

void reach(CityListSaveStage stage)
{
    if (const CityListSaveProbe probe = g_probe.load())
        probe(stage);
}

// QLockFile takes over a lock whose process is gone, by the process id written in it. A process
// killed between creating a lock file and writing its id leaves an empty file that names no
// process: that one is taken over once it is clearly older than any lock being written (writing
// the id takes microseconds; half a second leaves room for a loaded machine). The same goes for
// the ".rmlock" file QLockFile holds while it removes a stale lock.
void removeNamelessLock(const QString& path)
{
    constexpr qint64 kNamelessAfterMs = 500;
    QLockFile file(path);
    qint64 pid = 0;
    QString host, app;
    const auto nameless = [&] {
        const QFileInfo info(path);
        return info.exists() && !file.getLockInfo(&pid, &host, &app)
               && info.lastModified().msecsTo(QDateTime::currentDateTime()) > kNamelessAfterMs;
    };
    if (!nameless())
        return;
    // As QLockFile guards its own removal. The guard is held for microseconds: one older than a
    // nameless lock may be is itself left by a killed process (empty, or naming it), and is taken.
    QLockFile removing(path + QStringLiteral(".rmlock"));
    removing.setStaleLockTime(int(kNamelessAfterMs));
    if (removing.tryLock(0) && nameless())
        file.removeStaleLockFile();
}

// Why no file can be made beside the list, in the words a failed write would use.
QString cannotCreate(const QString& list, const QString& lockPath)
{
    QFile probe(lockPath);
    const QString reason = probe.open(QIODevice::ReadWrite | QIODevice::NewOnly) ? QString() : probe.errorString();
    if (probe.isOpen()) {
        probe.close();
        probe.remove();
    }
    return QStringLiteral("Не удалось записать файл \"%1\": %2")
        .arg(QDir::toNativeSeparators(list), FileErrorReason(reason.isEmpty() ? QStringLiteral("Permission denied") : reason));
}

// Empty when the lock is held; else why not.
QString takeLock(QLockFile& lock, const QString& list, const QString& path, int waitMs)
{
    lock.setStaleLockTime(0);   // only a dead holder's lock is taken, however old a live one's is
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lock.tryLock(int(std::clamp<qint64>(waitMs - waited.elapsed(), 0, 100))))
            return {};
        if (lock.error() != QLockFile::LockFailedError)
            return cannotCreate(list, path);
        removeNamelessLock(path);
        removeNamelessLock(path + QStringLiteral(".rmlock"));
        if (waited.elapsed() >= waitMs)
            return QStringLiteral("Список городов сейчас записывает другое окно игры, и за %1 с оно его не "
                                  "освободило (файл блокировки %2). Город остаётся в этой игре и будет записан "
                                  "со следующим выученным городом.")
                .arg(waitMs / 1000.0, 0, 'g', 2)
                .arg(QDir::toNativeSeparators(path));
    }
}

QString listLine(const ListedCity& city, const QString& name)
{
    return QString::number(city.code) + u'|' + name + u'|' + CleanStoredText(city.note);
}

}   // namespace

void SetCityListSaveProbe(CityListSaveProbe probe)
{
    g_probe.store(probe);
}

CityListSave SaveCityListShared(const ListLocation& where, const QString& fileName,
                                const std::vector<ListedCity>& cities, const ReadCityList& read,
                                std::vector<QString>* seen, int lockWaitMs)
{
    CityListSave result;
    const QString target = where.writePath(fileName);
    const QString folder = QFileInfo(target).absolutePath();
    if (where.perUser() && !QDir().mkpath(folder)) {
        result.error = QStringLiteral("Не удалось создать папку %1 для списков игрока.").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    const QString lockPath = target + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    result.error = takeLock(lock, target, lockPath, lockWaitMs);
    if (!result.error.isEmpty())
        return result;
    reach(CityListSaveStage::Locked);

    QStringList lines;
    lines.reserve(qsizetype(cities.size()));
    std::vector<QString> names;
    names.reserve(cities.size());
    QSet<QString> known;
    known.reserve(qsizetype(cities.size()));
    for (const ListedCity& city : cities) {
        QString name = CleanStoredText(city.name);
        if (name.isEmpty())
            continue;   // a row left nameless in the lists window: the loader would skip it anyway
        known.insert(FoldCityName(name));
        lines.append(listLine(city, name));
        names.push_back(std::move(name));
    }
    // Read now, under the lock: what another window wrote before it let the lock go is there.
    std::vector<ListedCity> onDisk;
    if (!read(where.readPath(fileName), &onDisk, &result.error))
        return result;   // unread, the list might hold cities of another window: it stays as it is
    std::vector<const ListedCity*> unknown;
    for (const ListedCity& city : onDisk)
        if (!known.contains(FoldCityName(CleanStoredText(city.name))))
            unknown.push_back(&city);
    // Of those, the cities this window had seen in the list are ones it deleted: they stay deleted.
    // Only when there are any is the window's last list looked at.
    QSet<QString> deleted;
    if (!unknown.empty() && seen)
        for (const QString& name : *seen)
            if (!known.contains(FoldCityName(name)))
                deleted.insert(FoldCityName(name));
    for (const ListedCity* city : unknown) {
        QString name = CleanStoredText(city->name);
        const QString folded = FoldCityName(name);
        if (name.isEmpty() || deleted.contains(folded) || known.contains(folded))
            continue;
        known.insert(folded);
        lines.append(listLine(*city, name));
        names.push_back(std::move(name));
        ++result.keptFromDisk;
    }
    SortIgnoringCase(lines);
    reach(CityListSaveStage::Merged);
    if (!WriteTextLines(target, lines, &result.error))
        return result;
    reach(CityListSaveStage::Written);
    result.lines = int(lines.size());
    if (seen)
        *seen = std::move(names);
    return result;
}
