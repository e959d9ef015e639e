#pragma once

#include <QImage>
#include <QWidget>

namespace pomvee::ui::device_parts {

// The lights-off overlay: multiplied onto the screen, transparent to the pointer.
class LightsOverlay : public QWidget {
  public:
    explicit LightsOverlay(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QImage overlay_;
};

}  // namespace pomvee::ui::device_parts
