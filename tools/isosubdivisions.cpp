#include "isosubdivisions.h"

#include "isocountries.h"
#include "listtext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>


namespace {

constexpr const char* Domain = "iso_3166-2";

// Words that say what kind of region a name is, which one source writes and the other leaves out.
const QStringList& KindPrefixes()
{
    static const QStringList kinds = {
        QStringLiteral("canton of "), QStringLiteral("free state of "), QStringLiteral("free and sovereign state of "),
        QStringLiteral("district of "), QStringLiteral("region of "), QStringLiteral("state of "),
        QStringLiteral("province of "), QStringLiteral("departamento de "), QStringLiteral("estado de "),
        QStringLiteral("special region of "), QStringLiteral("republic of "), QStringLiteral("city of "),
    };
    return kinds;
}

const QStringList& KindSuffixes()
{
    static const QStringList kinds = {
        QStringLiteral(" province"), QStringLiteral(" region"), QStringLiteral(" prefecture"),
        QStringLiteral(" state"), QStringLiteral(" district"), QStringLiteral(" governorate"),
        QStringLiteral(" oblast"), QStringLiteral(" department"), QStringLiteral(" county"),
        QStringLiteral(" municipality"), QStringLiteral(" voivodeship"), QStringLiteral(" autonomous region"),
        QStringLiteral(" republic"), QStringLiteral(" division"), QStringLiteral(" emirate"),
        QStringLiteral(" kray"), QStringLiteral(" krai"), QStringLiteral(" sheng"), QStringLiteral(" shi"),
        QStringLiteral(" do"), QStringLiteral(" ken"), QStringLiteral(" rayon"),
        QStringLiteral(" kraj"), QStringLiteral(" megye"), QStringLiteral(" lan"), QStringLiteral(" fylke"),
        QStringLiteral(" wilayah"), QStringLiteral(" voblasc"), QStringLiteral(" oblys"),
    };
    return kinds;
}

// Lower case, no accents or apostrophes, hyphens read as spaces.
QString Folded(const QString& name)
{
    QString plain;
    for (QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing || c == u'\'' || c == u'\u2019' || c == u'\u02BC'
            || c == u'\u2018')
            continue;
        plain += c == u'-' ? QChar(u' ') : c;
    }
    return plain.simplified().toCaseFolded();
}

// The name without one word of kind at either end, or the name itself.
QString Bare(const QString& folded)
{
    for (const QString& kind : KindPrefixes()) {
        if (folded.startsWith(kind) && folded.size() > kind.size())
            return folded.mid(kind.size());
    }
    for (const QString& kind : KindSuffixes()) {
        if (folded.endsWith(kind) && folded.size() > kind.size())
            return folded.chopped(kind.size());
    }
    return folded;
}

QString Key(const QString& alpha2, const QString& folded)
{
    return alpha2.toUpper() + u'|' + folded;
}

// Names of one source: keys that two subdivisions share with different names are left out, and so
// are the keys an earlier source already has.
class NameCollector {
public:
    explicit NameCollector(const SubdivisionNames& earlier) : m_earlier(earlier) {}
    void add(const QString& alpha2, const QString& name, const QString& russian)
    {
        const QString folded = Folded(name);
        for (const QString& key : {Key(alpha2, folded), Key(alpha2, Bare(folded))}) {
            if (m_earlier.contains(key))
                continue;
            const auto known = m_names.constFind(key);
            if (known != m_names.constEnd() && *known != russian)
                m_ambiguous.insert(key);
            m_names.insert(key, russian);
        }
    }
    void addTo(SubdivisionNames* names) const
    {
        for (auto it = m_names.begin(); it != m_names.end(); ++it) {
            if (!m_ambiguous.contains(it.key()))
                names->insert(it.key(), TidyTranslatedRegion(it.value()));
        }
    }

private:
    const SubdivisionNames& m_earlier;
    SubdivisionNames m_names;
    QSet<QString> m_ambiguous;
};

// CLDR subdivision names by code ("desn"), from one file of common/subdivisions.
QHash<QString, QString> ReadCldrNames(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }
    QHash<QString, QString> names;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("subdivision")) {
            const QString code = xml.attributes().value(QStringLiteral("type")).toString();
            names.insert(code, xml.readElementText().trimmed());
        }
    }
    if (xml.hasError() || names.isEmpty()) {
        *error = QStringLiteral("%1: no subdivision names (%2)").arg(path, xml.errorString());
        return {};
    }
    return names;
}

} // namespace

SubdivisionNames IsoSubdivisionNames(const QJsonArray& isoSubdivisions)
{
    const SubdivisionNames none;
    NameCollector collector(none);
    for (const QJsonValue& value : isoSubdivisions) {
        const QJsonObject entry = value.toObject();
        const QString english = entry.value(QStringLiteral("name")).toString();
        const QString translated = IsoTranslated(Domain, english);
        if (IsCyrillicText(translated))
            collector.add(entry.value(QStringLiteral("code")).toString().left(2), english, translated);
    }
    SubdivisionNames names;
    collector.addTo(&names);
    return names;
}

bool AddCldrSubdivisions(SubdivisionNames* names, const QString& cldrDir, const QJsonArray& isoSubdivisions,
                         QString* error)
{
    const QHash<QString, QString> russian = ReadCldrNames(cldrDir + QStringLiteral("/ru.xml"), error);
    const QHash<QString, QString> english = ReadCldrNames(cldrDir + QStringLiteral("/en.xml"), error);
    if (russian.isEmpty() || english.isEmpty())
        return false;

    NameCollector collector(*names);
    const auto add = [&](const QString& code, const QString& name) {
        const QString ru = russian.value(code);
        if (code.size() > 2 && IsCyrillicText(ru))
            collector.add(code.left(2), name, ru);
    };
    for (auto it = english.begin(); it != english.end(); ++it)
        add(it.key(), it.value());
    for (const QJsonValue& value : isoSubdivisions) {
        const QJsonObject entry = value.toObject();
        add(entry.value(QStringLiteral("code")).toString().remove(u'-').toLower(),
            entry.value(QStringLiteral("name")).toString());
    }
    collector.addTo(names);
    return true;
}

QString TranslatedRegion(const SubdivisionNames& names, const QString& alpha2, const QString& region)
{
    const QString folded = Folded(region);
    const QString whole = names.value(Key(alpha2, folded));
    return whole.isEmpty() ? names.value(Key(alpha2, Bare(folded))) : whole;
}
