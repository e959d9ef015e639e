#pragma once

#include <QAbstractButton>

namespace pomvee::ui {
struct ButtonFace;
}

namespace pomvee::ui::device_parts {

// A round device button; the face is cached per look and ratio.
class DeviceButtonWidget : public QAbstractButton {
  public:
    explicit DeviceButtonWidget(QWidget* parent);
    void setFace(const ButtonFace& face);

  protected:
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void showPointer();
    bool hovered_ = false;
};

}  // namespace pomvee::ui::device_parts
