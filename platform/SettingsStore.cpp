/*
 * Wraps one QSettings in INI format under the user scope, with both organisation and application
 * set to the given name. Each value is stored and read as text under the path "section/key".
 */
#include "SettingsStore.h"

#include <QSettings>

SettingsStore::SettingsStore(const QString& applicationName)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             applicationName, applicationName))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::GetSetting(const QString& section, const QString& key,
                                  const QString& defaultValue) const
{
    const QString path = section + QLatin1Char('/') + key;
    // Only an absent key gives defaultValue; a key stored with empty text returns that empty text.
    if (!m_settings->contains(path))
        return defaultValue;
    return m_settings->value(path).toString();
}

void SettingsStore::SaveSetting(const QString& section, const QString& key, const QString& value)
{
    // The value goes to QSettings' cache; sync() writes it to disk.
    m_settings->setValue(section + QLatin1Char('/') + key, value);
}

void SettingsStore::sync()
{
    m_settings->sync();
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}
