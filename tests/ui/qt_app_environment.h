#pragma once

// One QApplication (widgets need it) for the whole test program, made before the first test
// and gone after the last: Qt's timers, devices and windows need it, and a
// process may hold only one. Include this header in every test file that
// needs Qt's application object; it registers itself once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <memory>

namespace pomvee::ui {

class QtAppEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Run by hand rather than through CTest, the tests still reach no
        // display and no session bus.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        }
        if (QCoreApplication::instance() == nullptr) {
            app_ = std::make_unique<QApplication>(argc_, argv_);
        }
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "pomvee_ui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace pomvee::ui
