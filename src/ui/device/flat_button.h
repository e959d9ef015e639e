#pragma once

#include <QAbstractButton>

namespace pomvee::ui::device_parts {

// A flat rounded text button of the device's screen and menu.
class FlatButton : public QAbstractButton {
  public:
    FlatButton(QWidget* parent, const QString& text);

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace pomvee::ui::device_parts
