#include "isosubdivisions.h"

#include "listtext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <libintl.h>

namespace {

constexpr const char* Domain = "iso_3166-2";

QString Key(const QString& alpha2, const QString& name)
{
    QString plain;
    for (QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    }
    return alpha2 + u'|' + plain.simplified().toCaseFolded();
}

} // namespace

SubdivisionNames ReadIsoSubdivisions(const QString& jsonPath, QString* error)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(jsonPath, file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonArray entries = doc.object().value(QStringLiteral("3166-2")).toArray();
    if (doc.isNull() || entries.isEmpty()) {
        *error = QStringLiteral("%1: no ISO 3166-2 entries (%2)").arg(jsonPath, parseError.errorString());
        return {};
    }
    bind_textdomain_codeset(Domain, "UTF-8");

    SubdivisionNames names;
    QSet<QString> ambiguous;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString english = entry.value(QStringLiteral("name")).toString();
        const QString translated = QString::fromUtf8(dgettext(Domain, english.toUtf8().constData()));
        if (!IsCyrillicText(translated))
            continue;
        const QString key = Key(entry.value(QStringLiteral("code")).toString().left(2), english);
        const auto known = names.constFind(key);
        if (known != names.constEnd() && *known != translated)
            ambiguous.insert(key);
        names.insert(key, translated);
    }
    for (const QString& key : ambiguous)
        names.remove(key);
    return names;
}

QString TranslatedRegion(const SubdivisionNames& names, const QString& alpha2, const QString& region)
{
    static const QStringList kinds = {
        QStringLiteral(" Province"),   QStringLiteral(" Region"),     QStringLiteral(" Prefecture"),
        QStringLiteral(" State"),      QStringLiteral(" District"),   QStringLiteral(" Governorate"),
        QStringLiteral(" Oblast"),     QStringLiteral(" Department"), QStringLiteral(" County"),
        QStringLiteral(" Municipality"), QStringLiteral(" Voivodeship"),
    };
    const QString whole = names.value(Key(alpha2, region));
    if (!whole.isEmpty())
        return whole;
    for (const QString& kind : kinds) {
        if (region.endsWith(kind, Qt::CaseInsensitive))
            return names.value(Key(alpha2, region.chopped(kind.size())));
    }
    return {};
}
