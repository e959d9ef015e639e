#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace pomvee::ui {
struct RoundBox;
}

namespace pomvee::ui::device_parts {

// One menu icon: 24 x 22 inside a 3 px margin that holds the ring and the focus outline.
class IconButton : public QAbstractButton {
  public:
    static constexpr int kMargin = 3;
    IconButton(QWidget* parent, int index);
    int index() const { return index_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

  protected:
    void nextCheckState() override {}
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent*) override;

  private:
    void paintFace(QPainter& p) const;
    RoundBox box() const;
    int index_;
    bool selected_ = false;
};

// A row of menu icons; a click selects its item.
class IconRow : public QWidget {
  public:
    IconRow(QWidget* parent, const QRect& box, int first, int count, const QString& name,
            std::function<void(int)> onSelect);
    void setSelected(int index);
    const std::vector<IconButton*>& icons() const { return icons_; }

  private:
    std::vector<IconButton*> icons_;
};

}  // namespace pomvee::ui::device_parts
