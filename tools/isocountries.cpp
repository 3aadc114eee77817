#include "isocountries.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <libintl.h>

namespace {

constexpr const char* Domain = "iso_3166-1";

} // namespace

QJsonArray ReadIsoCodes(const QString& jsonPath, const QString& standard, QString* error)
{
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(jsonPath, file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonArray entries = doc.object().value(standard).toArray();
    if (doc.isNull() || entries.isEmpty()) {
        *error = QStringLiteral("%1: no ISO %2 entries (%3)").arg(jsonPath, standard, parseError.errorString());
        return {};
    }
    return entries;
}

QString IsoTranslated(const char* domain, const QString& msgid)
{
    bind_textdomain_codeset(domain, "UTF-8");
    const QByteArray id = msgid.toUtf8();
    return QString::fromUtf8(dgettext(domain, id.constData()));
}

QList<IsoCountry> ReadIsoCountries(const QString& jsonPath, QString* error)
{
    const QJsonArray entries = ReadIsoCodes(jsonPath, QStringLiteral("3166-1"), error);
    if (entries.isEmpty())
        return {};

    QList<IsoCountry> countries;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        IsoCountry country;
        // ISO 3166-1's three decimal digits ("004"), from the catalogue, not from a list line.
        country.numeric = entry.value(QStringLiteral("numeric")).toString().toInt();
        country.alpha2 = entry.value(QStringLiteral("alpha_2")).toString();
        country.name = IsoTranslated(Domain, entry.value(QStringLiteral("name")).toString());
        const QString common = entry.value(QStringLiteral("common_name")).toString();
        country.commonName = common.isEmpty() ? QString() : IsoTranslated(Domain, common);
        countries.append(country);
    }
    return countries;
}
