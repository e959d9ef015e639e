#include "ui/app/interface.h"

#include <QDateTime>

#include "ui/app/app_controller.h"
#include "ui/device/device_view.h"
#include "ui/notify/attention_hold.h"
#include "ui/notify/desktop_notifications.h"
#include "ui/notify/notification_delivery.h"
#include "ui/notify/permission_prompt.h"
#include "ui/sound/sound_player.h"

namespace pomvee::ui {

Interface::Interface(InterfaceServices services)
    : sounds_(createAudioSoundCues()),
      prompt_(std::make_unique<LatePermissionPrompt>()),
      notificationService_(createSessionNotificationService()),
      notifications_(std::make_unique<LocalDesktopNotifications>(services.preferences, *prompt_,
                                                                 *notificationService_)),
      delivery_(std::make_unique<NotificationDelivery>(*sounds_, services.host, *notifications_)),
      quietDelivery_(services.busy
                         ? std::make_unique<QuietWhileBusyDelivery>(*delivery_, *services.busy)
                         : nullptr),
      tickTimer_(std::make_unique<QtRepeatingTimer>()),
      controller_(std::make_unique<AppController>(ControllerServices{
          services.storage, services.preferences, services.window, services.events, *sounds_,
          quietDelivery_ ? *quietDelivery_ : *delivery_, *tickTimer_,
          [] { return QDateTime::currentMSecsSinceEpoch(); }})) {
    device_ = new DeviceView(*controller_);
    prompt_->setTarget(new DevicePermissionPrompt(*device_));
}

QWidget* Interface::device() const {
    return device_;
}

Interface::~Interface() {
    delete device_.data();
}

}  // namespace pomvee::ui
