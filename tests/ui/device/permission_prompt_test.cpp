#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "qt_app_environment.h"
#include "ui/app/controller_actions.h"
#include "ui/controller/app_controller.h"
#include "ui/device/device_view.h"
#include "ui/device/permission_prompt.h"

namespace pomvee::ui {
namespace {

// A count of what is shown.
struct Quiet final : NotificationService {
    int shown = 0;
    void notify(const std::string&, const std::string&, bool) override { ++shown; }
};

class PermissionPromptTest : public ::testing::Test {
  protected:
    persist::MemoryStore store;
    persist::LocalStoreStorage storage{store};
    Quiet quiet;
    AppController controller{ControllerServices{
        .storage = storage, .preferences = store, .clock = [] { return 1'700'000'000'000; }}};
    std::unique_ptr<DeviceView> device = createControlledDevice(controller);
    DevicePermissionPrompt prompt{*device};

    QPushButton* button(const char* text) {
        for (auto* b : prompt.findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }
};

TEST_F(PermissionPromptTest, AsksOnTheDeviceAndAnswersWithTheChoice) {
    controller.start();
    device->show();
    std::vector<NotificationPermission> answers;
    prompt.ask([&](NotificationPermission p) { answers.push_back(p); });
    EXPECT_TRUE(prompt.isVisible());
    QTest::mouseClick(button("Allow"), Qt::LeftButton);
    EXPECT_FALSE(prompt.isVisible());
    prompt.ask([&](NotificationPermission p) { answers.push_back(p); });
    QTest::mouseClick(button("Deny"), Qt::LeftButton);
    EXPECT_EQ(answers,
              (std::vector{NotificationPermission::Granted, NotificationPermission::Denied}));
}

TEST_F(PermissionPromptTest, TheAnswerIsKeptSoTheUserIsAskedOnce) {
    controller.start();
    device->show();
    LatePermissionPrompt late;
    PermittedNotifications notifications(store, late, quiet);
    NotificationPermission got = NotificationPermission::Undecided;
    notifications.requestPermission([&](NotificationPermission p) { got = p; });
    EXPECT_EQ(got, NotificationPermission::Undecided);  // no device yet: still open
    int made = 0;
    late.setMaker([&]() -> PermissionPrompt* {
        ++made;
        return &prompt;
    });
    EXPECT_EQ(made, 0);  // the card is made when the question is asked, not before
    notifications.requestPermission([&](NotificationPermission p) { got = p; });
    ASSERT_TRUE(prompt.isVisible());
    QTest::mouseClick(button("Allow"), Qt::LeftButton);
    EXPECT_EQ(got, NotificationPermission::Granted);
    EXPECT_EQ(store.get(std::string(kNotificationPermissionKey)), "granted");
    EXPECT_EQ(notifications.permission(), NotificationPermission::Granted);
    late.ask([](NotificationPermission) {});
    EXPECT_EQ(made, 1);  // and only once
}

}  // namespace
}  // namespace pomvee::ui
