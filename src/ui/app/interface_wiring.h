#pragma once

// The interface as both programs build it: sounds, the notification path, the
// controller and the drawn device. The programs differ only in what they hand
// in (where the pet is saved, the window around it, the host's channel).

#include <QPointer>
#include <QWidget>

#include <memory>

#include "persist/command_channel.h"
#include "persist/key_value_store.h"
#include "persist/pet_storage.h"
#include "ui/controller/host_events.h"
#include "ui/controller/window_shell.h"

namespace pomvee::ui {

class AppController;
class AttentionDelivery;
class DeviceView;
class LatePermissionPrompt;
class PermittedNotifications;
class NotificationService;
class SoundCues;
class UserBusy;

struct InterfaceServices {
    persist::PetStorage& storage;
    persist::KeyValueStore& preferences;
    WindowShell& window;
    HostEvents& events;
    persist::CommandChannel* host = nullptr;  // none: notifications are the interface's own
    UserBusy* busy = nullptr;                 // none: the user is never taken to be busy
};

class InterfaceWiring {
  public:
    explicit InterfaceWiring(InterfaceServices services);
    ~InterfaceWiring();
    InterfaceWiring(const InterfaceWiring&) = delete;
    InterfaceWiring& operator=(const InterfaceWiring&) = delete;

    AppController& controller() { return *controller_; }
    // The device, without a parent: the window that shows it takes it over.
    // It is closed before the controller goes, whoever owns it by then.
    QWidget* device() const;

  private:
    std::unique_ptr<SoundCues> sounds_;
    std::unique_ptr<LatePermissionPrompt> prompt_;  // the device that asks is made last
    std::unique_ptr<NotificationService> notificationService_;
    std::unique_ptr<PermittedNotifications> notifications_;
    std::unique_ptr<AttentionDelivery> delivery_;
    std::unique_ptr<AttentionDelivery> quietDelivery_;  // delivery_ behind the busy user's hold
    std::unique_ptr<RepeatingTimer> tickTimer_;
    std::unique_ptr<AppController> controller_;
    QPointer<DeviceView> device_;
};

}  // namespace pomvee::ui
