#include "ui/device/focus_ring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace pomvee::ui::device_parts {

namespace {

bool movesFocus(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

// Sees every event before its receiver does. Focus that a key moves arrives
// while that key's press is being delivered; focus from a pointer press
// arrives with the mouse reason, before the press itself is delivered.
class FocusWatch final : public QObject {
  public:
    explicit FocusWatch(QCoreApplication* app) : QObject(app) { app->installEventFilter(this); }

    bool shows(const QWidget* control) const {
        return control && control == keyboardFocus_ && control->hasFocus();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt's event types and focus reasons are open-ended: switched on as
        // numbers, so the build's check for unnamed cases keeps to our own.
        switch (static_cast<int>(event->type())) {
            case QEvent::KeyPress:
                lastKey_ = static_cast<QKeyEvent*>(event)->key();
                break;
            case QEvent::KeyRelease:
                lastKey_.reset();
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
                lastKey_.reset();
                // A press on the control that wears the outline takes it off.
                if (keyboardFocus_ && watched == keyboardFocus_) {
                    QPointer<QWidget> was = keyboardFocus_;
                    keyboardFocus_.clear();
                    was->update();
                }
                break;
            case QEvent::FocusIn:
                if (auto* widget = qobject_cast<QWidget*>(watched)) focusIn(widget, event);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void focusIn(QWidget* widget, QEvent* event) {
        switch (static_cast<int>(static_cast<QFocusEvent*>(event)->reason())) {
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
                return;  // the focus comes back where it was, and so does the outline
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
                // Qt also moves the focus on with these reasons when the focused
                // control is hidden; only a key that moves focus counts.
                keyboardFocus_ = lastKey_ && movesFocus(*lastKey_) ? widget : nullptr;
                return;
            case Qt::ShortcutFocusReason:
                keyboardFocus_ = lastKey_ ? widget : nullptr;
                return;
            default:
                keyboardFocus_.clear();
                return;
        }
    }

    std::optional<int> lastKey_;
    QPointer<QWidget> keyboardFocus_;
};

QPointer<FocusWatch>& watch() {
    static QPointer<FocusWatch> instance;
    return instance;
}

}  // namespace

void watchFocusRings() {
    if (!watch() && QCoreApplication::instance()) {
        watch() = new FocusWatch(QCoreApplication::instance());
    }
}

bool showsFocusRing(const QWidget* control) {
    return watch() && watch()->shows(control);
}

}  // namespace pomvee::ui::device_parts
