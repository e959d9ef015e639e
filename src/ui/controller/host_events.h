#pragma once

// What the host tells the interface unasked.

#include <functional>
#include <string>

namespace pomvee::ui {

// Events the host sends to the interface (`pet-save-reset`).
class HostEvents {
  public:
    virtual ~HostEvents() = default;
    // `subscribed` tells later whether the subscription took effect.
    virtual void listen(const std::string& event, std::function<void()> handler,
                        std::function<void(bool)> subscribed) = 0;
};

class NoHostEvents final : public HostEvents {
  public:
    void listen(const std::string&, std::function<void()>,
                std::function<void(bool)> subscribed) override {
        subscribed(false);
    }
};

inline constexpr const char* kPetSaveResetEvent = "pet-save-reset";

}  // namespace pomvee::ui
