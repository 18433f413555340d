/*
 * Wraps one owned QSettings, either the user's native store or an INI file. Typed reads give
 * nullopt for a missing key or a value of an unexpected type, and writes sync at once.
 */
#include "base/settings/SettingsStore.h"

#include "base/log/Log.h"

namespace tavix::settings {

SettingsStore::SettingsStore() : settings_(std::make_unique<QSettings>("Tavix", "Tavix")) {}

SettingsStore::SettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

bool SettingsStore::contains(const QString& key) const { return settings_->contains(key); }

void SettingsStore::remove(const QString& key) {
    settings_->remove(key);
    settings_->sync();
}

void SettingsStore::write(const QString& key, const QVariant& value) {
    settings_->setValue(key, value);
    settings_->sync();
    // A failed sync is logged with the key only, never the value, and the call still returns
    // normally.
    if (settings_->status() != QSettings::NoError)
        TAVIX_LOG("settings", error, "cannot store the setting %s", key.toUtf8().constData());
}

std::optional<bool> SettingsStore::boolValue(const QString& key) const {
    const QVariant value = settings_->value(key);
    // A native store may keep a real boolean; the INI back end hands back text, handled below.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == "true") return true;
        if (text == "false") return false;
    }
    return std::nullopt;
}

void SettingsStore::setBool(const QString& key, bool value) { write(key, value); }

std::optional<QString> SettingsStore::stringValue(const QString& key) const {
    const QVariant value = settings_->value(key);
    // Numbers or other types stored under the key count as absent rather than being converted.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

void SettingsStore::setString(const QString& key, const QString& value) { write(key, value); }

std::optional<QByteArray> SettingsStore::dataValue(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    // Text read back from INI is turned into its UTF-8 bytes.
    if (value.typeId() == QMetaType::QString) return value.toString().toUtf8();
    return std::nullopt;
}

void SettingsStore::setData(const QString& key, const QByteArray& value) { write(key, value); }

}  // namespace tavix::settings
