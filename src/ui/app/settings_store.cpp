#include "ui/app/settings_store.h"

#include "pomvee/identity.h"
#include "ui/kit/qt_text.h"

namespace pomvee::ui {
namespace {

constexpr const char* kApplication = "pomvee";

QString keyOf(const std::string& key) {
    return QString::fromStdString(key);
}

}  // namespace

SettingsStore::SettingsStore()
    // QSettings reports an access error when the organization is empty,
    // although it writes; naming both keeps its status meaningful.
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            qs(identity::kAppIdentifier), kApplication)) {}

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

bool SettingsStore::available() const {
    return settings_->status() != QSettings::FormatError;
}

std::optional<std::string> SettingsStore::get(const std::string& key) const {
    const QVariant value = settings_->value(keyOf(key));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

bool SettingsStore::set(const std::string& key, const std::string& value) {
    const QString name = keyOf(key);
    const QString text = QString::fromStdString(value);
    // A value the file already holds is not written again: every write locks,
    // rewrites and flushes the file, and the program sets its preferences at
    // each start. Not after a refused write, whose value is only in memory.
    if (settings_->status() == QSettings::NoError && settings_->contains(name) &&
        settings_->value(name).toString() == text) {
        return true;
    }
    settings_->setValue(name, text);
    settings_->sync();  // a refused write shows up only when it reaches the disk
    return settings_->status() == QSettings::NoError && settings_->isWritable();
}

void SettingsStore::remove(const std::string& key) {
    settings_->remove(keyOf(key));
    settings_->sync();
}

}  // namespace pomvee::ui
