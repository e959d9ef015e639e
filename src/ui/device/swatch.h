#pragma once

#include <QAbstractButton>

#include <string_view>

namespace pomvee::ui {
struct ShellColorPreset;
}

namespace pomvee::ui::device_parts {

// One shell colour of the shell menu; the active one wears an outline.
class Swatch : public QAbstractButton {
  public:
    Swatch(QWidget* parent, const ShellColorPreset& preset);
    std::string_view key() const;
    void setActive(bool active);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    const ShellColorPreset& preset_;
    bool active_ = false;
};

}  // namespace pomvee::ui::device_parts
