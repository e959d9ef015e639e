#include "ui/screen/pet_sprites.h"

#include <array>
#include <string_view>

namespace pomvee::ui {
namespace {

using Rows = std::array<std::string_view, kSpriteRows>;

// Sage is the last form.
constexpr std::size_t kFormCount = static_cast<std::size_t>(sim::CharacterForm::Sage) + 1;

// One entry per form, in the order of sim::CharacterForm. Some rows are 11
// characters long; the cell they lack on the right stays empty.
constexpr std::array<Rows, kFormCount> kRows = {{
    // egg
    {"....ssss....", "...sbbbbs...", "..sbbbbbbs..", ".sbbbbbbbbs.", ".sbbbbbbbbs.", ".sbbbbbbbbs.",
     "..sbbbbbbs..", "...ssssss...", "....ssss...."},
    // sprout
    {".....aa.....", "....aaaa....", "...ssssss...", "..sbbbbbbs..", ".sbbebbebs.", ".sbbbbbbbbs.",
     ".sbbbebbbbs.", "..sbbbbbbs..", "...ssssss..."},
    // bud
    {"...bb..bb...", "..sbs..sbs..", "...ssssss...", "..sbbbbbbs..", ".sbbebbebs.", ".sbbbbbbbbs.",
     ".sbbbebbbbs.", "..sbbbbbs...", "...ssssss..."},
    // pebble
    {"............", "...ssssss...", "..sbbbbbbs..", ".sbbebbebs.", "sbbbbbbbbbs", "sbbbbbbbbbs",
     ".sbbbeebs..", "..sbbbbbs...", "...ssssss..."},
    // spark
    {".....a......", "....aaa.....", "..ssssssss..", ".sbbbbbbbbs.", "sbbebbebbbs", "sbbbbbbbbbs",
     ".sbbbeebbs.", "..sbbbbbbs.", "...ssssss..."},
    // leaflet
    {"...aaaaaa...", "..aabbbbaa..", "...ssssss...", "..sbbbbbbs..", ".sbbebbebs.", "sbbbbbbbbbs",
     "sbbbbeebbbs", ".sbbbbbbbs.", "..ssssssss.."},
    // mote
    {"............", "....ssss....", "...sbbbbs...", "..sbbebbbs..", "..sbbbbbs...", "..sbbebbs...",
     "...sbbbbs...", "....ssss....", "............"},
    // guardian
    {"..ss....ss..", ".sbbssssbbs.", "sbbbbbbbbbbs", "sbbebbebbbs", "sbbbbbbbbbbs", "sbbbbeeebbbs",
     ".sbbbbbbbbs.", "..sbbssbbs..", "...ss..ss..."},
    // bloom
    {"..bb....bb..", ".sbbssssbbs.", "sbbbbbbbbbbs", "sbbebbebbbs", "sbbbbbbbbbbs", "sbbbbeebbbs",
     ".sbbbbbbbbs.", "..sbbbbbbs..", "...ssssss..."},
    // drifter
    {"............", "..ssssssss..", ".sbbbbbbbbs.", "sbbebbebbbs", "sbbbbbbbbbbs", "sbbbbbbbbbbs",
     ".sbbbeebbs.", "..sbbbbbs...", ".ss....ss..."},
    // rascal
    {"..ss....ss..", ".sbbbbbbbbs.", "sbbbbbbbbbbs", "sbbebbebbbs", "sbbbbbbbbbbs", "sbbbeebbbbs",
     ".sbbbbbbbbs.", "..ssbbbbss..", ".ss......ss."},
    // starborn
    {".....a......", "..b.aaa.b...", ".sbbssssbbs.", "sbbbbbbbbbbs", "sbbebbebbbs", "sbbbbbbbbbbs",
     ".sbbbeebbs.", "..sbbbbbbs.", "...ss..ss..."},
    // sage
    {"...aaaaaa...", "..aabbbbaa..", ".sbbssssbbs.", "sbbbbbbbbbbs", "sbbebbebbbs", "sbbbbbbbbbbs",
     "sbbbeebbbbs", ".sbbbbbbbbs.", "..sss..sss.."},
}};

struct CellList {
    std::array<SpriteCell, kSpriteColumns * kSpriteRows> cells{};
    std::size_t count = 0;
};

constexpr CellList parse(const Rows& rows) {
    CellList list;
    for (int y = 0; y < kSpriteRows; ++y) {
        const std::string_view row = rows[static_cast<std::size_t>(y)];
        // A form is as wide as its first row; longer rows would draw past it.
        for (int x = 0; x < kSpriteColumns && x < static_cast<int>(row.size()); ++x) {
            SpriteTone tone{};
            switch (row[static_cast<std::size_t>(x)]) {
                case 'b':
                    tone = SpriteTone::Body;
                    break;
                case 's':
                    tone = SpriteTone::Shade;
                    break;
                case 'e':
                    tone = SpriteTone::Eye;
                    break;
                case 'a':
                    tone = SpriteTone::Accent;
                    break;
                default:
                    continue;
            }
            list.cells[list.count++] =
                SpriteCell{static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), tone};
        }
    }
    return list;
}

using AllCells = std::array<CellList, kFormCount>;

constexpr AllCells parseAll() {
    AllCells all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = parse(kRows[i]);
    return all;
}

constexpr AllCells kCells = parseAll();

}  // namespace

std::span<const SpriteCell> spriteCells(sim::CharacterForm form) {
    const auto index = static_cast<std::size_t>(form);
    if (index >= kCells.size()) return {};
    return {kCells[index].cells.data(), kCells[index].count};
}

}  // namespace pomvee::ui
