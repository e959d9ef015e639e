#include "ui/pages/memorial_pages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/app/qt_text.h"
#include "ui/device/device_painter.h"
#include "ui/device/device_style.h"
#include "ui/pages/death_summary.h"
#include "ui/pages/status_format.h"

namespace pomvee::ui {

namespace {

const QColor kInk = style::color(style::kInk);
// The device announces widgets of this name as status messages.
constexpr const char* kStatusTextName = "pomvee-status-text";
constexpr QRect kReportArea{10, 9, 200, 135};  // interior coordinates
constexpr int kFarewellTop = 8;
constexpr int kFarewellSide = 10;

QColor faded(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}
double lineHeight(const QFont& font) {
    return std::ceil(QFontMetricsF(font).height());
}
double textWidth(const QFont& font, const QString& text) {
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

QFont farewellFont() {
    return style::font(style::kFarewell);
}
QFont titleFont() {
    return style::font(style::kReportTitle);
}
QFont noteFont() {
    return style::font(style::kReportNote);
}
QFont factLabelFont() {
    return style::font(style::kReportLabel);
}
QFont factValueFont() {
    return style::font(style::kReportValue);
}

// One fact of a report: label at the left, value at the right, never narrowed.
class FactBox : public QWidget {
  public:
    FactBox(QWidget* parent, CareFact fact) : QWidget(parent), fact_(std::move(fact)) {
        setAccessibleName(qs(fact_.label + ": " + fact_.value));
    }
    static int boxHeight() {
        return static_cast<int>(
                   std::max(lineHeight(factLabelFont()), lineHeight(factValueFont()))) +
               2 * 2 + 2 * 1;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RoundBox box{QRectF(rect()), 4, 4};
        p.fillPath(box.path(), style::color(style::kGlass, 0x9e));
        paintInnerRing(p, box, 1, style::color(style::kBoxInk, 0x5c));
        const QRectF inner = QRectF(rect()).adjusted(1 + 4, 1 + 2, -1 - 4, -1 - 2);
        const QString value = qs(fact_.value);
        const double valueWidth = std::min(textWidth(factValueFont(), value), inner.width());
        p.setFont(factValueFont());
        drawPlainText(p,
                      QRectF(inner.right() - valueWidth, inner.top(), valueWidth, inner.height()),
                      Qt::AlignRight | Qt::AlignVCenter, value, kInk);
        const double labelWidth = std::max(0.0, inner.width() - valueWidth - 4);
        p.setFont(factLabelFont());
        drawPlainText(p, QRectF(inner.left(), inner.top(), labelWidth, inner.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      elided(factLabelFont(), qs(fact_.label), labelWidth), kInk);
    }

  private:
    CareFact fact_;
};

}  // namespace

namespace memorial_parts {

// The farewell box over the dead pet.
class Farewell : public QWidget {
  public:
    explicit Farewell(QWidget* parent) : QWidget(parent) {
        const int height = static_cast<int>(2 * lineHeight(farewellFont()) + 2 + 2 * 4 + 2 * 2);
        setGeometry(kFarewellSide, kFarewellTop,
                    device_geometry::kInterior.width() - 2 * kFarewellSide, height);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setTexts(const QString& name, const QString& cause) {
        greeting_ = QStringLiteral("Goodbye, ") + name;
        cause_ = QStringLiteral("Cause: ") + cause;
        setAccessibleName(greeting_ + QStringLiteral(". ") + cause_ + QStringLiteral(". ") +
                          hint());
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The shadow falls 2 px below, so the box leaves that room at its foot.
        const RoundBox box{QRectF(0, 0, width(), height() - 2), 6, 6};
        paintOuterShadow(p, box, QPointF(0, 2), 0, style::color(style::kInk, 0x1f));
        p.fillPath(box.path(), style::color(style::kGlass, 0xd1));
        paintInnerRing(p, box, 2, style::color(style::kBoxInk, 0x7a));
        const QFont font = farewellFont();
        p.setFont(font);
        const QRectF inner = box.rect.adjusted(2 + 7, 2 + 4, -2 - 7, -2 - 4);
        const double line = lineHeight(font);
        const double causeWidth = std::min(textWidth(font, cause_), inner.width());
        const double greetingWidth = std::max(0.0, inner.width() - causeWidth - 8);
        drawPlainText(p, QRectF(inner.left(), inner.top(), greetingWidth, line),
                      Qt::AlignLeft | Qt::AlignVCenter, elided(font, greeting_, greetingWidth),
                      kInk);
        drawPlainText(p, QRectF(inner.right() - causeWidth, inner.top(), causeWidth, line),
                      Qt::AlignRight | Qt::AlignVCenter, elided(font, cause_, causeWidth), kInk);
        drawPlainText(p, QRectF(inner.left(), inner.top() + line + 2, inner.width(), line),
                      Qt::AlignLeft | Qt::AlignVCenter, elided(font, hint(), inner.width()),
                      faded(kInk, 0.7));
    }

  private:
    static QString hint() { return QStringLiteral("Press B for care report"); }
    QString greeting_;
    QString cause_;
};

// A titled report of facts in two columns, filled row by row.
class Report : public QWidget {
  public:
    explicit Report(QWidget* parent) : QWidget(parent) {
        setGeometry(kReportArea);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setReport(const QString& title, const QString& note, const std::vector<CareFact>& facts) {
        title_ = title;
        note_ = note;
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            delete child;
        }
        constexpr double kColumnGap = 5;
        constexpr int kRowGap = 3;
        const double column = (width() - kColumnGap) / 2;
        const int height = FactBox::boxHeight();
        const int top = headerHeight() + 5;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            auto* box = new FactBox(this, facts[i]);
            const double x = (i % 2) * (column + kColumnGap);
            const int y = top + static_cast<int>(i / 2) * (height + kRowGap);
            box->setGeometry(QRectF(x, y, column, height).toRect());
            box->show();
        }
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF title(titleFont());
        const QFontMetricsF note(noteFont());
        const double baseline = std::max(title.ascent(), note.ascent());
        const double noteRoom = std::max(0.0, width() - textWidth(titleFont(), title_) - 6);
        const double noteWidth = std::min(textWidth(noteFont(), note_), noteRoom);
        p.setFont(titleFont());
        p.setPen(kInk);
        p.drawText(QPointF(0, baseline),
                   elided(titleFont(), title_, width() - std::min(noteWidth + 6, 0.5 * width())));
        p.setFont(noteFont());
        p.setPen(faded(kInk, 0.72));
        const QString shownNote = elided(noteFont(), note_, noteWidth + 1);
        p.drawText(QPointF(width() - textWidth(noteFont(), shownNote), baseline), shownNote);
        p.fillRect(QRectF(0, textBottom() + 3, width(), 2), style::color(style::kBoxInk, 0x5c));
    }

  private:
    static double textBottom() {
        const QFontMetricsF title(titleFont());
        const QFontMetricsF note(noteFont());
        return std::ceil(std::max(title.ascent(), note.ascent()) +
                         std::max(title.descent(), note.descent()));
    }
    static int headerHeight() { return static_cast<int>(textBottom()) + 3 + 2; }

    QString title_;
    QString note_;
};

}  // namespace memorial_parts

MemorialPages::MemorialPages(QWidget* parent, MonotonicClock stageClock) : QWidget(parent) {
    setGeometry(QRect(QPoint(0, 0), device_geometry::kInterior.size()));
    farewellPage_ = new QWidget(this);
    farewellPage_->setGeometry(rect());
    farewellPage_->setObjectName(QLatin1String(kStatusTextName));
    stage_ = new PetStage(farewellPage_, std::move(stageClock));
    stage_->setMode(StageMode::Pet);
    stage_->move(0, 0);
    farewell_ = new memorial_parts::Farewell(farewellPage_);
    report_ = new memorial_parts::Report(this);
    farewellPage_->hide();
    report_->hide();
}

void MemorialPages::setContent(const std::optional<sim::Pet>& pet, int pageIndex) {
    const int page = ((pageIndex % 3) + 3) % 3;
    if (pet == pet_ && page == page_) return;
    pet_ = pet;
    page_ = page;
    if (!pet) {
        farewellPage_->hide();
        report_->hide();
        stage_->setPet(std::nullopt);
        return;
    }
    const DeathSummary summary = summarizeDeath(*pet);
    const QString cause = qs(causeText(summary.cause));
    const QString name = qs(pet->name);
    stage_->setPet(pet);
    stage_->setReaction(Reaction::None, 0);
    farewell_->setTexts(name, cause);
    farewellPage_->setAccessibleName(name + QStringLiteral(" died. Cause of death: ") + cause);
    if (page == 1) {
        report_->setReport(QStringLiteral("Why: ") + cause, QStringLiteral("Recorded at death"),
                           summary.causeFacts);
        report_->setAccessibleName(QStringLiteral("Cause report: ") + cause);
    } else if (page == 2) {
        report_->setReport(QStringLiteral("Care log"), qs(summary.careRating), summary.careFacts);
        report_->setAccessibleName(QStringLiteral("Lifetime care log"));
    }
    farewellPage_->setVisible(page == 0);
    report_->setVisible(page != 0);
}

}  // namespace pomvee::ui
