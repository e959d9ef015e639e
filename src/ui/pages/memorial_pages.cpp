/*
 * Shows a dead pet on one of three pages inside the device screen. setContent turns the pet into a
 * DeathSummary, hands its strings to the farewell box or the shared report, and then switches
 * visibility between the two. Pages 1 and 2 reuse one Report widget, whose fact boxes are rebuilt
 * on each fill. The widgets are children of their Qt parents, which own them, so the raw pointers
 * kept here are for access.
 */
#include "ui/pages/memorial_pages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ui/kit/device_accessible.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/text_box.h"
#include "ui/pages/death_summary.h"
#include "ui/pages/status_format.h"

namespace pomvee::ui {

namespace {

const QColor kInk = style::color(style::kInk);
constexpr QRect kReportArea{10, 9, 200, 135};  // interior coordinates
constexpr int kFarewellTop = 8;
constexpr int kFarewellSide = 10;

// The colour is a copy, so fading it leaves the shared ink constant as it was.
QColor faded(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}
// Rounded up to whole pixels so that a box of this height does not cut off part of a line.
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
    FactBox(QWidget* parent, CareFact fact) : QWidget(parent) {
        setAccessibleName(qs(fact.label + ": " + fact.value));
        label_ = new TextBox(
            this, TextBox::text(factLabelFont(), kInk, Qt::AlignLeft | Qt::AlignVCenter));
        label_->setText(qs(fact.label));
        value_ = new TextBox(
            this, TextBox::text(factValueFont(), kInk, Qt::AlignRight | Qt::AlignVCenter));
        value_->setText(qs(fact.value));
    }
    // Room for the taller of the two fonts plus 2 px of padding and a 1 px ring above and below,
    // the same insets that resizeEvent takes off. It is static because the report needs the height
    // before it has made a box.
    static int boxHeight() {
        return static_cast<int>(
                   std::max(lineHeight(factLabelFont()), lineHeight(factValueFont()))) +
               2 * 2 + 2 * 1;
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const QRectF inner = QRectF(rect()).adjusted(1 + 4, 1 + 2, -1 - 4, -1 - 2);
        // The value is measured first and the label gets what is left after a 4 px gap. In a box
        // 98 px wide the inner width is 88, so a value of 30 px leaves 54 px for the label. A
        // value wider than the box is held to the inner width, and the label then shrinks to
        // nothing.
        const double valueWidth = std::min(std::ceil(value_->textWidth()), inner.width());
        value_->setGeometry(
            QRectF(inner.right() - valueWidth, inner.top(), valueWidth, inner.height()).toRect());
        const double labelWidth = std::max(0.0, inner.width() - valueWidth - 4);
        label_->setGeometry(QRectF(inner.left(), inner.top(), labelWidth, inner.height()).toRect());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RoundBox box{QRectF(rect()), 4, 4};
        p.fillPath(box.path(), style::color(style::kGlass, 0x9e));
        paintInnerRing(p, box, 1, style::color(style::kBoxInk, 0x5c));
    }

  private:
    TextBox* label_ = nullptr;
    TextBox* value_ = nullptr;
};

}  // namespace

