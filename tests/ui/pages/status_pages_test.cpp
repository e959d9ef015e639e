#include "ui/pages/status_pages.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "qt_app_environment.h"
#include "sim/health.h"
#include "ui/kit/text_box.h"
#include "ui/pages/death_summary.h"
#include "ui/pages/memorial_pages.h"

namespace pomvee::ui {
namespace {

sim::Pet livingPet() {
    sim::Pet pet = sim::createPet(1'000'000, "Pip");
    pet.stage = sim::Stage::Teen;
    pet.og.evolution.characterForm = sim::CharacterForm::Rascal;
    pet.og.unpausedAgeMs = sim::kMsPerDay + 2 * 3'600'000 + 3 * 60'000 + 59'000;
    pet.og.weightLb = 12;
    pet.og.disciplineMeter = 50;
    pet.og.hungerHearts = 0;
    pet.og.happyHearts = 3;
    pet.stats.cleanliness = 0;
    pet.stats.health = 41;
    pet.stats.energy = 100;
    return pet;
}

// Accessible names of the shown widgets under `root` other than text boxes,
// in creation order.
std::vector<std::string> shownNames(const QWidget& root) {
    std::vector<std::string> names;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (w->isVisibleTo(&root) && !w->accessibleName().isEmpty() &&
            !dynamic_cast<const TextBox*>(w)) {
            names.push_back(w->accessibleName().toStdString());
        }
    }
    return names;
}

// The texts as assistive tools read them: each shown text box under `root`
// as static text named by its text, in the order of the accessible tree.
std::vector<std::string> shownTexts(QWidget& root) {
    std::vector<std::string> texts;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        const auto* widget = qobject_cast<const QWidget*>(node->object());
        if (widget != &root && !(widget && widget->isVisibleTo(&root))) return;
        if (node->role() == QAccessible::StaticText) {
            texts.push_back(node->text(QAccessible::Name).toStdString());
        }
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&root));
    return texts;
}

TEST(StatusPages, EachPageHasItsTitleNameAndRows) {
    struct Case {
        int page;
        const char* title;
        const char* name;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {0,
         "Age",
         "Age and weight status",
         {"Stage: teen", "Form: rascal", "Age: 1 days, 2 hours, 3 minutes", "Weight: 12 lb"}},
        {1, "Discipline", "Discipline status", {"Discipline: 50%", "Discipline: 2 of 4"}},
        {2, "Hungry", "Hunger status", {"Hunger: 0/4", "Hungry: 0 of 4"}},
        {3, "Happy", "Happiness status", {"Happy: 3/4", "Happy: 3 of 4"}},
        {4, "Clean", "Cleanliness status", {"Clean: 0%", "Cleanliness: 0 percent"}},
        {5, "Health", "Health status", {"Health: 41%", "Health: 41 percent"}},
        {6, "Rest", "Energy and rest status", {"Energy: 100%", "Rest: 100 percent"}},
        // Indexes wrap around the seven pages.
        {7,
         "Age",
         "Age and weight status",
         {"Stage: teen", "Form: rascal", "Age: 1 days, 2 hours, 3 minutes", "Weight: 12 lb"}},
        {-1, "Rest", "Energy and rest status", {"Energy: 100%", "Rest: 100 percent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const StatusPage page = statusPage(livingPet(), c.page);
        EXPECT_EQ(page.title, c.title);
        EXPECT_EQ(page.accessibleName, c.name);
        std::vector<std::string> rows;
        for (const StatusRow& row : page.rows) rows.push_back(row.accessibleName);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(StatusPages, RowsFillBoxesAndSegmentsFromThePet) {
    struct Case {
        int page;
        int filled;
    };
    // Discipline 50 -> 2 hearts; hunger 0; happy 3; cleanliness 0; health 41 -> 3; energy 100.
    const Case cases[] = {{1, 2}, {2, 0}, {3, 3}, {4, 0}, {5, 3}, {6, 5}};
    for (const Case& c : cases) {
        const StatusPage page = statusPage(livingPet(), c.page);
        ASSERT_EQ(page.rows.size(), 2u);
        EXPECT_EQ(page.rows[1].filled, c.filled) << c.page;
    }
    const StatusRow ageRow = statusPage(livingPet(), 0).rows[2];
    EXPECT_EQ(ageRow.kind, StatusRowKind::Age);
    EXPECT_EQ(ageRow.age, (AgeParts{1, 2, 3}));
}

// Yellow of the filled heart boxes in a rendered page.
int yellowPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 230 && c.green() > 200 && c.blue() < 150) ++count;
        }
    }
    return count;
}

