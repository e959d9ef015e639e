#include "ui/screen/pet_scene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ui/screen/pet_sprites.h"
#include "word_round_trip.h"

namespace pomvee::ui {
namespace {

using sim::CharacterForm;
using sim::Mood;

constexpr Argb rgb(std::uint32_t value) {
    return 0xff000000u | value;
}
constexpr Argb kClear = 0;
constexpr Argb kInk = rgb(0x21351f);
constexpr Argb kWhite = rgb(0xf8fafc);

struct Rect {
    int x, y, w, h;
};

// Where the first mismatch is, or empty when the buffers agree.
std::string firstDifference(const SceneBuffer& actual, const SceneBuffer& expected) {
    for (int y = 0; y < kSceneHeightPx; ++y) {
        for (int x = 0; x < kSceneWidthPx; ++x) {
            if (actual.at(x, y) != expected.at(x, y)) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(actual.at(x, y)) + " instead of " +
                       std::to_string(expected.at(x, y));
            }
        }
    }
    return {};
}

// Pixels of `r` that are not `colour`, described.
std::string offColour(const SceneBuffer& buffer, Rect r, Argb colour) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (buffer.at(x, y) != colour) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(buffer.at(x, y));
            }
        }
    }
    return {};
}

// ---- properties of the art; its exact look is held by the reviewed pictures
// of tests/tools/scene_pictures ----

std::unique_ptr<SceneBuffer> draw(const SceneInput& input) {
    auto buffer = std::make_unique<SceneBuffer>();
    buffer->pixels.fill(0x12345678u);  // whatever was there before must go
    drawScene(*buffer, input);
    return buffer;
}

SceneInput inputFor(CharacterForm form, Mood mood = Mood::Neutral) {
    SceneInput input;
    input.pet.form = form;
    input.pet.mood = mood;
    return input;
}

std::vector<CharacterForm> allForms() {
    std::vector<CharacterForm> forms;
    for (int i = 0; i <= static_cast<int>(CharacterForm::Sage); ++i) {
        forms.push_back(static_cast<CharacterForm>(i));
    }
    return forms;
}

struct Bounds {
    int left = kSceneWidthPx, top = kSceneHeightPx, right = -1, bottom = -1;
};

Bounds drawnBounds(const SceneBuffer& buffer) {
    Bounds b;
    for (int y = 0; y < kSceneHeightPx; ++y) {
        for (int x = 0; x < kSceneWidthPx; ++x) {
            if (buffer.at(x, y) == kClear) continue;
            b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                 std::max(b.bottom, y)};
        }
    }
    return b;
}

TEST(PetSceneSprite, EachFormIsDistinctFitsItsGridAndHasABodyAndEyes) {
    std::set<std::vector<std::tuple<int, int, SpriteTone>>> seen;
    for (const CharacterForm form : allForms()) {
        SCOPED_TRACE(std::string(sim::toWord(form)));
        std::vector<std::tuple<int, int, SpriteTone>> cells;
        std::set<std::pair<int, int>> places;
        std::set<SpriteTone> tones;
        for (const SpriteCell& c : spriteCells(form)) {
            EXPECT_TRUE(c.x >= 0 && c.x < kSpriteColumns && c.y >= 0 && c.y < kSpriteRows)
                << int{c.x} << "," << int{c.y};
            EXPECT_TRUE(places.emplace(c.x, c.y).second) << "two cells at one place";
            cells.emplace_back(c.x, c.y, c.tone);
            tones.insert(c.tone);
        }
        EXPECT_TRUE(tones.count(SpriteTone::Body) && tones.count(SpriteTone::Shade));
        // Every form but the egg looks out.
        EXPECT_EQ(tones.count(SpriteTone::Eye) > 0, form != CharacterForm::Egg);
        EXPECT_TRUE(seen.insert(cells).second) << "drawn like an earlier form";
    }
}

TEST(PetSceneSprite, TheEggIsMirrorSymmetric) {
    std::set<std::tuple<int, int, SpriteTone>> cells;
    for (const SpriteCell& c : spriteCells(CharacterForm::Egg)) cells.emplace(c.x, c.y, c.tone);
    ASSERT_FALSE(cells.empty());
    for (const auto& [x, y, tone] : cells) {
        EXPECT_TRUE(cells.count({kSpriteColumns - 1 - x, y, tone})) << x << "," << y;
    }
}

