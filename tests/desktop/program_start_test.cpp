#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <memory>

#include "desktop/main_window.h"
#include "desktop/program_start.h"
#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "qt_app_test.h"
#include "ui/controller/app_controller.h"

namespace pomvee::desktop {
namespace {

using ProgramStartTest = QtAppTest;

// Both programs start this way: the window shows, in front or in the
// background, then the interface starts and loads the pet; nothing is saved
// on the way. (Whether the window takes the keyboard is the window system's
// to show: the offscreen platform activates every window it shows.)
TEST_F(ProgramStartTest, TheWindowShowsAndThenTheInterfaceStarts) {
    struct Case {
        const char* what;
        InstanceRequest request;
    };
    const Case cases[] = {{"a plain start", InstanceRequest::Show},
                          {"a start at sign-in", InstanceRequest::ShowInBackground}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        persist::MemoryStore store;
        persist::LocalStoreStorage storage(store);
        ui::AppController controller(
            {.storage = storage, .preferences = store, .clock = [] { return 1'700'000'000'000; }});
        MainWindow window;
        window.setContent(new QLabel("content"));
        const auto saves = std::make_shared<int>(0);
        ASSERT_FALSE(controller.state().pet);

        startProgram({.window = window, .controller = controller, .saveNow = [saves] { ++*saves; }},
                     c.request, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(controller.state().pet);  // the memory store answers the load at once
        EXPECT_EQ(*saves, 0);
        // A later showing from the tray takes the keyboard as usual.
        EXPECT_FALSE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    }
}

}  // namespace
}  // namespace pomvee::desktop
