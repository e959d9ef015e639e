#pragma once

// The in-memory store, told to fail: as a whole (unavailable: it reads
// nothing and keeps nothing) or for single keys (their writes fail).

#include <optional>
#include <set>
#include <string>

#include "persist/memory_store.h"

namespace pomvee::test_support {

class RefusingStore final : public persist::MemoryStore {
  public:
    bool isAvailable = true;
    std::set<std::string> refusedKeys;

    bool available() const override { return isAvailable; }
    std::optional<std::string> get(const std::string& key) const override {
        if (!isAvailable) return std::nullopt;
        return MemoryStore::get(key);
    }
    bool set(const std::string& key, const std::string& value) override {
        if (!isAvailable || refusedKeys.count(key) > 0) return false;
        return MemoryStore::set(key, value);
    }
    void remove(const std::string& key) override {
        if (isAvailable) MemoryStore::remove(key);
    }
};

}  // namespace pomvee::test_support
