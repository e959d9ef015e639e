#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;

namespace pomvee::ui {
class TextBox;
}

namespace pomvee::ui::device_parts {

class FlatButton;

// The name entry of a fresh egg: caption, text box and Start.
class NameEntry : public QWidget {
  public:
    NameEntry(QWidget* parent, std::function<void(const QString&)> onStart);
    QLineEdit* edit() const { return edit_; }
    QAbstractButton* start() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void layoutParts();

    TextBox* caption_ = nullptr;
    QLineEdit* edit_ = nullptr;
    FlatButton* start_ = nullptr;
    QRect fieldBox_;
};

}  // namespace pomvee::ui::device_parts
