#include "ui/notify/notification_route.h"

#include <string>
#include <utility>

namespace pomvee::ui {
namespace {

struct Notification {
    std::string title;
    std::string body;
    bool silent = false;
};

}  // namespace

struct NotificationRoute::Shared : std::enable_shared_from_this<Shared> {
    SoundCues& sounds;
    persist::CommandChannel* host;
    LocalNotifications& fallback;

    Shared(SoundCues& s, persist::CommandChannel* h, LocalNotifications& f)
        : sounds(s), host(h), fallback(f) {}

    void sendThroughHost(Notification note) {
        const nlohmann::json args{{persist::commands::kTitleArg, note.title},
                                  {persist::commands::kBodyArg, note.body},
                                  {persist::commands::kSilentArg, note.silent}};
        host->invoke(
            std::string(persist::commands::kSendAttentionNotification), args,
            [weak = weak_from_this(), note = std::move(note)](persist::CommandReply reply) {
                if (reply.ok) return;
                if (auto self = weak.lock()) self->showLocally(note);
            });
    }

    void showLocally(const Notification& note) {
        switch (fallback.permission()) {
            case NotificationPermission::Granted:
                fallback.show(note.title, note.body, note.silent);
                return;
            case NotificationPermission::Denied:
                return;
            case NotificationPermission::Undecided:
                break;
        }
        fallback.requestPermission([weak = weak_from_this(), note](NotificationPermission answer) {
            if (answer != NotificationPermission::Granted) return;
            if (auto self = weak.lock()) self->fallback.show(note.title, note.body, note.silent);
        });
    }
};

NotificationRoute::NotificationRoute(SoundCues& sounds, persist::CommandChannel* host,
                                     LocalNotifications& fallback)
    : shared_(std::make_shared<Shared>(sounds, host, fallback)) {}

NotificationRoute::~NotificationRoute() = default;

void NotificationRoute::deliverAttentionNotification(const AttentionDecision& decision) {
    if (decision.shouldBeep) shared_->sounds.playAttentionBeep();
    if (!decision.shouldNotify) return;
    // With the sound off the notification must stay quiet as well.
    Notification note{decision.title, decision.body, !decision.shouldBeep};
    if (shared_->host)
        shared_->sendThroughHost(std::move(note));
    else
        shared_->showLocally(note);
}

}  // namespace pomvee::ui
