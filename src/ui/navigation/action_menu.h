#pragma once

// The device's fixed tables as plain data: the eleven menu items that the icon
// rows show and the buttons walk through, and the five shell colours. A menu
// item's position in `actionMenu` is its index everywhere.

#include <array>
#include <cstddef>
#include <cstdint>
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

// Colours are 0xrrggbb, opaque; QColor(QRgb) takes them as they are.
struct ShellColorPreset {
    std::string_view key;  // what the shell colour preference stores
    std::string_view label;
    std::uint32_t top = 0;
    std::uint32_t mid = 0;
    std::uint32_t bottom = 0;
};

inline constexpr std::string_view kDefaultShellColor = "pink";

inline constexpr std::array<ShellColorPreset, 5> shellColorPresets{{
    {"pink", "Pink", 0xff9bc5, 0xf05a9b, 0xc73577},
    {"blue", "Blue", 0x9bd7ff, 0x4ea4f5, 0x2f65bd},
    {"green", "Green", 0xbaf7b6, 0x66c96d, 0x2f8a4f},
    {"purple", "Purple", 0xd4b5ff, 0x9c6af0, 0x6537b7},
    {"yellow", "Yellow", 0xffe58a, 0xf3b94f, 0xd27d2c},
}};

// The preset with this key; any other key gives the default (pink).
const ShellColorPreset& shellColorPreset(std::string_view key);

}  // namespace pomvee::ui
