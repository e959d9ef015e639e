#include "ui/screen/pet_scene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
constexpr Argb kAccent = rgb(0xfff3a3);
constexpr Argb kWhite = rgb(0xf8fafc);

struct Rect {
    int x, y, w, h;
};

// A picture painted by the test from the tables' own text grids.
struct Picture {
    SceneBuffer buffer;

    void fill(Rect r, Argb colour) {
        for (int y = std::max(0, r.y); y < std::min(kSceneHeightPx, r.y + r.h); ++y) {
            for (int x = std::max(0, r.x); x < std::min(kSceneWidthPx, r.x + r.w); ++x) {
                buffer.pixels[static_cast<std::size_t>(y * kSceneWidthPx + x)] = colour;
            }
        }
    }
    void grid(int left, int top, std::initializer_list<std::string_view> rows,
              const std::map<char, Argb>& colours) {
        int y = top;
        for (std::string_view row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (row[i] != '.')
                    fill({left + 8 * static_cast<int>(i), y, 8, 8}, colours.at(row[i]));
            }
            y += 8;
        }
    }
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

const std::map<char, Argb> kNeutralTones = {
    {'b', rgb(0xffd166)}, {'s', rgb(0xd9902f)}, {'e', rgb(0x2b1b0f)}, {'a', kAccent}};
const std::map<char, Argb> kSadTones = {
    {'b', rgb(0x7fb3ff)}, {'s', rgb(0x4169a8)}, {'e', rgb(0x102039)}, {'a', kAccent}};

struct SpriteCase {
    CharacterForm form;
    Mood mood;
    std::initializer_list<std::string_view> rows;
};

TEST(PetSceneSprite, EachFormIsDrawnFromItsRowsAndShortRowsLeaveTheLastCellEmpty) {
    const SpriteCase cases[] = {
        {CharacterForm::Egg,
         Mood::Neutral,
         {"....ssss....", "...sbbbbs...", "..sbbbbbbs..", ".sbbbbbbbbs.", ".sbbbbbbbbs.",
          ".sbbbbbbbbs.", "..sbbbbbbs..", "...ssssss...", "....ssss...."}},
        {CharacterForm::Pebble,
         Mood::Neutral,
         {"............", "...ssssss...", "..sbbbbbbs..", ".sbbebbebs.", "sbbbbbbbbbs",
          "sbbbbbbbbbs", ".sbbbeebs..", "..sbbbbbs...", "...ssssss..."}},
        {CharacterForm::Mote,
         Mood::Neutral,
         {"............", "....ssss....", "...sbbbbs...", "..sbbebbbs..", "..sbbbbbs...",
          "..sbbebbs...", "...sbbbbs...", "....ssss....", "............"}},
        {CharacterForm::Guardian,
         Mood::Neutral,
         {"..ss....ss..", ".sbbssssbbs.", "sbbbbbbbbbbs", "sbbebbebbbs", "sbbbbbbbbbbs",
          "sbbbbeeebbbs", ".sbbbbbbbbs.", "..sbbssbbs..", "...ss..ss..."}},
        {CharacterForm::Starborn,
         Mood::Neutral,
         {".....a......", "..b.aaa.b...", ".sbbssssbbs.", "sbbbbbbbbbbs", "sbbebbebbbs",
          "sbbbbbbbbbbs", ".sbbbeebbs.", "..sbbbbbbs.", "...ss..ss..."}},
        {CharacterForm::Sage,
         Mood::Sad,
         {"...aaaaaa...", "..aabbbbaa..", ".sbbssssbbs.", "sbbbbbbbbbbs", "sbbebbebbbs",
          "sbbbbbbbbbbs", "sbbbeebbbbs", ".sbbbbbbbbs.", "..sss..sss.."}},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(std::string(sim::toWord(c.form)));
        // At clock 0 a walking pet sways 2 px left and does not bob: origin (70, 56).
        Picture expected;
        expected.grid(70, 56, c.rows, c.mood == Mood::Sad ? kSadTones : kNeutralTones);
        // A sad pet frowns.
        if (c.mood == Mood::Sad) expected.fill({110, 104, 16, 8}, rgb(0x102039));
        EXPECT_EQ(firstDifference(*draw(inputFor(c.form, c.mood)), expected.buffer), "");
    }
}

