#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "ui/kit/background_job.h"

class QPainter;

namespace pomvee::ui::device_parts {

// The shell: its static layer, and the pointer's drags. A primary
// press on the oval outside the screen, the buttons and an open shell menu
// asks the window to follow the pointer; where the window cannot, the shell
// moves inside its window.
class ShellBody : public QWidget {
  public:
    struct Hooks {
        // Asks the window to follow the pressed pointer; the answer says
        // whether the window system moves it.
        std::function<void(std::function<void(bool hostMoves)>)> startWindowDrag;
        std::function<void()> openMenu;
        // The shell menu, while it is open.
        std::function<const QWidget*()> openMenuWidget;
        // The shell moved inside its window.
        std::function<void()> moved;
    };

    // `restingOrigin` is the shell's place in `device` with no drag.
    ShellBody(QWidget* device, QPoint restingOrigin, Hooks hooks);
    void setShellColor(const std::string& key);

    QPoint dragOffset() const { return dragOffset_; }
    // The top-left corner in the device, drag offset included.
    QPoint origin() const { return restingOrigin_ + dragOffset_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    bool startsDrag(QPoint shellPos) const;
    QString layerKey(double devicePixelRatio) const;
    void paintWholeLayer(QPainter& p, const QString& key, double devicePixelRatio);
    // Starts painting the layer for the present colour in the background,
    // so that the next paint (the program's first frame, above all) only
    // waits for what is left of it.
    void prepareLayer();

    QPoint restingOrigin_;
    Hooks hooks_;
    std::string key_;
    QPoint dragOffset_;
    struct Drag {
        int press = 0;
        Qt::MouseButton button = Qt::NoButton;
        QPointF start;
        QPoint offsetAtStart;
        bool moving = false;
    };
    std::optional<Drag> drag_;
    int pressCount_ = 0;
    struct PendingLayer {
        QString key;
        BackgroundJob<QImage> image;
    };
    std::optional<PendingLayer> pending_;
    struct KeptPart {
        QString key;
        QPixmap pixmap;
    };
    std::optional<KeptPart> underScreen_;
};

}  // namespace pomvee::ui::device_parts
