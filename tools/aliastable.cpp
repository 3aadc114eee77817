#include "aliastable.h"

#include "listtext.h"
#include "core/cityname.h"
#include "core/memtable.h"

#include <QHash>
#include <QSet>

bool ReadAliasTable(const QString& dir, QList<AliasEntry>* aliases, QString* error)
{
    QList<TableRow> rows;
    if (!ReadTableRows(QDir(dir), QStringLiteral("city-aliases.txt"), 2, 2, &rows, error))
        return false;
    for (const TableRow& row : rows) {
        const AliasEntry entry{row.line, row.fields[0], row.fields[1]};
        if (CleanCityName(entry.alias) != entry.alias) {
            *error = TableProblem(row.line, QStringLiteral("\"%1\" is not a name in Russian letters the lists can carry")
                                                .arg(entry.alias));
            return false;
        }
        aliases->append(entry);
    }
    return true;
}

bool AliasLines(const QList<AliasEntry>& aliases, const QList<CityEntry>& cities, QStringList* lines,
                QString* error)
{
    QHash<QString, QString> listed;   // folded name -> the name as listed
    for (const CityEntry& city : cities)
        listed.insert(FoldCityName(city.name), city.name);

    QSet<QString> seen;
    QStringList names;
    QStringList unsorted;
    for (const AliasEntry& entry : aliases) {
        const QString key = FoldCityName(entry.alias);
        QString problem;
        if (listed.value(FoldCityName(entry.city)) != entry.city)
            problem = QStringLiteral("no city \"%1\" in the list").arg(entry.city);
        else if (listed.contains(key))
            problem = QStringLiteral("\"%1\" is the name of the listed city \"%2\"").arg(entry.alias, listed.value(key));
        else if (seen.contains(key))
            problem = QStringLiteral("the alias \"%1\" is given already").arg(entry.alias);
        if (!problem.isEmpty()) {
            *error = TableProblem(entry.line, problem);
            return false;
        }
        seen.insert(key);
        names.append(entry.alias);
        unsorted.append(entry.alias + u'|' + entry.city);
    }
    lines->clear();
    for (const int i : OrderIgnoringCase(names))
        lines->append(unsorted[i]);
    return true;
}
