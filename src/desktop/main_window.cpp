#include "desktop/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/kit/device_geometry.h"

namespace pomvee::desktop {

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setWindowTitle(QStringLiteral("Pomvee"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(ui::device_geometry::kWindow);  // fixed: no resizing by the edges
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    centreOnScreen();
}

void MainWindow::setContent(QWidget* content) {
    layout()->addWidget(content);
}

void MainWindow::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void MainWindow::showMainWindow() {
    if (isMinimized()) {
        show();  // shown again, still minimised: no step un-minimises it
        return;
    }
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!hidesOnClose_) return QWidget::closeEvent(event);
    event->ignore();
    hide();
}

void HostWindowShell::startWindowDrag(ui::Answer answer) {
    QWindow* handle = window_.windowHandle();
    answer(handle != nullptr && handle->startSystemMove());
}

void HostWindowShell::applyAlwaysOnTop(bool onTop, ui::Answer answer) {
    // Changing the flag on the native window updates it in place; the widget's
    // own setWindowFlag would re-create the window, hiding it and losing its place.
    if (QWindow* handle = window_.windowHandle()) {
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    } else {
        window_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    }
    answer(true);
}

std::function<void()> HostWindowShell::watchRefreshTriggers(std::function<void()> onRefresh) {
    return ui::watchApplicationRefreshTriggers(std::move(onRefresh));
}

}  // namespace pomvee::desktop