// A calm walking pet is its sprite and nothing else: each cell an 8 px square
// in the mood's colours, the whole sprite inside the screen.
TEST(PetSceneSprite, ACalmPetIsDrawnAsItsCellsInTheMoodsColours) {
    const MoodPalette palette = moodPalette(Mood::Neutral);
    std::optional<Argb> accent;
    for (const CharacterForm form : allForms()) {
        SCOPED_TRACE(std::string(sim::toWord(form)));
        const auto buffer = draw(inputFor(form));
        const std::span<const SpriteCell> cells = spriteCells(form);
        int minX = kSpriteColumns, minY = kSpriteRows;
        for (const SpriteCell& c : cells) {
            minX = std::min<int>(minX, c.x);
            minY = std::min<int>(minY, c.y);
        }
        const Bounds drawn = drawnBounds(*buffer);
        const int originX = drawn.left - kSceneCellPx * minX;
        const int originY = drawn.top - kSceneCellPx * minY;
        SceneBuffer expected;
        for (const SpriteCell& c : cells) {
            const int left = originX + kSceneCellPx * c.x, top = originY + kSceneCellPx * c.y;
            ASSERT_TRUE(left >= 0 && top >= 0 && left + kSceneCellPx <= kSceneWidthPx &&
                        top + kSceneCellPx <= kSceneHeightPx)
                << "cell " << int{c.x} << "," << int{c.y} << " leaves the screen";
            Argb colour = buffer->at(left, top);
            switch (c.tone) {
                case SpriteTone::Body:
                    colour = palette.body;
                    break;
                case SpriteTone::Shade:
                    colour = palette.shade;
                    break;
                case SpriteTone::Eye:
                    colour = palette.eye;
                    break;
                case SpriteTone::Accent:
                    // One fixed colour for every form, and not a mood's.
                    if (!accent) accent = colour;
                    EXPECT_EQ(colour, *accent);
                    EXPECT_NE(colour, palette.body);
                    break;
            }
            for (int y = top; y < top + kSceneCellPx; ++y) {
                for (int x = left; x < left + kSceneCellPx; ++x) {
                    expected.pixels[static_cast<std::size_t>(y * kSceneWidthPx + x)] = colour;
                }
            }
        }
        EXPECT_EQ(firstDifference(*buffer, expected), "");
    }
}

TEST(PetSceneGhost, ADeadPetLooksTheSameWhateverElseHoldsAndOnlyInGhostlyColours) {
    SceneInput dead = inputFor(CharacterForm::Guardian, Mood::Dead);
    const auto ghost = draw(dead);
    const MoodPalette palette = moodPalette(Mood::Dead);
    std::set<Argb> colours;
    for (const Argb pixel : ghost->pixels) colours.insert(pixel);
    colours.erase(kClear);
    colours.erase(palette.body);
    colours.erase(palette.shade);
    colours.erase(palette.eye);
    EXPECT_LE(colours.size(), 1u) << "one light besides the palette";
    EXPECT_NE(firstDifference(*ghost, *draw(inputFor(CharacterForm::Guardian))), "");

    const std::pair<const char*, void (*)(SceneInput&)> changes[] = {
        {"another form", [](SceneInput& in) { in.pet.form = CharacterForm::Egg; }},
        {"clock", [](SceneInput& in) { in.clockMs = 1234; }},
        {"reaction",
         [](SceneInput& in) {
             in.reaction = Reaction::Meal;
             in.reactionMs = 700;
         }},
        {"game",
         [](SceneInput& in) {
             in.mode = StageMode::Game;
             in.reaction = Reaction::GameWin;
         }},
        {"poop, sickness and a call",
         [](SceneInput& in) {
             in.pet.poopCount = 5;
             in.pet.isSick = true;
             in.pet.attentionKind = sim::AttentionKind::Discipline;
         }},
    };
    for (const auto& [what, change] : changes) {
        SceneInput changed = dead;
        change(changed);
        EXPECT_EQ(firstDifference(*draw(changed), *ghost), "") << what;
    }
}

