#pragma once

#include <QString>

#include <memory>

class QSettings;

// The per-user settings store: text values by section and key, kept in
// ~/.config/<name>/<name>.ini where name is the program file's base name.
class SettingsStore {
public:
    explicit SettingsStore(const QString& applicationName);
    ~SettingsStore();

    QString GetSetting(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    void SaveSetting(const QString& section, const QString& key, const QString& value);

    // Writes pending changes to disk.
    void sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
