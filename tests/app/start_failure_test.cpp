#include "app/start_failure.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace pomvee::app {
namespace {

class StartFailureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "pomvee_app_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
};

TEST_F(StartFailureTest, TheDialogSaysWhatFailedAndNamesTheProgramThatNeedsNoTray) {
    const auto box = startFailureDialog("no system tray is available", true);
    EXPECT_EQ(box->text(), QStringLiteral("failed to run pomvee: no system tray is available"));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("pomvee-standalone")))
        << box->informativeText().toStdString();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Pomvee"));

    const auto other = startFailureDialog("the display went away", false);
    EXPECT_EQ(other->text(), QStringLiteral("failed to run pomvee: the display went away"));
    EXPECT_TRUE(other->informativeText().isEmpty());
}

TEST_F(StartFailureTest, EnterOrEscapeClosesTheDialog) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        const auto box = startFailureDialog("no system tray is available", true);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), key);
        EXPECT_TRUE(box->isHidden());
        ASSERT_NE(box->clickedButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->clickedButton()), QMessageBox::Close);
    }
}

}  // namespace
}  // namespace pomvee::app
