#include "core/listlocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const QString kCityList = QStringLiteral("Cities.txt");

// access(2) asks the system itself, so that ACLs and a read-only mount count as well as the
// permission bits.
bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

}   // namespace

bool ListsBesideProgram(const QString& programDir, const QString& cityListName)
{
    const QString dir = QDir::cleanPath(QFileInfo(programDir).absoluteFilePath());
    if (dir == u"/usr" || dir.startsWith(u"/usr/"))
        return false;
    // A folder that is not there is no install for every user: the save beside it says what is wrong.
    if (!QFileInfo(dir).isDir())
        return true;
    const QString list = dir + u'/' + cityListName;
    return writable(dir) && (!QFileInfo::exists(list) || writable(list));
}

ListLocation ListLocation::ForProgram(const QString& programDir)
{
    if (ListsBesideProgram(programDir, kCityList))
        return ListLocation(programDir, {});
    QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (userDir.isEmpty())   // no home at all: beside the program, where a save then says why it failed
        return ListLocation(programDir, {});
    if (!userDir.endsWith(u'/'))
        userDir += u'/';
    return ListLocation(programDir, userDir);
}

QString ListLocation::readPath(const QString& fileName) const
{
    if (perUser() && QFileInfo::exists(m_userDir + fileName))
        return m_userDir + fileName;
    return m_programDir + fileName;
}

QString ListLocation::writePath(const QString& fileName) const
{
    return (perUser() ? m_userDir : m_programDir) + fileName;
}
