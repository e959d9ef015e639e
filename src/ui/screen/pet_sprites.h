#pragma once

// The character sprites, one per form, as lists of filled 8 x 8 cells, turned from
// their text rows once, at compile time.

#include <cstdint>
#include <span>

#include "sim/pet.h"

namespace pomvee::ui {

inline constexpr int kSpriteColumns = 12;
inline constexpr int kSpriteRows = 9;

// Which colour a cell takes: three from the mood's palette, one fixed.
enum class SpriteTone : std::uint8_t { Body, Shade, Eye, Accent };

struct SpriteCell {
    std::int8_t x;  // column
    std::int8_t y;  // row
    SpriteTone tone;
};

std::span<const SpriteCell> spriteCells(sim::CharacterForm form);

}  // namespace pomvee::ui
