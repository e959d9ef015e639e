#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWindow>

#include "desktop/app_icon.h"
#include "desktop/main_window.h"
#include "desktop/tray.h"
#include "qt_app_test.h"

namespace pomvee::desktop {
namespace {

using DesktopTest = QtAppTest;

TEST_F(DesktopTest, TheWindowIsAFixedFramelessTransparentCompanion) {
    MainWindow window;
    EXPECT_EQ(window.size(), QSize(340, 450));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());  // no resizing by the edges
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::Tool));  // keeps its taskbar button
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.windowTitle(), "Pomvee");
}

TEST_F(DesktopTest, ACloseRequestHidesTheWindowAndShowBringsItBackWhereItWas) {
    MainWindow window;
    auto* content = new QLabel("content");
    window.setContent(content);
    window.showMainWindow();
    window.move(40, 50);
    const QPoint where = window.pos();
    EXPECT_TRUE(window.isVisible());
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(content->parentWidget(), &window);  // nothing was destroyed
    window.showMainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), where);
}

TEST_F(DesktopTest, AlwaysOnTopIsAppliedToTheNativeWindowInPlace) {
    MainWindow window;
    window.showMainWindow();
    HostWindowShell shell(window);
    bool answered = false;
    shell.applyAlwaysOnTop(true, [&](bool ok) { answered = ok; });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    shell.applyAlwaysOnTop(false, [](bool) {});
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DesktopTest, WithoutASystemTrayTheTrayCannotBeBuilt) {
    // The offscreen platform has no tray, like a desktop without a tray host.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    std::string error;
    EXPECT_EQ(Tray::create(appIcon(), {}, &error), nullptr);
    EXPECT_EQ(error, "no system tray is available");
}

TEST_F(DesktopTest, TheIconComesInEverySizeItIsShownAt) {
    const QIcon icon = appIcon();
    // The window system is offered the small sizes; any size can still be asked for.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(64, 64)));
    EXPECT_FALSE(icon.availableSizes().contains(QSize(256, 256)));
    QImage painted(40, 20, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter p(&painted);
        icon.paint(&p, painted.rect());
    }
    EXPECT_EQ(qAlpha(painted.pixel(20, 10)), 255) << "drawn square in the middle";
    EXPECT_EQ(qAlpha(painted.pixel(5, 10)), 0) << "nothing beside the square";
    for (int size : kAppIconSizes) {
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
        const QImage image = drawAppIcon(size);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparent corner at " << size;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << "opaque body at " << size;
    }
}

}  // namespace
}  // namespace pomvee::desktop
