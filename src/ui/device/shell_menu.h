#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;

namespace pomvee::ui {
class TextBox;
}

namespace pomvee::ui::device_parts {

class Swatch;
class TickBox;

// The shell menu: the shell colours and the always-on-top tick. Any choice,
// or a click beside the controls, closes it.
class ShellMenu : public QWidget {
  public:
    static constexpr int kShadowRoom = 7;
    ShellMenu(QWidget* parent, std::function<void(std::string_view)> onColor,
              std::function<void(bool)> onTop, std::function<void()> onClose);
    void show(const std::string& color, bool onTop);
    QCheckBox* tick() const;
    const std::vector<Swatch*>& swatches() const { return swatches_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    std::function<void()> onClose_;
    TextBox* title_ = nullptr;
    QWidget* swatchRow_ = nullptr;
    std::vector<Swatch*> swatches_;
    TickBox* tick_ = nullptr;
    QRect box_;
};

}  // namespace pomvee::ui::device_parts
