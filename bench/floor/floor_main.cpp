// pomvee-floor: the least a Qt program can do to show what an idle pomvee
// shows, as the yardstick for the measuring script next to it. A frameless,
// translucent 340 x 450 window that hides when closed, a tray icon with a
// four-item menu, and a 184 x 136 area repainted twelve times a second while
// the window is shown. Everything else of pomvee is left out.
// With --text it also writes one line in the system's face above the area,
// to tell what drawing any text at all costs (the fonts, their shaping and
// rasterising); the yardstick itself draws none.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The moments of the start, written as pomvee writes its own (bench/start_breakdown.sh):
// "<name> <ns since the epoch> <CPU ns>" to the file POMVEE_START_TRACE names. Kept here
// rather than linked from pomvee's libraries, so the floor stays the least a
// Qt program is.
void mark(const char* name) {
    static std::FILE* const file = [] {
        const char* path = std::getenv("POMVEE_START_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!file) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    long long cpu = -1;  // the process's CPU time, where the system gives it so
#ifdef CLOCK_PROCESS_CPUTIME_ID
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0) {
        cpu = t.tv_sec * 1'000'000'000LL + t.tv_nsec;
    }
#endif
    std::fprintf(
        file, "%s %lld %lld\n", name,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        cpu);
    std::fflush(file);
}

// Where pomvee's pet screen lies in its window, and how often it is drawn.
constexpr QRect kArea{78, 129, 184, 136};
constexpr int kFrameMs = 1000 / 12;

class FloorWindow final : public QWidget {
  public:
    explicit FloorWindow(bool withText)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
          withText_(withText) {
        setWindowTitle(QStringLiteral("Pomvee Floor"));
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(340, 450);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            update(kArea);
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!painted_) {
            painted_ = true;
            mark("first paint");
        }
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0x8a, 0x5c));
        p.drawRoundedRect(QRect(15, 23, 310, 403), 150, 190);
        // A block that steps along the area, one cell a frame, over a plain screen.
        p.fillRect(kArea, QColor(0xb9, 0xc8, 0x9a));
        const int cell = 8;
        const int x = (frame_ % (kArea.width() / cell)) * cell;
        p.fillRect(kArea.x() + x, kArea.y() + kArea.height() / 2, cell, cell,
                   QColor(0x24, 0x33, 0x1c));
        if (withText_) {
            p.setPen(Qt::white);
            p.drawText(QRect(kArea.x(), 70, kArea.width(), 30), Qt::AlignCenter,
                       QStringLiteral("Gauge | BABY SPROUT"));
        }
    }
    void showEvent(QShowEvent*) override { timer_.start(kFrameMs); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        hide();
    }

  private:
    bool withText_;
    QTimer timer_;
    int frame_ = 0;
    bool painted_ = false;
};

QIcon trayIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xe8, 0x8a, 0x5c));
    p.drawEllipse(QRect(4, 1, 24, 30));
    return QIcon(pixmap);
}

}  // namespace

int main(int argc, char** argv) {
    mark("main");
    QApplication app(argc, argv);
    mark("application");
    app.setQuitOnLastWindowClosed(false);
    FloorWindow window(app.arguments().contains(QStringLiteral("--text")));
    const QIcon icon = trayIcon();
    window.setWindowIcon(icon);
    mark("window and icon");

    QMenu menu;
    QObject::connect(menu.addAction(QStringLiteral("Show")), &QAction::triggered, &window,
                     &QWidget::show);
    QObject::connect(menu.addAction(QStringLiteral("Hide")), &QAction::triggered, &window,
                     &QWidget::hide);
    menu.addAction(QStringLiteral("Reset Pet"));
    QObject::connect(menu.addAction(QStringLiteral("Quit")), &QAction::triggered, &app,
                     &QApplication::quit);
    QSystemTrayIcon tray(icon);
    tray.setToolTip(QStringLiteral("Pomvee Floor"));
    tray.setContextMenu(&menu);
    tray.show();
    mark("tray");

    window.show();
    mark("started");
    return app.exec();
}
