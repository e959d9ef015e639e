#include "ui/notify/local_notifications.h"

#include <optional>
#include <utility>
#include <vector>

namespace pomvee::ui {
namespace {

constexpr std::string_view kGrantedWord = "granted";
constexpr std::string_view kDeniedWord = "denied";

std::optional<NotificationPermission> permissionFromWord(const std::optional<std::string>& word) {
    if (word == kGrantedWord) return NotificationPermission::Granted;
    if (word == kDeniedWord) return NotificationPermission::Denied;
    return std::nullopt;
}

}  // namespace

struct PermittedNotifications::Shared {
    persist::KeyValueStore& store;
    PermissionPrompt& prompt;
    NotificationService& service;
    std::optional<NotificationPermission> remembered;
    std::vector<PermissionAnswer> waiting;

    void settle(NotificationPermission answer) {
        if (answer != NotificationPermission::Undecided) {
            remembered = answer;
            store.set(std::string(kNotificationPermissionKey),
                      std::string(answer == NotificationPermission::Granted ? kGrantedWord
                                                                            : kDeniedWord));
        }
        for (auto& done : std::exchange(waiting, {})) {
            if (done) done(answer);
        }
    }
};

PermittedNotifications::PermittedNotifications(persist::KeyValueStore& store,
                                               PermissionPrompt& prompt,
                                               NotificationService& service)
    : shared_(std::make_shared<Shared>(Shared{store, prompt, service, std::nullopt, {}})) {}

PermittedNotifications::~PermittedNotifications() = default;

NotificationPermission PermittedNotifications::permission() const {
    if (auto stored =
            permissionFromWord(shared_->store.get(std::string(kNotificationPermissionKey))))
        return *stored;
    return shared_->remembered.value_or(NotificationPermission::Undecided);
}

void PermittedNotifications::requestPermission(PermissionAnswer done) {
    shared_->waiting.push_back(std::move(done));
    if (shared_->waiting.size() > 1) return;  // the open question answers this one too
    std::weak_ptr<Shared> weak = shared_;
    shared_->prompt.ask([weak](NotificationPermission answer) {
        if (auto shared = weak.lock()) shared->settle(answer);
    });
}

void PermittedNotifications::show(const std::string& title, const std::string& body, bool silent) {
    if (permission() != NotificationPermission::Granted) return;
    shared_->service.notify(title, body, silent);
}

}  // namespace pomvee::ui