namespace memorial_parts {

// The farewell box over the dead pet; its three texts are boxes of their own.
class Farewell : public QWidget {
  public:
    explicit Farewell(QWidget* parent) : QWidget(parent) {
        const int height = static_cast<int>(2 * lineHeight(farewellFont()) + 2 + 2 * 4 + 2 * 2);
        setGeometry(kFarewellSide, kFarewellTop,
                    device_geometry::kInterior.width() - 2 * kFarewellSide, height);
        // Lets mouse events pass through to the widgets beneath the box.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QFont font = farewellFont();
        greeting_ = new TextBox(this, TextBox::text(font, kInk, Qt::AlignLeft | Qt::AlignVCenter));
        cause_ = new TextBox(this, TextBox::text(font, kInk, Qt::AlignRight | Qt::AlignVCenter));
        hint_ = new TextBox(
            this, TextBox::text(font, faded(kInk, 0.7), Qt::AlignLeft | Qt::AlignVCenter));
        hint_->setText(QStringLiteral("Press B for care report"));
    }
    // Sets the texts and places their boxes in one step. The texts must come first, because the
    // split of the top line depends on the measured width of the cause. The cause keeps its full
    // width where it fits, and the greeting gives way, so a long pet name has less room beside a
    // long cause.
    void setTexts(const QString& name, const QString& cause) {
        greeting_->setText(QStringLiteral("Goodbye, ") + name);
        cause_->setText(QStringLiteral("Cause: ") + cause);
        // The shadow falls 2 px below, so the box leaves that room at its foot.
        const QRectF inner =
            QRectF(0, 0, width(), height() - 2).adjusted(2 + 7, 2 + 4, -2 - 7, -2 - 4);
        const double line = lineHeight(farewellFont());
        const double causeWidth = std::min(std::ceil(cause_->textWidth()), inner.width());
        // The 8 px keep the two texts apart; the limit at zero avoids a negative width when the
        // cause fills the line.
        const double greetingWidth = std::max(0.0, inner.width() - causeWidth - 8);
        greeting_->setGeometry(QRectF(inner.left(), inner.top(), greetingWidth, line).toRect());
        cause_->setGeometry(
            QRectF(inner.right() - causeWidth, inner.top(), causeWidth, line).toRect());
        hint_->setGeometry(
            QRectF(inner.left(), inner.top() + line + 2, inner.width(), line).toRect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Two pixels shorter than the widget, as in setTexts, so that the shadow drawn 2 px lower
        // is not clipped. Shadow, fill and ring are painted in that order, each over the one
        // before.
        const RoundBox box{QRectF(0, 0, width(), height() - 2), 6, 6};
        paintOuterShadow(p, box, QPointF(0, 2), 0, style::color(style::kInk, 0x1f));
        p.fillPath(box.path(), style::color(style::kGlass, 0xd1));
        paintInnerRing(p, box, 2, style::color(style::kBoxInk, 0x7a));
    }

  private:
    TextBox* greeting_ = nullptr;
    TextBox* cause_ = nullptr;
    TextBox* hint_ = nullptr;
};

// A titled report of facts in two columns, filled row by row.
class Report : public QWidget {
  public:
    explicit Report(QWidget* parent) : QWidget(parent) {
        setGeometry(kReportArea);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Top alignment matters for both header texts: layoutHeader lines up their baselines
        // through the top padding alone.
        title_ = new TextBox(this, TextBox::text(titleFont(), kInk, Qt::AlignLeft | Qt::AlignTop));
        note_ = new TextBox(
            this, TextBox::text(noteFont(), faded(kInk, 0.72), Qt::AlignRight | Qt::AlignTop));
    }
    void setReport(const QString& title, const QString& note, const std::vector<CareFact>& facts) {
        title_->setText(title);
        note_->setText(note);
        // Must follow both setText calls, since it measures the texts it finds in the boxes.
        layoutHeader();
        // Deleting a child also takes it off its parent's list, so Qt will not delete it again.
        // The vector is cleared at once to leave no dangling pointers.
        for (FactBox* box : facts_) delete box;
        facts_.clear();
        constexpr double kColumnGap = 5;
        constexpr int kRowGap = 3;
        // Two columns share the width: (200 - 5) / 2 gives 97.5 px, and toRect below rounds the
        // boxes to whole pixels.
        const double column = (width() - kColumnGap) / 2;
        const int height = FactBox::boxHeight();
        const int top = headerHeight() + 5;
        for (std::size_t i = 0; i < facts.size(); ++i) {
            auto* box = new FactBox(this, facts[i]);
            // The remainder picks the column and the quotient the row: fact 5 goes to the right
            // column of the third row, at x = 102.5.
            const double x = (i % 2) * (column + kColumnGap);
            const int y = top + static_cast<int>(i / 2) * (height + kRowGap);
            box->setGeometry(QRectF(x, y, column, height).toRect());
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            box->show();
            facts_.push_back(box);
        }
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, textBottom() + 3, width(), 2), style::color(style::kBoxInk, 0x5c));
    }

