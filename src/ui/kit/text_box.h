#pragma once

// A box with one line (or a wrapped block) of plain text, drawn with the
// device's look; it never interprets markup. Assistive tools read it as static
// text named by its text, as they read a label. Shared by the device, the game
// and the pages.

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace pomvee::ui {

class TextBox : public QWidget {
  public:
    struct Look {
        QFont font;
        QColor color{0x20, 0x15, 0x0f};  // the device's default text colour
        int align = Qt::AlignCenter;
        bool wrap = false;             // else one line, cut with an ellipsis
        std::optional<QColor> shadow;  // the text again, 1 px below
        QColor background = Qt::transparent;
        QColor border = Qt::transparent;
        double borderWidth = 0;
        std::optional<QColor> innerHighlight;  // 1 px inside the border, at the top
        double radius = 0;
        QMarginsF padding;
        double lineHeight = 0;       // 0: the font's own
        std::optional<QColor> ring;  // a 2 px ring outside the box
        int outside = 0;             // room kept around the box for the ring

        bool operator==(const Look&) const = default;
    };

    // Bare text, and text in a bordered, rounded box.
    static Look text(QFont font, QColor color, int align = Qt::AlignCenter,
                     std::optional<QColor> shadow = std::nullopt);
    static Look boxed(QFont font, QColor color, QColor background, QColor border,
                      QMarginsF padding);

    TextBox(QWidget* parent, Look look);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The text as drawn: one line is cut with an ellipsis where it does not fit.
    QString shownText() const;
    void setLook(const Look& look);
    const Look& look() const { return look_; }

    double lineHeight() const;
    double textWidth() const;
    // Spacing and border on both sides of one axis.
    double chromeWidth() const;
    double chromeHeight() const;
    // One line of text plus spacing and border.
    int lineBoxHeight() const;
    // Places the box itself (without the room for its ring).
    void setBox(const QRect& box);
    QRect box() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void paintBox(QPainter& p) const;
    QRectF textRect() const;

    Look look_;
    QString text_;
    // The box as last drawn: boxes that lie over the animated pet screen are
    // repainted with every frame, and copying them is far cheaper than
    // drawing text and rounded paths again.
    QPixmap drawn_;
};

}  // namespace pomvee::ui
