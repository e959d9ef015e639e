#include "ui/app/interface_wiring.h"

#include "ui/app/controller_actions.h"
#include "ui/controller/app_controller.h"
#include "ui/device/permission_prompt.h"
#include "ui/notify/attention_hold.h"
#include "ui/notify/freedesktop_notifications.h"
#include "ui/notify/local_notifications.h"
#include "ui/notify/notification_route.h"
#include "ui/sound/cue_player.h"

namespace pomvee::ui {

InterfaceWiring::InterfaceWiring(InterfaceServices services)
    : sounds_(createAudioSoundCues()),
      prompt_(std::make_unique<LatePermissionPrompt>()),
      notificationService_(createSessionNotificationService()),
      notifications_(std::make_unique<PermittedNotifications>(services.preferences, *prompt_,
                                                              *notificationService_)),
      delivery_(std::make_unique<NotificationRoute>(*sounds_, services.host, *notifications_)),
      quietDelivery_(services.busy
                         ? std::make_unique<QuietWhileBusyDelivery>(*delivery_, *services.busy)
                         : nullptr),
      tickTimer_(std::make_unique<QtRepeatingTimer>()),
      controller_(std::make_unique<AppController>(ControllerServices{
          .storage = services.storage,
          .preferences = services.preferences,
          .window = services.window,
          .events = services.events,
          .sounds = *sounds_,
          .attention = quietDelivery_ ? *quietDelivery_ : *delivery_,
          .tickTimer = *tickTimer_,
      })) {
    device_ = createControlledDevice(*controller_).release();
    // The card lives on the device, which deletes it with itself.
    prompt_->setMaker([device = device_]() -> PermissionPrompt* {
        return device ? new DevicePermissionPrompt(*device) : nullptr;
    });
}

QWidget* InterfaceWiring::device() const {
    return device_;
}

InterfaceWiring::~InterfaceWiring() {
    delete device_.data();
}

}  // namespace pomvee::ui
