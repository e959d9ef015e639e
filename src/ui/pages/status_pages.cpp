/*
 * Shows a living pet's state as seven pages of facts, hearts and meters. statusPage first
 * describes a page as plain rows, with texts, fill counts and accessible names already worked out.
 * StatusPages::setContent then makes one RowWidget per row, adds up their heights and centres the
 * column in the status area. Text boxes are child widgets placed on resize, while hearts and
 * segments are painted by the row itself, so both paths must agree with rowHeight.
 */
#include "ui/pages/status_pages.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "sim/evolution.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/text_box.h"

namespace pomvee::ui {

namespace {

// The rows are centred within this height, and its width of 192 px is the width of each row.
constexpr QRect kStatusArea{14, 34, 192, 111};  // interior coordinates
constexpr int kRowGap = 6;
constexpr int kLabelColumn = 64;
constexpr int kColumnGap = 6;
constexpr int kValueMinWidth = 46;
constexpr int kBadgeGap = 3;
constexpr int kCellGapAboveBoxes = 6;
constexpr int kBoxHeight = 16;
const QColor kInk = style::color(style::kInk);

QFont factFont() {
    return style::font(style::kStatusFact);
}
QFont rowLabelFont() {
    return style::font(style::kStatusRowLabel);
}

double lineHeight(const QFont& font) {
    return std::ceil(QFontMetricsF(font).height());
}
// One line of text plus 2 px of padding and a 2 px border, above and below.
double valueBoxHeight() {
    return lineHeight(factFont()) + 2 * 2 + 2 * 2;
}

// A bordered box: its background layers, front last, under the border, the
// border, then an inner highlight inside the border.
void paintBox(QPainter& p, const QRectF& rect, double radius,
              std::initializer_list<QBrush> background, const QColor& border,
              const QColor& highlight) {
    // The order of painting is the stacking order: the first brush lies at the bottom and the ring
    // covers the edge of the fills. The highlight uses the shape shrunk by 2 px, the ring's width,
    // so that it starts where the ring ends.
    const RoundBox box{rect, radius, radius};
    for (const QBrush& layer : background) p.fillPath(box.path(), layer);
    paintInnerRing(p, box, 2, border);
    paintInnerShadow(p, box.grown(-2), QPointF(0, 1), 0, highlight);
}

// A fact's value box, or one age badge.
TextBox::Look valueLook(double sidePad) {
    // Only the side padding differs between callers: badges pass 3 to fit three in a row, facts
    // pass 6. There is no vertical padding here because the box height from valueBoxHeight already
    // includes it.
    TextBox::Look look =
        TextBox::boxed(factFont(), kInk, style::color(style::kGlass, 0xb8),
                       style::color(style::kBoxInk, 0x6b), QMarginsF(sidePad, 0, sidePad, 0));
    look.radius = 5;
    look.innerHighlight = style::color(style::kWhite, 0x33);
    return look;
}

// A filled cell's colour and its shine are its background: they lie under the
// border and the inner highlight, as an empty cell's background does. The
// shine is placed inside the border, as a background's gradients are.
void paintCell(QPainter& p, const QRectF& rect, bool filled, bool segment) {
    const QColor border = style::color(style::kBoxInk, 0xc7);
    const QColor highlight = style::color(style::kWhite, 0x29);
    // An empty cell has a faint tint and no shine, but the same border and highlight, so filling
    // it does not change its outline.
    if (!filled) {
        paintBox(p, rect, 4, {style::color(style::kBoxInk, 0x24)}, border, highlight);
        return;
    }
    // The border is 2 px wide; measuring the gradients from this smaller rectangle keeps the shine
    // centred on the visible part of the cell.
    const QRectF inside = rect.adjusted(2, 2, -2, -2);
    QBrush shine;
    // Segments get a diagonal shine that has faded out just past the middle; hearts get a round
    // one set towards the upper left.
    if (segment) {
        const auto [from, to] = gradientLine(inside, 135);
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, style::color(style::kWhite, 0x7a));
        gradient.setColorAt(0.52, style::color(style::kWhite, 0x00));
        shine = QBrush(gradient);
    } else {
        // For a heart of 16 by 16 px the inside is 12 by 12, so the centre lies 4.2 px from its
        // left and 3.84 px from its top.
        const QPointF centre(inside.left() + 0.35 * inside.width(),
                             inside.top() + 0.32 * inside.height());
        QRadialGradient gradient(centre, radialReach(inside, centre, 0.30));
        gradient.setColorAt(0, style::color(style::kWhite, 0x8c));
        gradient.setColorAt(1, style::color(style::kWhite, 0x00));
        shine = QBrush(gradient);
    }
    // QColor built from a plain RGB number ignores the alpha bits, so this fill is opaque.
    const QColor fill = segment ? QColor(0x9ee493) : style::color(style::kHighlight);
    // The fill comes before the shine in the list because later layers are painted over earlier
    // ones.
    paintBox(p, rect, 4, {QBrush(fill), shine}, border, highlight);
}

// A row draws its hearts or segments; its texts are boxes of their own, so
// that assistive tools read each one.
class RowWidget : public QWidget {
  public:
    // The row is moved into row_, so the body has to read row_ and not the parameter.
    RowWidget(QWidget* parent, StatusRow row) : QWidget(parent), row_(std::move(row)) {
        setAccessibleName(qs(row_.accessibleName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Cell rows carry one label above their cells; the other kinds have a fainter label beside
        // their value boxes.
        if (cellRow()) {
            label_ = new TextBox(this, TextBox::text(rowLabelFont(), kInk));
        } else {
            QColor labelInk = kInk;
            labelInk.setAlphaF(0.88f);
            label_ = new TextBox(
                this, TextBox::text(factFont(), labelInk, Qt::AlignLeft | Qt::AlignVCenter));
        }
        label_->setText(qs(row_.label));
        // An Age row gets three value boxes and a Fact row one. Hearts and Meter rows get none,
        // which is why the resize code returns early for them.
        if (row_.kind == StatusRowKind::Age) {
            for (const QString& badge :
                 {QString::number(row_.age.days) + QStringLiteral(" D"),
                  QString::number(row_.age.hours) + QStringLiteral(" H"),
                  QString::number(row_.age.minutes) + QStringLiteral(" M")}) {
                values_.push_back(new TextBox(this, valueLook(3)));
                values_.back()->setText(badge);
            }
        } else if (row_.kind == StatusRowKind::Fact) {
            values_.push_back(new TextBox(this, valueLook(6)));
            values_.back()->setText(qs(row_.value));
        }
    }

    // The height the row asks for, known before it has a size, since setContent needs the sum of
    // the heights to place the column. For cells it is the label line, the gap and the box height,
    // the same offsets paintEvent uses.
    int rowHeight() const {
        if (!cellRow()) return static_cast<int>(valueBoxHeight());
        return static_cast<int>(lineHeight(rowLabelFont())) + kCellGapAboveBoxes + kBoxHeight;
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (cellRow()) {
            label_->setGeometry(0, 0, width(), static_cast<int>(lineHeight(rowLabelFont())));
            return;
        }
        label_->setGeometry(0, 0, kLabelColumn, height());
        // At 192 px wide the values start at 70 and have 122 px to share.
        const double left = kLabelColumn + kColumnGap;
        const double column = width() - left;
        const int boxHeight = static_cast<int>(valueBoxHeight());
        const int top = (height() - boxHeight) / 2;
        if (row_.kind == StatusRowKind::Age) {
            // Three badges and two gaps fill the column: (122 - 6) / 3 is about 38.67 px each.
            const double badge = (column - 2 * kBadgeGap) / 3;
            for (std::size_t i = 0; i < values_.size(); ++i) {
                const double from = left + static_cast<double>(i) * (badge + kBadgeGap);
                // Both edges are rounded and the width is their difference, so rounding errors do
                // not add up. The badges span 70 to 109, 112 to 150 and 153 to 192: the widths
                // vary by a pixel, but the gaps stay 3 px and the last badge ends at the row's
                // edge.
                const int x = static_cast<int>(std::lround(from));
                values_[i]->setGeometry(x, top, static_cast<int>(std::lround(from + badge)) - x,
                                        boxHeight);
            }
            return;
        }
        // What remains here is a Fact row, whose constructor made exactly one value box.
        TextBox* value = values_.front();
        // The text width plus 6 px of padding and 2 px of border on both sides, kept between the
        // minimum and the column: 20 px of text gives 46, 50 px gives 66. std::clamp needs its
        // lower limit not to exceed the upper, so the row must be at least 116 px wide.
        const int boxWidth = static_cast<int>(std::clamp(
            std::ceil(value->textWidth()) + 2 * (6 + 2), double(kValueMinWidth), column));
        value->setGeometry(width() - boxWidth, top, boxWidth, boxHeight);
    }

    void paintEvent(QPaintEvent*) override {
        if (!cellRow()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool meter = row_.kind == StatusRowKind::Meter;
        const int count = meter ? kMeterSegments : kHeartBoxes;
        // A cell is centred in its column. Segments fill theirs, while hearts are 16 px in a
        // column of 18, which puts them 1 px in.
        const double column = meter ? 20 : 18;
        const double gap = meter ? 5 : 8;
        const double cell = meter ? 20 : 16;
        // Hearts span 4 * 18 + 3 * 8 = 96 px and start at 48 in a row of 192; segments span 120 px
        // and start at 36.
        const double span = count * column + (count - 1) * gap;
        const double left = (width() - span) / 2;
        const double top = lineHeight(rowLabelFont()) + kCellGapAboveBoxes;
        for (int i = 0; i < count; ++i) {
            const double x = left + i * (column + gap) + (column - cell) / 2;
            // Cells fill from the left: with filled at 3, cells 0, 1 and 2 are drawn full.
            paintCell(p, QRectF(x, top, cell, kBoxHeight), i < row_.filled, meter);
        }
    }

  private:
    bool cellRow() const {
        return row_.kind == StatusRowKind::Hearts || row_.kind == StatusRowKind::Meter;
    }

    StatusRow row_;
    TextBox* label_ = nullptr;
    std::vector<TextBox*> values_;
};

StatusRow fact(std::string label, std::string value) {
    StatusRow row{StatusRowKind::Fact, std::move(label), std::move(value), {}, 0, {}};
    // Built from the row's own fields, because the parameters have been moved from by now.
    row.accessibleName = row.label + ": " + row.value;
    return row;
}

StatusRow hearts(std::string label, int value) {
    // The number of boxes is limited to 0..4 by filledHeartBoxes.
    StatusRow row{StatusRowKind::Hearts, std::move(label), {}, {}, filledHeartBoxes(value), {}};
    row.accessibleName = row.label + ": " + std::to_string(value) + " of 4";
    return row;
}

StatusRow meter(std::string label, double value) {
    // Fill and spoken percentage round differently: 63.5 fills 4 of 5 segments, as a started
    // segment counts, and is read out as 64 percent.
    StatusRow row{StatusRowKind::Meter, std::move(label), {}, {}, filledMeterSegments(value), {}};
    row.accessibleName = row.label + ": " + std::to_string(meterPercent(value)) + " percent";
    return row;
}

// The badges and the accessible name share one split, so what is seen and what is read out agree.
StatusRow age(std::int64_t ageMs) {
    const AgeParts parts = splitAge(ageMs);
    StatusRow row{StatusRowKind::Age, "Age", {}, parts, 0, {}};
    row.accessibleName = "Age: " + std::to_string(parts.days) + " days, " +
                         std::to_string(parts.hours) + " hours, " + std::to_string(parts.minutes) +
                         " minutes";
    return row;
}

}  // namespace

StatusPage statusPage(const sim::Pet& pet, int pageIndex) {
    // Wraps in both directions: 7 gives page 0 and -1 gives page 6. setContent uses the same
    // formula, so keep the two alike.
    const int page = ((pageIndex % 7) + 7) % 7;
    const sim::OgState& og = pet.og;
    switch (page) {
        case 0:
            return {"Age",
                    "Age and weight status",
                    {fact("Stage", std::string(sim::toWord(pet.stage))),
                     fact("Form", formText(og.evolution.characterForm)), age(og.unpausedAgeMs),
                     fact("Weight", weightText(og.weightLb))}};
        case 1:
            return {"Discipline",
                    "Discipline status",
                    {fact("Discipline", countText(og.disciplineMeter) + "%"),
                     hearts("Discipline", disciplineHearts(og.disciplineMeter))}};
        case 2:
            return {
                "Hungry",
                "Hunger status",
                {fact("Hunger", heartsText(og.hungerHearts)), hearts("Hungry", og.hungerHearts)}};
        case 3:
            return {"Happy",
                    "Happiness status",
                    {fact("Happy", heartsText(og.happyHearts)), hearts("Happy", og.happyHearts)}};
        case 4:
            return {"Clean",
                    "Cleanliness status",
                    {fact("Clean", percentText(pet.stats.cleanliness)),
                     meter("Cleanliness", pet.stats.cleanliness)}};
        case 5:
            return {
                "Health",
                "Health status",
                {fact("Health", percentText(pet.stats.health)), meter("Health", pet.stats.health)}};
        // After the wrap only page 6 gets here; its return stands after the switch so that every
        // path returns a page.
        default:
            break;
    }
    return {"Rest",
            "Energy and rest status",
            {fact("Energy", percentText(pet.stats.energy)), meter("Rest", pet.stats.energy)}};
}

StatusPages::StatusPages(QWidget* parent) : QWidget(parent) {
    setGeometry(QRect(QPoint(0, 0), device_geometry::kInterior.size()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StatusPages::setContent(const std::optional<sim::Pet>& pet, int pageIndex) {
    const int page = ((pageIndex % 7) + 7) % 7;
    // Nothing is rebuilt while the pet and the wrapped page stay the same, so repeated calls keep
    // the existing widgets.
    if (pet == pet_ && page == page_) return;
    pet_ = pet;
    page_ = page;
    // Deletes the rows and their text boxes too, as they are children of the column. The pointer
    // is reset because the return without a pet would otherwise leave it dangling for the next
    // call to delete again.
    delete column_;
    column_ = nullptr;
    if (!pet) {
        setAccessibleName({});
        return;
    }
    const StatusPage content = statusPage(*pet, page);
    setAccessibleName(qs(content.accessibleName));
    column_ = new QWidget(this);
    std::vector<RowWidget*> rows;
    int total = 0;
    // The first pass creates the rows and adds up their heights; they can be placed only once the
    // total is known.
    for (const StatusRow& row : content.rows) {
        rows.push_back(new RowWidget(column_, row));
        total += rows.back()->rowHeight();
    }
    // There is one gap fewer than there are rows. This relies on the page having at least one row,
    // as statusPage's pages do.
    total += kRowGap * static_cast<int>(rows.size() - 1);
    // Centres the column vertically: a total of 80 px in the 111 px area starts (111 - 80) / 2 =
    // 15 px down, at y = 49.
    column_->setGeometry(kStatusArea.left(), kStatusArea.top() + (kStatusArea.height() - total) / 2,
                         kStatusArea.width(), total);
    int y = 0;
    for (RowWidget* row : rows) {
        // Positions are relative to the column, so y starts at 0.
        row->setGeometry(0, y, kStatusArea.width(), row->rowHeight());
        y += row->rowHeight() + kRowGap;
    }
    // Shown last, with the rows in place; the column is created anew here and would stay hidden in
    // a parent that is already visible.
    column_->show();
}

}  // namespace pomvee::ui
