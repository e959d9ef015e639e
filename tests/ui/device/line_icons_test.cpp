#include "ui/device/line_icons.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <set>
#include <string>
#include <vector>

#include "ui/navigation/action_menu.h"

namespace pomvee::ui {
namespace {

// Each menu item has an outline of its own inside the icon grid: an icon
// left without a drawing, drawn off the grid or shared by two items shows.
TEST(LineIcons, EachItemsIconIsItsOwnOutlineInsideTheGrid) {
    std::vector<QPainterPath> paths;
    std::set<MenuIcon> icons;
    for (const MenuItem& item : actionMenu) {
        SCOPED_TRACE(std::string(item.key));
        EXPECT_TRUE(icons.insert(item.icon).second) << "two items share an icon";
        const QPainterPath path = lineIconPath(item.icon);
        ASSERT_FALSE(path.isEmpty());
        const QRectF bounds = path.boundingRect();
        EXPECT_TRUE(QRectF(0, 0, kIconGridUnits, kIconGridUnits).contains(bounds))
            << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
        for (const QPainterPath& other : paths) EXPECT_NE(path, other) << "drawn like another";
        paths.push_back(path);
    }
}

}  // namespace
}  // namespace pomvee::ui
