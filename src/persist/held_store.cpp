#include "persist/held_store.h"

#include <algorithm>

namespace pomvee::persist {

void HeldStore::release() {
    if (released_) return;
    released_ = true;
    for (const auto& [key, value] : held_) {
        if (value) {
            (void)store_.set(key, *value);
        } else {
            store_.remove(key);
        }
    }
    held_.clear();
}

std::optional<std::string> HeldStore::get(const std::string& key) const {
    // The latest write held for the key, if any.
    const auto held = std::find_if(held_.rbegin(), held_.rend(),
                                   [&key](const auto& write) { return write.first == key; });
    if (held != held_.rend()) return held->second;
    return store_.get(key);
}

bool HeldStore::set(const std::string& key, const std::string& value) {
    if (released_) return store_.set(key, value);
    if (!store_.available()) return false;
    held_.emplace_back(key, value);
    return true;
}

void HeldStore::remove(const std::string& key) {
    if (released_) {
        store_.remove(key);
        return;
    }
    held_.emplace_back(key, std::nullopt);
}

}  // namespace pomvee::persist
