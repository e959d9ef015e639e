#include <gtest/gtest.h>

#include <QRect>
#include <QRegion>

#include <optional>
#include <string>
#include <vector>

#include "ui/device/input_region.h"
#include "ui/kit/device_geometry.h"

namespace pomvee::ui {
namespace {

namespace g = device_geometry;

// The shell at rest: its 310 x 403 box centred in the 340 x 450 window.
constexpr QPoint kResting{15, 23};
// Dragged inside the window 60 px right and 40 px down: the oval's foot
// reaches past the window's bottom edge.
constexpr QPoint kDragged{75, 63};
// The shell menu where the device opens it, in window coordinates.
constexpr QRect kMenu{15 + g::kShellMenuLeft, 23 + g::kShellMenuTop, g::kShellMenuWidth, 97};

struct State {
    std::string name;
    QPoint shellOrigin;
    std::optional<QRect> menu;
    std::vector<QPoint> inside;   // window points that take the pointer
    std::vector<QPoint> outside;  // window points that let it through
};

// Every state's transparent corners and margin.
const std::vector<QPoint> kCorners{{0, 0}, {4, 4}, {339, 0}, {0, 449}, {335, 445}};

std::vector<State> states() {
    return {
        {"at rest",
         kResting,
         {},
         {{170, 224}, {35, 223}, {16, 224}, {170, 24}, {170, 424}, {324, 224}, {170, 83}},
         {{8, 225}, {13, 224}, {170, 21}, {170, 427}, {30, 40}, {310, 40}, {30, 410}, {320, 420}}},
        {"dragged inside the window",
         kDragged,
         {},
         {{330, 300}, {230, 265}, {230, 449}},
         {{35, 223}, {70, 265}, {80, 70}, {170, 40}}},
        {"with the shell menu open",
         kResting,
         kMenu,
         {{kMenu.left(), kMenu.top()}, {kMenu.right(), kMenu.bottom()}, {170, 200}},
         {{8, 225}, {30, 40}, {320, 420}}},
        {"with a menu reaching past the oval",
         kResting,
         QRect(2, 2, 20, 30),
         {{2, 2}, {21, 31}, {170, 224}},
         {{22, 2}, {2, 32}, {30, 40}}},
    };
}

// A window point's pixel at a ratio: the native pixel at its top-left corner
// and the one at its bottom-right corner.
std::vector<QPoint> nativePixels(QPoint p, int ratio) {
    return {p * ratio, p * ratio + QPoint(ratio - 1, ratio - 1)};
}

TEST(InputRegion, TakesThePointerOnTheOvalAndTheMenuAndNowhereElse) {
    for (const State& state : states()) {
        for (const int ratio : {1, 2}) {
            const QRegion region = deviceInputRegion(state.shellOrigin, state.menu, ratio);
            for (const QPoint p : state.inside) {
                for (const QPoint n : nativePixels(p, ratio)) {
                    EXPECT_TRUE(region.contains(n))
                        << state.name << " at " << ratio * 100 << " %: " << p.x() << "," << p.y();
                }
            }
            std::vector<QPoint> outside = state.outside;
            if (!state.menu || !state.menu->contains(QPoint(4, 4))) {
                outside.insert(outside.end(), kCorners.begin(), kCorners.end());
            }
            for (const QPoint p : outside) {
                for (const QPoint n : nativePixels(p, ratio)) {
                    EXPECT_FALSE(region.contains(n))
                        << state.name << " at " << ratio * 100 << " %: " << p.x() << "," << p.y();
                }
            }
        }
    }
}

TEST(InputRegion, StaysInsideTheWindowAtEveryRatio) {
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const QRect window(QPoint(0, 0), (QSizeF(g::kWindow) * ratio).toSize());
        for (const QPoint origin : {kResting, kDragged, QPoint(-200, -300), QPoint(300, 400)}) {
            const QRegion region = deviceInputRegion(origin, kMenu, ratio);
            EXPECT_TRUE(window.contains(region.boundingRect()))
                << ratio << " with the shell at " << origin.x() << "," << origin.y();
        }
    }
}

// The oval's outermost pixels at rest, at 100 % and 200 %: at the left and
// right ends of its middle row and the top and bottom of its middle column, the
// pixel just beyond the exact oval belongs to it (the smoothed edge reaches
// it), the next one does not.
TEST(InputRegion, FollowsTheOvalToItsLastPixel) {
    for (const int ratio : {1, 2}) {
        const QRegion region = deviceInputRegion(kResting, {}, ratio);
        const int left = 15 * ratio - 1, right = (15 + 310) * ratio;
        const int top = 23 * ratio - 1, bottom = (23 + 403) * ratio;
        const int middleRow = (23 * 2 + 403) * ratio / 2, middleColumn = (15 * 2 + 310) * ratio / 2;
        for (const auto& [edge, beyond] : std::vector<std::pair<QPoint, QPoint>>{
                 {{left, middleRow}, {left - 1, middleRow}},
                 {{right, middleRow}, {right + 1, middleRow}},
                 {{middleColumn, top}, {middleColumn, top - 1}},
                 {{middleColumn, bottom}, {middleColumn, bottom + 1}}}) {
            EXPECT_TRUE(region.contains(edge)) << ratio << ": " << edge.x() << "," << edge.y();
            EXPECT_FALSE(region.contains(beyond))
                << ratio << ": " << beyond.x() << "," << beyond.y();
        }
    }
}

}  // namespace
}  // namespace pomvee::ui