TEST(PetScenePoop, PilesAddUpToThreeBelowThePetLeftToRight) {
    const SceneInput clean = inputFor(CharacterForm::Bloom);
    auto previous = draw(clean);
    int previousLeft = -1;
    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE(count);
        SceneInput dirty = clean;
        dirty.pet.poopCount = count;
        const auto buffer = draw(dirty);
        // What this pile adds starts right of where the pile before it starts (neighbours
        // may overlap), in the lower half.
        Bounds added;
        for (int y = 0; y < kSceneHeightPx; ++y) {
            for (int x = 0; x < kSceneWidthPx; ++x) {
                if (buffer->at(x, y) == previous->at(x, y)) continue;
                added = {std::min(added.left, x), std::min(added.top, y), std::max(added.right, x),
                         std::max(added.bottom, y)};
            }
        }
        ASSERT_GE(added.right, 0) << "the pile is not drawn";
        EXPECT_GT(added.left, previousLeft);
        EXPECT_GE(added.top, kSceneHeightPx / 2);
        previousLeft = added.left;
        previous = draw(dirty);
    }
    for (const int more : {4, 9}) {
        SceneInput dirty = clean;
        dirty.pet.poopCount = more;
        EXPECT_EQ(firstDifference(*draw(dirty), *previous), "") << more << " piles";
    }
}

TEST(PetSceneReaction, EachCareReactionsPropsMoveAndRestAtItsEnd) {
    for (const Reaction reaction : {Reaction::Meal, Reaction::Candy, Reaction::Toilet,
                                    Reaction::Medicine, Reaction::Discipline}) {
        SCOPED_TRACE(std::string(toWord(reaction)));
        const auto at = [reaction](double ms) {
            SceneInput input = inputFor(CharacterForm::Egg);
            input.reaction = reaction;
            input.reactionMs = ms;
            return draw(input);
        };
        const auto calm = draw(inputFor(CharacterForm::Egg));
        EXPECT_NE(firstDifference(*at(kCareReactionMs / 2.0), *calm), "") << "no props";
        EXPECT_NE(firstDifference(*at(0), *at(kCareReactionMs)), "") << "the props stand still";
        EXPECT_EQ(firstDifference(*at(2.0 * kCareReactionMs), *at(kCareReactionMs)), "")
            << "the props go on past the reaction's end";
    }
}

// The left edge of the egg's top row (four shade cells from column 4).
int eggTopRowLeft(const SceneBuffer& buffer) {
    for (int x = 0; x < kSceneWidthPx; ++x) {
        if (buffer.at(x, 60) != kClear) return x;
    }
    return -1;
}

TEST(PetSceneLean, TheGameDirectionLeansThePetWithoutSway) {
    struct Case {
        GameDirection direction;
        double directionMs;
        double clockMs;
        int lean;
    };
    const Case cases[] = {
        {GameDirection::Right, 0, 0, 0},
        {GameDirection::Right, 0, 400, 0},
        {GameDirection::Right, 160, 0, 21},
        {GameDirection::Left, 160, 0, -21},
        {GameDirection::Right, 200, 0, 23},
        {GameDirection::Left, 200, 0, -23},
        {GameDirection::Left, 100, 0, -16},
        {GameDirection::Right, 320, 0, 24},
        {GameDirection::Left, 5000, 400, -24},
        {GameDirection::None, 160, 400, 2},  // no direction: sway +2 at 400 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(toWord(c.direction)) + " " + std::to_string(c.directionMs));
        SceneInput input = inputFor(CharacterForm::Egg);
        input.direction = c.direction;
        input.directionMs = c.directionMs;
        input.clockMs = c.clockMs;
        EXPECT_EQ(eggTopRowLeft(*draw(input)), 72 + c.lean + 32);
    }
}

