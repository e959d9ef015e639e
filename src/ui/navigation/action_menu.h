#pragma once

// The device's menu as plain data: the eleven items that the icon rows show
// and the buttons walk through. An item's position in `actionMenu` is its
// index everywhere.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "sim/pet.h"

namespace pomvee::ui {

enum class MenuItemKind { Care, Clock, Status };

struct MenuItem {
    MenuItemKind kind = MenuItemKind::Care;
    std::string_view key;                   // unique, lower case ("meal", "clock")
    std::optional<sim::CareAction> action;  // care items only
    std::string_view label;                 // readouts text and the icon's accessible name
    std::string_view icon;                  // line icon by its name in the icon set
};

inline constexpr std::size_t kActionMenuSize = 11;
// Items before this index form the top icon row, the rest the bottom row.
inline constexpr std::size_t kActionMenuSplit = 6;

inline constexpr int kMealIndex = 0;
inline constexpr int kGameIndex = 2;
inline constexpr int kSoundIndex = 7;
inline constexpr int kClockIndex = 9;
inline constexpr int kStatusIndex = 10;

inline constexpr std::array<MenuItem, kActionMenuSize> actionMenu{{
    {MenuItemKind::Care, "meal", sim::CareAction::Meal, "Meal", "utensils"},
    {MenuItemKind::Care, "candy", sim::CareAction::Candy, "Candy", "candy"},
    {MenuItemKind::Care, "game", sim::CareAction::Game, "Game", "gamepad-2"},
    {MenuItemKind::Care, "toilet", sim::CareAction::Toilet, "Toilet", "toilet"},
    {MenuItemKind::Care, "rest", sim::CareAction::Rest, "Nap", "moon"},
    {MenuItemKind::Care, "medicine", sim::CareAction::Medicine, "Meds", "pill"},
    {MenuItemKind::Care, "light", sim::CareAction::Light, "Light", "lightbulb"},
    {MenuItemKind::Care, "sound", sim::CareAction::Sound, "Sound", "bell"},
    {MenuItemKind::Care, "discipline", sim::CareAction::Discipline, "Scold", "badge-alert"},
    {MenuItemKind::Clock, "clock", std::nullopt, "Clock", "clock-3"},
    {MenuItemKind::Status, "status", std::nullopt, "Stats", "chart-column"},
}};

// The table index of the item with this key, or none.
std::optional<int> actionMenuIndex(std::string_view key);

}  // namespace pomvee::ui
