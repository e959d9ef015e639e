#pragma once

// The local key-value store that keeps the save when no host is present.

#include <optional>
#include <string>

namespace pomvee::persist {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    // A store that is not available holds nothing and accepts nothing.
    virtual bool available() const = 0;
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    // False when the store refused the value.
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
};

}  // namespace pomvee::persist
