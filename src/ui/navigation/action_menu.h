#pragma once

// The device's menu as plain data: the eleven items that the icon rows show
// and the buttons walk through. Each item carries what B does on it, its icon
// and the pet's reaction; an item's position in `actionMenu` is its index
// everywhere, and the indices and the rows are worked out from the table.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "sim/pet.h"
#include "ui/screen/pet_scene.h"  // Reaction

namespace pomvee::ui {

// What B does on an item.
enum class MenuBehaviour {
    Care,    // the item's care action, with its reaction on the pet stage
    Game,    // starts the guessing game
    Clock,   // sets the clock, or pauses and resumes it
    Status,  // turns the status pages
};

// The line icons, one per item (drawn by the device).
enum class MenuIcon {
    Utensils,
    Candy,
    Gamepad,
    Toilet,
    Moon,
    Pill,
    Lightbulb,
    Bell,
    BadgeAlert,
    Clock,
    ChartColumn,
};

enum class MenuRow { Top, Bottom };

struct MenuItem {
    MenuBehaviour behaviour = MenuBehaviour::Care;
    std::string_view key;                                  // unique, lower case ("meal", "clock")
    std::optional<sim::CareAction> action = std::nullopt;  // care and game items
    std::string_view label;  // readouts text and the icon's accessible name
    MenuIcon icon = MenuIcon::Utensils;
    Reaction reaction = Reaction::None;  // shown on the pet stage when B carries it out
    bool needsRunningClock = true;       // locked while the clock is unset, paused or being set
    MenuRow row = MenuRow::Top;
};

inline constexpr std::array actionMenu{
    MenuItem{.key = "meal",
             .action = sim::CareAction::Meal,
             .label = "Meal",
             .icon = MenuIcon::Utensils,
             .reaction = Reaction::Meal},
    MenuItem{.key = "candy",
             .action = sim::CareAction::Candy,
             .label = "Candy",
             .icon = MenuIcon::Candy,
             .reaction = Reaction::Candy},
    MenuItem{.behaviour = MenuBehaviour::Game,
             .key = "game",
             .action = sim::CareAction::Game,
             .label = "Game",
             .icon = MenuIcon::Gamepad},
    MenuItem{.key = "toilet",
             .action = sim::CareAction::Toilet,
             .label = "Toilet",
             .icon = MenuIcon::Toilet,
             .reaction = Reaction::Toilet},
    MenuItem{
        .key = "rest", .action = sim::CareAction::Rest, .label = "Nap", .icon = MenuIcon::Moon},
    MenuItem{.key = "medicine",
             .action = sim::CareAction::Medicine,
             .label = "Meds",
             .icon = MenuIcon::Pill,
             .reaction = Reaction::Medicine},
    MenuItem{.key = "light",
             .action = sim::CareAction::Light,
             .label = "Light",
             .icon = MenuIcon::Lightbulb,
             .row = MenuRow::Bottom},
    // Sound may be switched at any time, even before the clock runs.
    MenuItem{.key = "sound",
             .action = sim::CareAction::Sound,
             .label = "Sound",
             .icon = MenuIcon::Bell,
             .needsRunningClock = false,
             .row = MenuRow::Bottom},
    MenuItem{.key = "discipline",
             .action = sim::CareAction::Discipline,
             .label = "Scold",
             .icon = MenuIcon::BadgeAlert,
             .reaction = Reaction::Discipline,
             .row = MenuRow::Bottom},
    MenuItem{.behaviour = MenuBehaviour::Clock,
             .key = "clock",
             .label = "Clock",
             .icon = MenuIcon::Clock,
             .needsRunningClock = false,
             .row = MenuRow::Bottom},
    MenuItem{.behaviour = MenuBehaviour::Status,
             .key = "status",
             .label = "Stats",
             .icon = MenuIcon::ChartColumn,
             .needsRunningClock = false,
             .row = MenuRow::Bottom},
};

inline constexpr std::size_t kActionMenuSize = actionMenu.size();

namespace action_menu_detail {
constexpr int firstIndexWhere(auto matches) {
    for (std::size_t i = 0; i < actionMenu.size(); ++i) {
        if (matches(actionMenu[i])) return static_cast<int>(i);
    }
    return -1;
}
constexpr std::size_t countIn(MenuRow row) {
    std::size_t n = 0;
    for (const MenuItem& item : actionMenu) n += item.row == row ? 1 : 0;
    return n;
}
}  // namespace action_menu_detail

// Items before this index form the top icon row, the rest the bottom row.
inline constexpr std::size_t kActionMenuSplit = action_menu_detail::countIn(MenuRow::Top);
static_assert(action_menu_detail::firstIndexWhere([](const MenuItem& item) {
                  return item.row == MenuRow::Bottom;
              }) == static_cast<int>(kActionMenuSplit),
              "the top row's items come first");

// Where C goes back to, where a fresh egg's selection goes, and the items whose
// presence the navigation relies on.
inline constexpr int kMealIndex = action_menu_detail::firstIndexWhere(
    [](const MenuItem& item) { return item.action == sim::CareAction::Meal; });
inline constexpr int kGameIndex = action_menu_detail::firstIndexWhere(
    [](const MenuItem& item) { return item.behaviour == MenuBehaviour::Game; });
inline constexpr int kClockIndex = action_menu_detail::firstIndexWhere(
    [](const MenuItem& item) { return item.behaviour == MenuBehaviour::Clock; });
inline constexpr int kStatusIndex = action_menu_detail::firstIndexWhere(
    [](const MenuItem& item) { return item.behaviour == MenuBehaviour::Status; });
static_assert(kMealIndex >= 0 && kGameIndex >= 0 && kClockIndex >= 0 && kStatusIndex >= 0,
              "the menu holds a meal, the game, the clock and the status pages");

// The table index of the item with this key, or none.
std::optional<int> actionMenuIndex(std::string_view key);

}  // namespace pomvee::ui