TEST(StatusPages, RenderedPageFollowsThePetAndThePage) {
    StatusPages pages;
    sim::Pet pet = livingPet();
    pages.setContent(pet, 5);
    pages.grab();
    EXPECT_EQ(pages.accessibleName().toStdString(), "Health status");
    EXPECT_EQ(shownNames(pages), (std::vector<std::string>{"Health: 41%", "Health: 41 percent"}));
    EXPECT_EQ(shownTexts(pages), (std::vector<std::string>{"Health", "41%", "Health"}));

    pet.stats.health = 80;  // the open page follows the pet
    pages.setContent(pet, 5);
    EXPECT_EQ(shownNames(pages), (std::vector<std::string>{"Health: 80%", "Health: 80 percent"}));

    pages.setContent(pet, 0);
    EXPECT_EQ(shownNames(pages),
              (std::vector<std::string>{"Stage: teen", "Form: rascal",
                                        "Age: 1 days, 2 hours, 3 minutes", "Weight: 12 lb"}));
    EXPECT_EQ(shownTexts(pages),
              (std::vector<std::string>{"Stage", "teen", "Form", "rascal", "Age", "1 D", "2 H",
                                        "3 M", "Weight", "12 lb"}));

    // The hearts drawn grow with the value: none at 0, more at 4 than at 2.
    pet.og.hungerHearts = 0;
    pages.setContent(pet, 2);
    const int none = yellowPixels(pages.grab().toImage());
    pet.og.hungerHearts = 2;
    pages.setContent(pet, 2);
    const int two = yellowPixels(pages.grab().toImage());
    pet.og.hungerHearts = 4;
    pages.setContent(pet, 2);
    const int four = yellowPixels(pages.grab().toImage());
    EXPECT_EQ(none, 0);
    EXPECT_GT(two, 0);
    EXPECT_NEAR(four, 2 * two, two / 4);

    pages.setContent(std::nullopt, 0);
    EXPECT_TRUE(shownNames(pages).empty());
}

// `top` painted over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

int channelSum(const QColor& c) {
    return c.red() + c.green() + c.blue();
}

int farthestChannel(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

TEST(StatusPages, AFilledCellKeepsItsBorderAndHighlightOverTheFill) {
    struct Case {
        const char* what;
        int page;
        const char* row;  // its accessible name
        int cells;
        int column;  // cells are centred in columns, the columns centred in the row
        int gap;
        int cellWidth;
        QColor fill;
        QPoint onBorder;     // in the cell, where the fill's shine is clear
        QPoint onHighlight;  // the first row inside the top border
    };
    const Case cases[] = {
        {"hearts", 2, "Hungry: 4 of 4", 4, 18, 8, 16, QColor(0xffe066), {8, 0}, {8, 2}},
        {"meter", 6, "Rest: 100 percent", 5, 20, 5, 20, QColor(0x9ee493), {19, 8}, {14, 2}},
    };
    const QColor border(0x27, 0x38, 0x25, 0xc7);
    sim::Pet pet = livingPet();
    pet.og.hungerHearts = 4;
    pet.stats.energy = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusPages pages;
        pages.setContent(pet, c.page);
        const QImage image = pages.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QWidget* row = nullptr;
        for (const QWidget* w : pages.findChildren<QWidget*>()) {
            if (w->accessibleName() == c.row) row = w;
        }
        ASSERT_TRUE(row);
        const QPoint origin = row->mapTo(&pages, QPoint(0, 0));
        const int span = c.cells * c.column + (c.cells - 1) * c.gap;
        const int top = row->height() - 16;
        for (int i = 0; i < c.cells; ++i) {
            const QPoint cell = origin + QPoint((row->width() - span) / 2 + i * (c.column + c.gap) +
                                                    (c.column - c.cellWidth) / 2,
                                                top);
            const QColor onBorder = image.pixelColor(cell + c.onBorder);
            const QColor expected = over(border, c.fill);
            EXPECT_LE(farthestChannel(onBorder, expected), 3)
                << "cell " << i << ": " << onBorder.name().toStdString() << " for "
                << expected.name().toStdString();
            const QColor lit = image.pixelColor(cell + c.onHighlight);
            const QColor below = image.pixelColor(cell + c.onHighlight + QPoint(0, 1));
            EXPECT_GT(channelSum(lit), channelSum(below) + 20) << "cell " << i;
        }
    }
}

