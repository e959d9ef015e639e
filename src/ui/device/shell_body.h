#pragma once

#include <QWidget>

#include <string>

namespace pomvee::ui {
class DeviceView;
}

namespace pomvee::ui::device_parts {

// The shell: the cached static layer and the pointer's drags.
class ShellBody : public QWidget {
  public:
    explicit ShellBody(DeviceView& device);
    void setShellColor(const std::string& key);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    DeviceView& device_;
    std::string key_;
};

}  // namespace pomvee::ui::device_parts
