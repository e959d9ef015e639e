#pragma once

// A key-value store that lives in memory only: for tools that must not touch
// the disk, benchmarks and tests.

#include <map>
#include <optional>
#include <string>

#include "persist/key_value_store.h"

namespace pomvee::persist {

class MemoryStore : public KeyValueStore {
  public:
    std::map<std::string, std::string> values;

    bool available() const override { return true; }
    std::optional<std::string> get(const std::string& key) const override {
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool set(const std::string& key, const std::string& value) override {
        values[key] = value;
        return true;
    }
    void remove(const std::string& key) override { values.erase(key); }
};

}  // namespace pomvee::persist
