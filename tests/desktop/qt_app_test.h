#pragma once

// A test fixture with the one QApplication the desktop host's tests share.

#include <gtest/gtest.h>

#include <QApplication>

namespace pomvee::desktop {

class QtAppTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) app_ = new QApplication(argc_, argv_);
    }

  private:
    static inline int argc_ = 1;
    static inline char name_[] = "pomvee_desktop_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline QApplication* app_ = nullptr;
};

}  // namespace pomvee::desktop
