#include "ui/navigation/action_menu.h"

namespace pomvee::ui {

std::optional<int> actionMenuIndex(std::string_view key) {
    for (std::size_t i = 0; i < actionMenu.size(); ++i) {
        if (actionMenu[i].key == key) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace pomvee::ui
