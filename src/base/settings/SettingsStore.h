// User defaults: a QSettings store of organisation "Tavix", application "Tavix".
// Thread: main thread (QSettings instances are not shared across threads).
// Every write is followed by sync(), so a crash loses nothing and a fresh store reads it back.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace tavix::settings {

class SettingsStore {
public:
    // The user's store (~/.config/Tavix/Tavix.conf).
    SettingsStore();
    // A store in a given file, for tests and tools.
    explicit SettingsStore(const QString& iniFile);

    bool contains(const QString& key) const;
    void remove(const QString& key);

    // A stored boolean reads back only from a real boolean or the exact texts "true"/"false"
    // (the INI back end returns text); anything else counts as absent.
    std::optional<bool> boolValue(const QString& key) const;
    void setBool(const QString& key, bool value);

    std::optional<QString> stringValue(const QString& key) const;
    void setString(const QString& key, const QString& value);

    std::optional<QByteArray> dataValue(const QString& key) const;
    void setData(const QString& key, const QByteArray& value);

private:
    void write(const QString& key, const QVariant& value);
    std::unique_ptr<QSettings> settings_;
};

}  // namespace tavix::settings
