/*
 * Typed setting descriptors pick the overload, and with it how a stored value is parsed and
 * checked. Writers store what they are given, so validation happens on reading.
 */
#include "core/settingstable.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <limits>

std::unique_ptr<QSettings> OpenProgramSettings()
{
    // QSettings needs an organization; main sets only the application's name.
    const QString application = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName().isEmpty()
                                     ? application : QCoreApplication::organizationName();
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organization, application);
}

int ReadSetting(const QSettings& file, CountSetting setting)
{
    bool ok = false;
    const qlonglong value = file.value(QLatin1String(setting.key)).toString().trimmed().toLongLong(&ok);
    // A negative number falls back like unparsable text: "-5" and "abc" both give the default.
    if (!ok || value < 0)
        return setting.defaultValue;
    // Clamped while still 64-bit, so 3000000000 reads as 2147483647 instead of wrapping in the
    // cast.
    return int(std::min<qlonglong>(value, std::numeric_limits<int>::max()));
}

QString ReadSetting(const QSettings& file, TextSetting setting)
{
    const QString value = file.value(QLatin1String(setting.key)).toString().trimmed();
    // Only blank text gets the default; an unrecognised word is returned as it stands, for the
    // caller to judge.
    return value.isEmpty() ? QLatin1String(setting.defaultValue) : value;
}

QByteArray ReadSetting(const QSettings& file, BytesSetting setting)
{
    return file.value(QLatin1String(setting.key)).toByteArray();
}

void WriteSetting(QSettings& file, CountSetting setting, int value)
{
    file.setValue(QLatin1String(setting.key), value);
}

void WriteSetting(QSettings& file, TextSetting setting, const QString& value)
{
    file.setValue(QLatin1String(setting.key), value);
}

void WriteSetting(QSettings& file, BytesSetting setting, const QByteArray& value)
{
    file.setValue(QLatin1String(setting.key), value);
}
