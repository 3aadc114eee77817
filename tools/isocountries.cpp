#include "isocountries.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <libintl.h>

namespace {

constexpr const char* Domain = "iso_3166-1";

QString Translated(const QString& msgid)
{
    const QByteArray id = msgid.toUtf8();
    return QString::fromUtf8(dgettext(Domain, id.constData()));
}

} // namespace

QList<IsoCountry> ReadIsoCountries(const QString& jsonPath, QString* error)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(jsonPath, file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonArray entries = doc.object().value(QStringLiteral("3166-1")).toArray();
    if (doc.isNull() || entries.isEmpty()) {
        *error = QStringLiteral("%1: no ISO 3166-1 entries (%2)").arg(jsonPath, parseError.errorString());
        return {};
    }
    bind_textdomain_codeset(Domain, "UTF-8");

    QList<IsoCountry> countries;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        IsoCountry country;
        country.numeric = entry.value(QStringLiteral("numeric")).toString().toInt();
        country.alpha2 = entry.value(QStringLiteral("alpha_2")).toString();
        country.name = Translated(entry.value(QStringLiteral("name")).toString());
        const QString common = entry.value(QStringLiteral("common_name")).toString();
        country.commonName = common.isEmpty() ? QString() : Translated(common);
        countries.append(country);
    }
    return countries;
}
