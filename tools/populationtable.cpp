#include "populationtable.h"

#include <QHash>
#include <QSet>

bool ReadPopulationTable(const QString& dir, QList<PopulationEntry>* entries, QString* error)
{
    QList<TableRow> rows;
    if (!ReadTableRows(QDir(dir), QStringLiteral("populations.txt"), 4, 4, &rows, error))
        return false;
    for (const TableRow& row : rows) {
        PopulationEntry entry{row.line, row.fields[0], row.fields[1]};
        bool populationOk = false;
        bool yearOk = false;
        entry.population = row.fields[2].toUInt(&populationOk);
        entry.year = row.fields[3].toInt(&yearOk);
        if (!populationOk || entry.population == 0 || !yearOk || entry.year < 2000 || entry.year > 2099) {
            *error = TableProblem(row.line, QStringLiteral("expected a population above zero and a year 2000-2099"));
            return false;
        }
        entries->append(entry);
    }
    return true;
}

bool ApplyPopulations(const QList<PopulationEntry>& entries, const QList<CountryEntry>& countries,
                      QList<CityEntry>* cities, QList<bool>* fromTable, QString* error)
{
    QHash<QString, int> numeric;
    for (const CountryEntry& country : countries)
        numeric.insert(country.alpha2, country.code);
    QHash<QString, qsizetype> byName;
    for (qsizetype i = 0; i < cities->size(); ++i)
        byName.insert((*cities)[i].name, i);

    *fromTable = QList<bool>(cities->size(), false);
    for (const PopulationEntry& entry : entries) {
        const auto at = byName.constFind(entry.city);
        QString problem;
        if (at == byName.constEnd())
            problem = QStringLiteral("no city \"%1\" in the list").arg(entry.city);
        else if ((*cities)[*at].code != numeric.value(entry.countryCode, -1))
            problem = QStringLiteral("the listed \"%1\" is not in %2").arg(entry.city, entry.countryCode);
        else if ((*fromTable)[*at])
            problem = QStringLiteral("\"%1\" has a line already").arg(entry.city);
        if (!problem.isEmpty()) {
            *error = TableProblem(entry.line, problem);
            return false;
        }
        (*cities)[*at].population = entry.population;
        (*fromTable)[*at] = true;
    }
    return true;
}
