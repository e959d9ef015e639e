#include "desktop/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "desktop/input_shape.h"
#include "ui/device/device_view.h"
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
    auto* device = qobject_cast<ui::DeviceView*>(content);
    if (!device || !platformTakesInputShape()) return;
    inputRegion_ = [device](double dpr) { return device->inputRegion(dpr); };
    connect(device, &ui::DeviceView::inputRegionChanged, this, &MainWindow::updateInputRegion);
    watchNativeWindow();
    updateInputRegion();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange) {
        watchNativeWindow();
        updateInputRegion();
    }
    return QWidget::event(event);
}

// Each time the window is mapped it is given its region again, once it shows:
// a reparenting window manager (openbox) copies the region onto its frame only
// when told of a change after it took the window over, and Qt may make the
// native window anew when it is shown again (on X11, after its stays-on-top
// hint changed) without a word to the widget.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::Expose) {
        if (watched_->isExposed()) {
            updateInputRegion();
        } else {
            shapedWindow_ = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::watchNativeWindow() {
    QWindow* handle = windowHandle();
    if (!inputRegion_ || !handle || handle == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = handle;
    handle->installEventFilter(this);
    // A screen of another scale changes the region's native pixels.
    connect(handle, &QWindow::screenChanged, this, &MainWindow::updateInputRegion);
}

void MainWindow::updateInputRegion() {
    QWindow* handle = windowHandle();
    if (!inputRegion_ || !handle || !handle->handle()) return;  // not made yet: done when it is
    const QRegion region = inputRegion_(handle->devicePixelRatio());
    const WId id = handle->winId();
    if (id == shapedWindow_ && region == shapedRegion_) return;
    if (!applyInputShape(*handle, region)) return;
    // Given before the window shows, it is given again when it does.
    shapedWindow_ = handle->isExposed() ? id : 0;
    shapedRegion_ = region;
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
