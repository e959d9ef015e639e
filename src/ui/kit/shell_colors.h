#pragma once

// The five colours the shell comes in, as plain data.

#include <array>
#include <cstdint>
#include <string_view>

namespace pomvee::ui {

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
