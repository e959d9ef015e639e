/*
 * Gives Qt a factory that picks the accessible interface of a widget. Text boxes, widgets marked
 * as status messages and widgets at or below a marked device root get a DevicePart; for the rest
 * the factory returns null and Qt goes on to its own interfaces. The marks are dynamic properties
 * on the widgets, written by the two mark functions and read back here.
 */
#include "ui/kit/device_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include "ui/kit/text_box.h"

namespace pomvee::ui {

namespace {

constexpr const char* kStatusMessage = "pomveeStatusMessage";
constexpr const char* kDeviceRoot = "pomveeDeviceRoot";

// The walk starts at the widget itself, so the root counts as inside; a widget without the
// property reads as false.
bool insideDevice(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kDeviceRoot).toBool()) return true;
    }
    return false;
}

// A part of the device as assistive tools see it. Qt lists hidden children
// too; here only the children that show are listed.
class DevicePart final : public QAccessibleWidget {
  public:
    explicit DevicePart(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        // Read at each call, so a mark set after this interface was made still counts. It comes
        // before the text check, so a marked text box is a status bar.
        if (widget()->property(kStatusMessage).toBool()) return QAccessible::StatusBar;
        if (const TextBox* box = textBox(); box && !box->text().isEmpty()) {
            return QAccessible::StaticText;
        }
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override {
        // The text in full, also where the box cuts it short.
        if (const TextBox* box = textBox();
            t == QAccessible::Name && box && !box->text().isEmpty()) {
            return box->text();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return static_cast<int>(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shownChildren();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    // Searches the same filtered list as child(), so the two agree: with A, a hidden B and C, C
    // has index 1. An object that is no shown child gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    const TextBox* textBox() const { return dynamic_cast<const TextBox*>(widget()); }

    QList<QWidget*> shownChildren() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(object);
            // isHidden() asks about the child itself, so one that is merely inside an unseen
            // parent stays listed. Windows of their own are not parts of this widget.
            if (w && !w->isWindow() && !w->isHidden()) shown.append(w);
        }
        return shown;
    }
};

QAccessibleInterface* devicePart(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    // Buttons, the tick box and the name field keep Qt's own interfaces.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)) return nullptr;
    if (dynamic_cast<TextBox*>(widget) || widget->property(kStatusMessage).toBool() ||
        insideDevice(widget)) {
        // Qt takes ownership of the interface and deletes it.
        return new DevicePart(widget);
    }
    return nullptr;
}

}  // namespace

void installDeviceAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(devicePart);
        return true;
    }();
    Q_UNUSED(installed);
}

void markAsDeviceRoot(QWidget* device) {
    installDeviceAccessibility();
    device->setProperty(kDeviceRoot, true);
}

void markAsStatusMessage(QWidget* widget) {
    installDeviceAccessibility();
    widget->setProperty(kStatusMessage, true);
}

}  // namespace pomvee::ui
