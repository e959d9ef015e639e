#pragma once

// The interface layer's own notification facility, for when there is no host
// or the host could not show a notification: the user's permission, asked on
// the device and kept in the local store, and the desktop's notification
// service.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "persist/key_value_store.h"

namespace pomvee::ui {

enum class NotificationPermission { Undecided, Granted, Denied };

using PermissionAnswer = std::function<void(NotificationPermission)>;

class LocalNotifications {
  public:
    virtual ~LocalNotifications() = default;
    virtual NotificationPermission permission() const = 0;
    // Asks the user; the answer arrives once, possibly later. Undecided means
    // the question went unanswered and may be asked again.
    virtual void requestPermission(PermissionAnswer done) = 0;
    // Shows one notification when permission is granted; never reports failure.
    virtual void show(const std::string& title, const std::string& body, bool silent) = 0;
};

// The question as the device puts it to the user.
class PermissionPrompt {
  public:
    virtual ~PermissionPrompt() = default;
    virtual void ask(PermissionAnswer answer) = 0;
};

// Stands in until the device can ask: it leaves the question open, so no
// answer is stored and the user is asked once a real prompt exists.
class UnansweredPermissionPrompt final : public PermissionPrompt {
  public:
    void ask(PermissionAnswer answer) override { answer(NotificationPermission::Undecided); }
};

// Stands in for a prompt that exists only later: the notifier is made before
// the device that asks, and the device's card is made when first asked for
// (most runs never ask). Until the maker is set, the question stays open.
class LatePermissionPrompt final : public PermissionPrompt {
  public:
    using Maker = std::function<PermissionPrompt*()>;
    void setMaker(Maker make) { make_ = std::move(make); }
    void ask(PermissionAnswer answer) override {
        if (!target_ && make_) target_ = make_();
        if (target_) return target_->ask(std::move(answer));
        answer(NotificationPermission::Undecided);
    }

  private:
    Maker make_;
    PermissionPrompt* target_ = nullptr;
};

// Hands one notification to the desktop. Failures are dropped.
class NotificationService {
  public:
    virtual ~NotificationService() = default;
    virtual void notify(const std::string& title, const std::string& body, bool silent) = 0;
};

inline constexpr std::string_view kNotificationPermissionKey = "pomvee.notificationPermission";

// Asks at most one question at a time; a request made while one is open waits
// for the same answer. Granted and denied are stored (and remembered for this
// run if the store refuses them); an unanswered question stores nothing.
class PermittedNotifications final : public LocalNotifications {
  public:
    PermittedNotifications(persist::KeyValueStore& store, PermissionPrompt& prompt,
                           NotificationService& service);
    ~PermittedNotifications() override;

    NotificationPermission permission() const override;
    void requestPermission(PermissionAnswer done) override;
    void show(const std::string& title, const std::string& body, bool silent) override;

  private:
    struct Shared;
    // Held by weak reference in prompt answers, which may outlive this object.
    std::shared_ptr<Shared> shared_;
};

}  // namespace pomvee::ui