  private:
    // The title at the left and the note at the right share their baseline
    // and keep at least 6 px apart.
    void layoutHeader() {
        const QFontMetricsF title(titleFont());
        const QFontMetricsF note(noteFont());
        // The larger ascent sets the common baseline, and the other text is pushed down by the
        // difference: with ascents of 12 and 9 px the note gets 3 px of top padding.
        const double baseline = std::max(title.ascent(), note.ascent());
        // The title has priority: the note may use what the title's text leaves free, less the
        // gap. A title of 150 px in a width of 200 leaves the note 44 px. The one pixel added to
        // noteWidth is slack for the note's box and is taken off again below.
        const double noteRoom = std::max(0.0, width() - textWidth(titleFont(), title_->text()) - 6);
        const double noteWidth = std::min(textWidth(noteFont(), note_->text()), noteRoom) + 1;
        const int lineBottom = static_cast<int>(textBottom());
        for (auto [box, metrics] : {std::pair{title_, &title}, std::pair{note_, &note}}) {
            TextBox::Look look = box->look();
            look.padding = QMarginsF(0, baseline - metrics->ascent(), 0, 0);
            box->setLook(look);
        }
        // The title's box gives up at most half the width. A note of 60 px leaves it 200 - 66 =
        // 134 px. With a wider note the two boxes may overlap, but the texts stay apart because
        // noteRoom was reckoned from the title's own text.
        const int titleWidth =
            static_cast<int>(width() - std::min(noteWidth - 1 + 6, 0.5 * width()));
        title_->setGeometry(0, 0, titleWidth, lineBottom);
        const int noteBox = static_cast<int>(std::ceil(noteWidth));
        note_->setGeometry(width() - noteBox, 0, noteBox, lineBottom);
    }
    // Depends on the two fonts and not on the texts, so the painted rule and the first row of
    // facts stay at the same height on both report pages.
    static double textBottom() {
        const QFontMetricsF title(titleFont());
        const QFontMetricsF note(noteFont());
        return std::ceil(std::max(title.ascent(), note.ascent()) +
                         std::max(title.descent(), note.descent()));
    }
    // Adds the 3 px gap and the 2 px rule drawn by paintEvent; change them together. A text bottom
    // of 15 gives a header of 20, and the facts start at 25.
    static int headerHeight() { return static_cast<int>(textBottom()) + 3 + 2; }

    TextBox* title_ = nullptr;
    TextBox* note_ = nullptr;
    std::vector<FactBox*> facts_;
};

}  // namespace memorial_parts

MemorialPages::MemorialPages(QWidget* parent, MonotonicClock stageClock) : QWidget(parent) {
    setGeometry(QRect(QPoint(0, 0), device_geometry::kInterior.size()));
    farewellPage_ = new QWidget(this);
    farewellPage_->setGeometry(rect());
    markAsStatusMessage(farewellPage_);
    // Created before the farewell box, because later siblings are stacked on top and the farewell
    // has to lie over the stage.
    stage_ = new PetStage(farewellPage_, std::move(stageClock));
    stage_->setMode(StageMode::Pet);
    stage_->move(0, 0);
    farewell_ = new memorial_parts::Farewell(farewellPage_);
    report_ = new memorial_parts::Report(this);
    // Both views start hidden; setContent decides which one appears.
    farewellPage_->hide();
    report_->hide();
}

void MemorialPages::setContent(const std::optional<sim::Pet>& pet, int pageIndex) {
    // The second remainder makes negative indexes wrap too: -1 gives 2, and 3 gives 0.
    const int page = ((pageIndex % 3) + 3) % 3;
    // page_ starts at -1, which no wrapped index equals, so the first call gets through even
    // without a pet.
    if (pet == pet_ && page == page_) return;
    pet_ = pet;
    page_ = page;
    // Without a pet both views are hidden and the stage is emptied, so the old pet does not linger
    // there.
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
    // The farewell is brought up to date whichever page is asked for; the report is filled only
    // for the page about to show it.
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
    // Visibility changes last, once the texts and boxes are in place.
    farewellPage_->setVisible(page == 0);
    report_->setVisible(page != 0);
}

}  // namespace pomvee::ui
