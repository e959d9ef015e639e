#pragma once

#include <QRectF>
#include <QWidget>

namespace pomvee::ui::device_parts {

// The name plate's contents: two text columns and the divider between them.
// It lets the pointer through so that a press on the plate moves the device.
class HeaderPlate : public QWidget {
  public:
    explicit HeaderPlate(QWidget* parent);
    void setDivider(const QRectF& bar);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QRectF divider_;
};

}  // namespace pomvee::ui::device_parts
