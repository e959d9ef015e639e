#pragma once

#include <QCheckBox>

namespace pomvee::ui::device_parts {

// The tick box and its text, one control.
class TickBox : public QCheckBox {
  public:
    explicit TickBox(QWidget* parent);

  protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent*) override;
};

}  // namespace pomvee::ui::device_parts
