#pragma once

// The interface's local key-value store on QSettings: the two preferences, and
// the save itself when the interface runs without a host.

#include <QSettings>
#include <QString>

#include <memory>

#include "persist/key_value_store.h"

namespace pomvee::ui {

class SettingsStore final : public persist::KeyValueStore {
  public:
    // The per-user store of the application (an INI file under the user's
    // configuration folder, or the registry on Windows).
    SettingsStore();
    // An explicit INI file, for tests and tools.
    explicit SettingsStore(const QString& iniPath);

    bool available() const override;
    std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;

  private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace pomvee::ui