sim::Pet deadPet() {
    sim::Pet pet = livingPet();
    pet.stage = sim::Stage::Adult;
    pet.mood = sim::Mood::Dead;
    pet.og.weightLb = sim::healthyWeightLb(sim::Stage::Adult);
    pet.og.death = {true, sim::DeathCause::Sickness, 2'000'000};
    pet.og.sicknessSeverity = 3;
    pet.stats.health = 0;
    pet.og.careHistory.poopNeglectMinutes = 61;
    return pet;
}

TEST(MemorialPages, RenderedPagesCarryTheirTexts) {
    double now = 0;
    MemorialPages pages(nullptr, [&now] { return now; });
    const sim::Pet pet = deadPet();
    const DeathSummary summary = summarizeDeath(pet);

    pages.setContent(pet, 0);
    pages.grab();
    const std::vector<std::string> farewell = shownNames(pages);
    ASSERT_FALSE(farewell.empty());
    EXPECT_EQ(farewell.front(), "Pip died. Cause of death: Sickness");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pages.findChild<QWidget*>())->role(),
              QAccessible::StatusBar);
    EXPECT_EQ(shownTexts(pages), (std::vector<std::string>{"Goodbye, Pip", "Cause: Sickness",
                                                           "Press B for care report"}));
    EXPECT_TRUE(pages.stage()->isVisibleTo(&pages));
    EXPECT_EQ(pages.stage()->pos(), QPoint(0, 0));

    // Facts are named "label: value" and read as their two texts.
    const auto factTexts = [](std::vector<std::string> texts, const std::vector<CareFact>& facts) {
        for (const CareFact& f : facts) {
            texts.push_back(f.label);
            texts.push_back(f.value);
        }
        return texts;
    };
    pages.setContent(pet, 1);
    pages.grab();
    std::vector<std::string> cause{"Cause report: Sickness"};
    for (const CareFact& f : summary.causeFacts) cause.push_back(f.label + ": " + f.value);
    EXPECT_EQ(shownNames(pages), cause);
    EXPECT_EQ(shownTexts(pages),
              factTexts({"Why: Sickness", "Recorded at death"}, summary.causeFacts));
    EXPECT_FALSE(pages.stage()->isVisibleTo(&pages));

    pages.setContent(pet, 5);  // 5 mod 3 is the care log
    pages.grab();
    std::vector<std::string> care{"Lifetime care log"};
    for (const CareFact& f : summary.careFacts) care.push_back(f.label + ": " + f.value);
    EXPECT_EQ(shownNames(pages), care);
    EXPECT_EQ(care.size(), 9u);
    EXPECT_EQ(care[7], "Poop wait: 1h 1m");
    EXPECT_EQ(shownTexts(pages), factTexts({"Care log", summary.careRating}, summary.careFacts));
}

}  // namespace
}  // namespace pomvee::ui
