#pragma once

// The pet screen's picture: one frame of pixel art as a pure function of the
// pet and a few clocks, drawn as opaque rectangles into a 192 x 144 buffer on
// a transparent background. No Qt state is involved, so tests, benchmarks and
// the snapshot tool all draw the same frames the widget shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QImage>
#include <QSize>

#include "sim/pet.h"

namespace pomvee::ui {

inline constexpr int kSceneWidthPx = 192;
inline constexpr int kSceneHeightPx = 144;
inline constexpr int kSceneCellPx = 8;

enum class StageMode { Pet, Game };
enum class Reaction { None, Meal, Candy, Toilet, Medicine, Discipline, GameWin, GameLoss };

// How long a care reaction shows: its props play out over this time.
inline constexpr int kCareReactionMs = 1400;
enum class GameDirection { None, Left, Right };
enum class ScenePose {
    Dead,
    Happy,
    Angry,
    Eating,
    Game,
    Evolution,
    Sleeping,
    DisciplineCall,
    Pooping,
    Sick,
    Walking
};

// Words as the interface and the snapshot tool spell them ("game-win", "left").
std::string_view toWord(StageMode value);
std::string_view toWord(Reaction value);
std::string_view toWord(GameDirection value);
std::string_view toWord(ScenePose value);
std::optional<StageMode> stageModeFromWord(std::string_view word);
std::optional<Reaction> reactionFromWord(std::string_view word);
std::optional<GameDirection> gameDirectionFromWord(std::string_view word);

// One pixel as 0xAARRGGBB: the layout of QImage::Format_ARGB32, and, since
// every pixel is either opaque or fully clear, of the premultiplied form too.
using Argb = std::uint32_t;

struct SceneBuffer {
    std::array<Argb, kSceneWidthPx * kSceneHeightPx> pixels{};
    Argb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kSceneWidthPx + x)]; }
};

// The fields of the pet record the scene reads.
struct ScenePet {
    sim::Mood mood = sim::Mood::Neutral;
    bool isDead = false;
    sim::CharacterForm form = sim::CharacterForm::Egg;
    std::optional<sim::Timestamp> evolutionAnimationStartedAt;
    sim::Timestamp lastUpdatedAt = 0;
    sim::AttentionKind attentionKind = sim::AttentionKind::None;
    int poopCount = 0;
    bool isSick = false;
    // The animation clock stands still while the device clock is paused or being set.
    bool clockStandsStill = false;

    static ScenePet from(const sim::Pet& pet);
};

// Everything one frame depends on; times are milliseconds.
struct SceneInput {
    ScenePet pet;
    StageMode mode = StageMode::Pet;
    Reaction reaction = Reaction::None;
    double reactionMs = 0;  // since the reaction began
    GameDirection direction = GameDirection::None;
    double directionMs = 0;  // since the direction was first shown
    double clockMs = 0;      // the animation clock
};

struct MoodPalette {
    Argb body;
    Argb shade;
    Argb eye;
};
MoodPalette moodPalette(sim::Mood mood);

ScenePose selectPose(const ScenePet& pet, StageMode mode, Reaction reaction);

// The multiple of 8 nearest to v, halves going up.
int snapToCell(double v);

// Clears the buffer and draws one frame.
void drawScene(SceneBuffer& surface, const SceneInput& input);

// The buffer as a 192 x 144 image (a copy; premultiplied ARGB).
QImage sceneImage(const SceneBuffer& surface);
// drawScene into a fresh image, for tools that want one frame as a picture.
QImage renderScene(const SceneInput& input);
// The buffer scaled with nearest-neighbour sampling to `logicalSize` at the
// given device-pixel ratio: every device pixel is exactly one buffer pixel,
// so cells stay hard-edged at fractional ratios too. The image carries the ratio.
QImage scaleNearest(const SceneBuffer& surface, QSize logicalSize, double devicePixelRatio);

}  // namespace pomvee::ui