TEST(PetSceneArrow, TheRightArrowIsCutAtTheEdgeAndTheLeftOneIsWhole) {
    struct Case {
        GameDirection direction;
        double clockMs;
        Argb colour;
        std::vector<Rect> rects;
    };
    const Case cases[] = {
        {GameDirection::Right, 0, kInk, {{168, 76, 24, 8}, {184, 68, 8, 24}}},
        {GameDirection::Right, 100, rgb(0xffe066), {{168, 76, 24, 8}, {184, 68, 8, 24}}},
        {GameDirection::Left, 100, rgb(0xffe066), {{8, 76, 32, 8}, {16, 68, 8, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clockMs);
        SceneInput input = inputFor(CharacterForm::Egg);
        input.direction = c.direction;
        input.clockMs = c.clockMs;
        const auto buffer = draw(input);
        for (const Rect& r : c.rects) EXPECT_EQ(offColour(*buffer, r, c.colour), "");
        // What lies past the right edge must not wrap into the next rows' left end.
        if (c.direction == GameDirection::Right) {
            EXPECT_EQ(offColour(*buffer, {0, 68, 8, 25}, kClear), "");
        }
    }
}

TEST(PetScenePose, TheFirstRuleThatHoldsWins) {
    struct Case {
        std::string name;
        void (*change)(ScenePet&);
        StageMode mode;
        Reaction reaction;
        ScenePose pose;
    };
    const auto none = [](ScenePet&) {};
    const Case cases[] = {
        {"dead mood", [](ScenePet& p) { p.mood = Mood::Dead; }, StageMode::Game, Reaction::GameWin,
         ScenePose::Dead},
        {"death record", [](ScenePet& p) { p.isDead = true; }, StageMode::Pet, Reaction::Meal,
         ScenePose::Dead},
        {"win in game mode", none, StageMode::Game, Reaction::GameWin, ScenePose::Happy},
        {"loss", none, StageMode::Pet, Reaction::GameLoss, ScenePose::Angry},
        {"meal while asleep", [](ScenePet& p) { p.mood = Mood::Sleeping; }, StageMode::Pet,
         Reaction::Meal, ScenePose::Eating},
        {"candy", none, StageMode::Game, Reaction::Candy, ScenePose::Eating},
        {"discipline reaction", none, StageMode::Pet, Reaction::Discipline, ScenePose::Angry},
        {"game mode over evolution",
         [](ScenePet& p) { p.evolutionAnimationStartedAt = p.lastUpdatedAt; }, StageMode::Game,
         Reaction::None, ScenePose::Game},
        {"evolution one ms short of five minutes",
         [](ScenePet& p) {
             p.evolutionAnimationStartedAt = 1'000'000;
             p.lastUpdatedAt = 1'299'999;
             p.mood = Mood::Sleeping;
         },
         StageMode::Pet, Reaction::None, ScenePose::Evolution},
        {"evolution at exactly five minutes",
         [](ScenePet& p) {
             p.evolutionAnimationStartedAt = 1'000'000;
             p.lastUpdatedAt = 1'300'000;
         },
         StageMode::Pet, Reaction::None, ScenePose::Walking},
        {"sleeping over a discipline call",
         [](ScenePet& p) {
             p.mood = Mood::Sleeping;
             p.attentionKind = sim::AttentionKind::Discipline;
         },
         StageMode::Pet, Reaction::None, ScenePose::Sleeping},
        {"discipline call over poop",
         [](ScenePet& p) {
             p.attentionKind = sim::AttentionKind::Discipline;
             p.poopCount = 2;
         },
         StageMode::Pet, Reaction::Toilet, ScenePose::DisciplineCall},
        {"poop over sickness",
         [](ScenePet& p) {
             p.poopCount = 1;
             p.mood = Mood::Sick;
         },
         StageMode::Pet, Reaction::None, ScenePose::Pooping},
        {"sick flag with a happy mood, medicine playing",
         [](ScenePet& p) {
             p.isSick = true;
             p.mood = Mood::Happy;
         },
         StageMode::Pet, Reaction::Medicine, ScenePose::Sick},
        {"angry", [](ScenePet& p) { p.mood = Mood::Angry; }, StageMode::Pet, Reaction::None,
         ScenePose::Angry},
        {"happy", [](ScenePet& p) { p.mood = Mood::Happy; }, StageMode::Pet, Reaction::None,
         ScenePose::Happy},
        {"sad walks", [](ScenePet& p) { p.mood = Mood::Sad; }, StageMode::Pet, Reaction::None,
         ScenePose::Walking},
        {"hunger call walks", [](ScenePet& p) { p.attentionKind = sim::AttentionKind::Hunger; },
         StageMode::Pet, Reaction::None, ScenePose::Walking},
    };
    for (const Case& c : cases) {
        ScenePet pet;
        pet.lastUpdatedAt = 5'000'000;
        c.change(pet);
        EXPECT_EQ(toWord(selectPose(pet, c.mode, c.reaction)), toWord(c.pose)) << c.name;
    }
}

TEST(PetSceneEvolution, SparklesAreDrawnOnlyInsideTheFiveMinutes) {
    for (const auto& [sinceChange, sparkling] :
         {std::pair{299'999, true}, std::pair{300'000, false}}) {
        SceneInput input = inputFor(CharacterForm::Spark);
        input.pet.evolutionAnimationStartedAt = 10'000;
        input.pet.lastUpdatedAt = 10'000 + sinceChange;
        // The first sparkle's middle cell at clock 0 (origin 70, 56).
        EXPECT_EQ(draw(input)->at(62, 64), sparkling ? kWhite : kClear) << sinceChange;
    }
}

TEST(PetSceneSnap, SnapsToTheNearestMultipleOfEightWithHalvesUp) {
    const std::pair<double, int> cases[] = {{0, 0},    {3.99, 0},    {4, 8},    {11.99, 8},
                                            {12, 16},  {36, 40},     {-4, 0},   {-4.01, -8},
                                            {-12, -8}, {-12.5, -16}, {6.16, 8}, {100, 104}};
    for (const auto& [v, snapped] : cases) EXPECT_EQ(snapToCell(v), snapped) << v;
}

using pomvee::testing::expectEveryValueRoundTrips;

TEST(PetSceneWords, WordsReadBackAndUnknownWordsAreRefused) {
    expectEveryValueRoundTrips(StageMode::Game, stageModeFromWord);
    expectEveryValueRoundTrips(Reaction::GameLoss, reactionFromWord);
    expectEveryValueRoundTrips(GameDirection::Right, gameDirectionFromWord);
    EXPECT_EQ(reactionFromWord("game-win"), Reaction::GameWin);
    EXPECT_EQ(reactionFromWord("feed"), std::nullopt);
    EXPECT_EQ(gameDirectionFromWord("up"), std::nullopt);
    EXPECT_EQ(stageModeFromWord("Pet"), std::nullopt);
}

TEST(PetSceneInput, ThePausedClockAndTheFieldsComeFromTheRecord) {
    struct Case {
        sim::ClockState state;
        bool isPaused;
        bool standsStill;
    };
    for (const Case& c :
         {Case{sim::ClockState::Running, false, false}, Case{sim::ClockState::Unset, false, false},
          Case{sim::ClockState::Paused, false, true}, Case{sim::ClockState::Setting, false, true},
          Case{sim::ClockState::Running, true, true}}) {
        sim::Pet pet = sim::createPet(1000);
        pet.og.clockState = c.state;
        pet.og.isPaused = c.isPaused;
        EXPECT_EQ(ScenePet::from(pet).clockStandsStill, c.standsStill)
            << sim::toWord(c.state) << " " << c.isPaused;
    }
    sim::Pet pet = sim::createPet(1000);
    pet.mood = Mood::Angry;
    pet.lastUpdatedAt = 4321;
    pet.og.death.isDead = true;
    pet.og.evolution.characterForm = CharacterForm::Rascal;
    pet.og.evolution.evolutionAnimationStartedAt = 1234;
    pet.og.attentionCall.kind = sim::AttentionKind::Poop;
    pet.og.poopCount = 4;
    pet.og.isSick = true;
    const ScenePet scene = ScenePet::from(pet);
    EXPECT_EQ(scene.mood, Mood::Angry);
    EXPECT_EQ(scene.lastUpdatedAt, 4321);
    EXPECT_TRUE(scene.isDead);
    EXPECT_EQ(scene.form, CharacterForm::Rascal);
    EXPECT_EQ(scene.evolutionAnimationStartedAt, 1234);
    EXPECT_EQ(scene.attentionKind, sim::AttentionKind::Poop);
    EXPECT_EQ(scene.poopCount, 4);
    EXPECT_TRUE(scene.isSick);
}

TEST(PetSceneImage, TheImageHoldsTheBufferWithItsTransparency) {
    SceneInput input = inputFor(CharacterForm::Sprout);
    input.pet.poopCount = 2;
    const auto buffer = draw(input);
    const QImage image = renderScene(input);
    ASSERT_EQ(image.size(), QSize(kSceneWidthPx, kSceneHeightPx));
    for (int y = 0; y < kSceneHeightPx; ++y) {
        for (int x = 0; x < kSceneWidthPx; ++x) {
            ASSERT_EQ(image.pixel(x, y), buffer->at(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace pomvee::ui
