#pragma once

// A key-value store whose writes wait until release(), then go to the store
// beneath in the order they were made; from then on writes go straight
// through. The program's start writes its preferences back, which on a first
// start creates the settings file: held, that happens after the first frame.
// Reads see the held values meanwhile.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persist/key_value_store.h"

namespace pomvee::persist {

class HeldStore final : public KeyValueStore {
  public:
    explicit HeldStore(KeyValueStore& store) : store_(store) {}
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;
    // What is still held is written on the way out.
    ~HeldStore() override { release(); }

    void release();

    bool available() const override { return store_.available(); }
    std::optional<std::string> get(const std::string& key) const override;
    // While held, true whenever the store beneath is available: a write it
    // refuses later is not reported.
    bool set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;

  private:
    KeyValueStore& store_;
    bool released_ = false;
    // In the order made; an empty value is a removal.
    std::vector<std::pair<std::string, std::optional<std::string>>> held_;
};

}  // namespace pomvee::persist