TEST(PetSceneGhost, ADeadPetShowsTheGhostAloneWithoutSwayOrProps) {
    const std::map<char, Argb> ghostTones = {
        {'b', rgb(0x6b7280)}, {'s', rgb(0x374151)}, {'e', rgb(0x111827)}, {'w', kWhite}};
    Picture expected;
    // Origin (72, 64): no sway, bob +8; the ghost starts two cells right, one down.
    expected.grid(88, 72,
                  {"..ssss......", ".bbbbbb...w.", "bbbbbbbb.www", "bbebbebb..w.", "bbbbbbbb..w.",
                   "bbbeebbb....", "bbbbbbbb....", "bbbbbbbb....", "ssssssss...."},
                  ghostTones);
    struct Case {
        bool isDead;
        double clockMs;
        Reaction reaction;
        StageMode mode;
    };
    for (const Case& c : {Case{true, 0, Reaction::Meal, StageMode::Pet},
                          Case{true, 400, Reaction::Discipline, StageMode::Game},
                          Case{false, 1000, Reaction::GameWin, StageMode::Pet}}) {
        SCOPED_TRACE(c.clockMs);
        SceneInput input = inputFor(CharacterForm::Guardian, Mood::Dead);
        input.pet.isDead = c.isDead;
        input.pet.poopCount = 5;
        input.pet.isSick = true;
        input.pet.attentionKind = sim::AttentionKind::Discipline;
        input.reaction = c.reaction;
        input.reactionMs = 700;
        input.mode = c.mode;
        input.clockMs = c.clockMs;
        EXPECT_EQ(firstDifference(*draw(input), expected.buffer), "");
    }
}

TEST(PetScenePoop, AtMostThreePilesLieOverThePetAt16And50And84) {
    const std::map<char, Argb> poopTones = {
        {'d', rgb(0x5a351c)}, {'m', rgb(0x8b5629)}, {'h', rgb(0xb77a3b)}};
    for (int count : {1, 3, 7}) {
        SCOPED_TRACE(count);
        // The same pet without droppings walks in the same place.
        SceneInput clean = inputFor(CharacterForm::Bloom);
        Picture expected;
        drawScene(expected.buffer, clean);
        for (int k = 0; k < std::min(count, 3); ++k) {
            expected.grid(16 + 34 * k, 88, {"..m...", ".mhd..", ".mmmm.", "mhmmd.", "ddmmdd"},
                          poopTones);
        }
        SceneInput dirty = clean;
        dirty.pet.poopCount = count;
        EXPECT_EQ(firstDifference(*draw(dirty), expected.buffer), "");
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

struct MarkCase {
    std::string name;
    SceneInput input;
    std::vector<std::pair<Rect, Argb>> expected;
};

SceneInput reacting(Reaction reaction, double reactionMs, double clockMs = 0,
                    Mood mood = Mood::Neutral) {
    SceneInput input = inputFor(CharacterForm::Egg, mood);
    input.reaction = reaction;
    input.reactionMs = reactionMs;
    input.clockMs = clockMs;
    return input;
}

void expectMarks(const std::vector<MarkCase>& cases) {
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto buffer = draw(c.input);
        for (const auto& [rect, colour] : c.expected) {
            EXPECT_EQ(offColour(*buffer, rect, colour), "")
                << "rect " << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h;
        }
    }
}

// Positions below are worked out from the rules by hand: at clock 0 the
// origin is (70, 56) for a walking or eating pet and (70, 60) for an angry one.
TEST(PetSceneReaction, PropsFollowTheReactionsProgress) {
    const Argb brown = rgb(0x7f5539), orange = rgb(0xf4a261), green = rgb(0x74a94f);
    const Argb bubble = rgb(0xdff8ff), shine = rgb(0x8ed8e8);
    const Argb yellow = rgb(0xffd166), red = rgb(0xef476f);
    expectMarks({
        {"meal at the start",
         reacting(Reaction::Meal, 0),
         {{{16, 112, 40, 8}, brown}, {{24, 104, 24, 8}, orange}, {{32, 96, 8, 8}, green}}},
        {"meal half way, raised",
         reacting(Reaction::Meal, 504),
         {{{40, 104, 40, 8}, brown}, {{48, 96, 24, 8}, orange}, {{56, 88, 8, 8}, green}}},
        {"meal at the end, with a crumb",
         reacting(Reaction::Meal, 1400),
         {{{56, 112, 40, 8}, brown}, {{70, 96, 8, 8}, orange}}},
        {"candy at the top of its arc",
         reacting(Reaction::Candy, 532),
         {{{40, 80, 8, 8}, yellow},
          {{48, 72, 24, 8}, rgb(0xff5d8f)},
          {{56, 80, 8, 8}, kAccent},
          {{72, 80, 8, 8}, yellow}}},
        {"toilet half way",
         reacting(Reaction::Toilet, 700),
         {{{54, 104, 8, 8}, bubble},
          {{62, 104, 8, 8}, shine},
          {{54, 112, 16, 8}, bubble},
          {{94, 112, 8, 8}, shine},
          {{86, 120, 16, 8}, bubble},
          {{158, 96, 8, 8}, shine},
          {{182, 88, 8, 8}, shine},
          {{166, 48, 8, 8}, kClear}}},
        {"toilet at the end, with a sparkle",
         reacting(Reaction::Toilet, 1400),
         {{{166, 48, 8, 8}, kWhite}, {{158, 56, 24, 8}, kWhite}, {{166, 64, 8, 8}, kWhite}}},
        {"medicine in flight",
         reacting(Reaction::Medicine, 700),
         {{{48, 80, 8, 16}, kWhite},
          {{56, 80, 8, 8}, rgb(0xd7e3e8)},
          {{64, 80, 16, 16}, red},
          {{62, 72, 24, 8}, kClear}}},
        {"medicine landed, with a cross",
         reacting(Reaction::Medicine, 1400),
         {{{56, 88, 8, 16}, kWhite},
          {{64, 96, 8, 8}, kWhite},
          {{64, 88, 8, 8}, rgb(0xd7e3e8)},
          {{72, 88, 16, 16}, red},
          {{70, 64, 8, 24}, rgb(0x76d275)},
          {{62, 72, 24, 8}, rgb(0x76d275)}}},
        {"discipline at the start",
         reacting(Reaction::Discipline, 0),
         {{{118, 28, 8, 24}, yellow},
          {{118, 60, 8, 8}, kInk},
          {{94, 36, 16, 8}, yellow},
          {{134, 36, 16, 8}, yellow},
          {{62, 84, 8, 8}, kClear}}},
        {"discipline flashing", reacting(Reaction::Discipline, 150), {{{118, 28, 8, 24}, red}}},
        {"discipline at the end",
         reacting(Reaction::Discipline, 1400),
         {{{118, 28, 8, 24}, yellow}, {{62, 84, 8, 8}, kInk}, {{54, 92, 8, 8}, kInk}}},
    });
}

SceneInput withPet(void (*change)(SceneInput&), double clockMs = 0) {
    SceneInput input = inputFor(CharacterForm::Egg);
    input.clockMs = clockMs;
    change(input);
    return input;
}

TEST(PetSceneMarks, PoseMarksFacesAndSparkles) {
    const Argb sleepWhite = kWhite, sleepGrey = rgb(0xcbd5e1);
    expectMarks({
        {"game bar over the head",
         withPet([](SceneInput& in) { in.mode = StageMode::Game; }),
         {{{102, 40, 32, 8}, kAccent}, {{110, 48, 16, 8}, kInk}}},
        {"sick chevron",
         withPet([](SceneInput& in) { in.pet.mood = Mood::Sick; }),
         {{{54, 56, 8, 8}, kInk}, {{62, 64, 8, 8}, kInk}, {{54, 72, 8, 8}, kInk}}},
        {"discipline call, short stroke",
         withPet([](SceneInput& in) { in.pet.attentionKind = sim::AttentionKind::Discipline; }),
         {{{166, 72, 8, 16}, kInk}, {{166, 88, 8, 16}, kClear}, {{166, 112, 8, 8}, kInk}}},
        {"discipline call, long stroke (bobbed up 2)",
         withPet([](SceneInput& in) { in.pet.attentionKind = sim::AttentionKind::Discipline; },
                 200),
         {{{166, 70, 8, 32}, kInk}}},
        {"chewing mouth, narrow", reacting(Reaction::Meal, 0), {{{110, 104, 8, 8}, kInk}}},
        {"chewing mouth, wide (bobbed up 2)",
         reacting(Reaction::Meal, 0, 150),
         {{{110, 102, 16, 8}, kInk}}},
        {"sleep marks at the start of their drift",
         withPet([](SceneInput& in) { in.pet.mood = Mood::Sleeping; }),
         {{{168, 64, 8, 8}, sleepWhite},
          {{176, 56, 16, 8}, sleepWhite},
          {{168, 72, 24, 8}, sleepWhite},
          {{168, 56, 8, 8}, kClear}}},
        {"sleep marks late in their drift, cut at the edge",
         withPet([](SceneInput& in) { in.pet.mood = Mood::Sleeping; }, 1260),
         {{{177, 53, 8, 8}, sleepGrey},
          {{185, 45, 7, 8}, sleepGrey},
          {{177, 61, 15, 8}, sleepGrey}}},
        {"a pet leaning left while asleep shows the small z",
         withPet(
             [](SceneInput& in) {
                 in.pet.mood = Mood::Sleeping;
                 in.direction = GameDirection::Left;
                 in.directionMs = 320;
             },
             720),
         {{{149, 58, 8, 8}, sleepWhite},
          {{173, 50, 8, 8}, rgb(0xe2e8f0)},
          {{181, 42, 8, 8}, rgb(0xe2e8f0)},
          {{173, 58, 16, 8}, rgb(0xe2e8f0)}}},
        {"no small z before a third of the drift",
         withPet(
             [](SceneInput& in) {
                 in.pet.mood = Mood::Sleeping;
                 in.direction = GameDirection::Left;
                 in.directionMs = 320;
             },
             540),
         {{{156, 52, 16, 8}, sleepWhite}, {{172, 52, 8, 8}, kClear}}},
        {"evolution sparkles, first pair",
         withPet([](SceneInput& in) { in.pet.evolutionAnimationStartedAt = 0; }),
         {{{62, 64, 8, 8}, kWhite},
          {{54, 72, 24, 8}, kWhite},
          {{70, 120, 8, 8}, kWhite},
          {{182, 72, 8, 8}, kClear}}},
        {"evolution sparkles, second pair",
         withPet([](SceneInput& in) { in.pet.evolutionAnimationStartedAt = 0; }, 140),
         {{{182, 70, 8, 8}, kAccent}, {{62, 62, 8, 8}, kClear}}},
        {"win sparkles and smile",
         reacting(Reaction::GameWin, 0),
         {{{54, 64, 8, 8}, kWhite}, {{174, 72, 8, 8}, kWhite}, {{110, 96, 16, 8}, rgb(0x2b1b0f)}}},
        {"a sad winner smiles and frowns",
         reacting(Reaction::GameWin, 0, 0, Mood::Sad),
         {{{110, 96, 16, 8}, rgb(0x102039)}, {{110, 104, 16, 8}, rgb(0x102039)}}},
        {"loss marks and frown",
         reacting(Reaction::GameLoss, 0),
         {{{102, 44, 8, 8}, kInk},
          {{118, 44, 8, 8}, kInk},
          {{110, 52, 8, 8}, kInk},
          {{134, 44, 8, 8}, kInk},
          {{110, 108, 16, 8}, rgb(0x2b1b0f)}}},
    });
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
