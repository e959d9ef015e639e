#include "ui/screen/pet_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

#include "sim/pet_facts.h"
#include "sim/word_table.h"
#include "ui/screen/pet_sprites.h"

namespace pomvee::ui {
namespace {

constexpr Argb opaque(std::uint32_t rgb) {
    return 0xff000000u | rgb;
}

constexpr Argb kInk = opaque(0x21351f);
constexpr Argb kAccent = opaque(0xfff3a3);
constexpr Argb kWhite = opaque(0xf8fafc);

constexpr int kOriginX = 72;
constexpr int kOriginY = 56;
constexpr double kLeanMs = 320;
constexpr double kLeanPx = 24;
constexpr double kEvolutionShownMs = 300000;
constexpr double kSleepCycleMs = 1800;
constexpr int kMaxPoopPiles = 3;

constexpr std::string_view kGhost[] = {
    "..ssss......", ".bbbbbb...w.", "bbbbbbbb.www", "bbebbebb..w.", "bbbbbbbb..w.",
    "bbbeebbb....", "bbbbbbbb....", "bbbbbbbb....", "ssssssss....",
};
constexpr std::string_view kPoopPile[] = {"..m...", ".mhd..", ".mmmm.", "mhmmd.", "ddmmdd"};

long long floorToInt(double v) {
    return static_cast<long long>(std::floor(v));
}
bool isEven(long long n) {
    return n % 2 == 0;
}
bool sinePositive(double clockMs, double periodMs) {
    return std::sin(clockMs / periodMs) > 0;
}

class Canvas {
  public:
    explicit Canvas(SceneBuffer& surface) : surface_(surface) {}

    // Everything is clipped to the surface: several shapes reach past its edges.
    void fill(int left, int top, int width, int height, Argb colour) {
        const int x0 = std::max(left, 0);
        const int y0 = std::max(top, 0);
        const int x1 = std::min(left + width, kSceneWidthPx);
        const int y1 = std::min(top + height, kSceneHeightPx);
        if (x0 >= x1 || y0 >= y1) return;
        for (int y = y0; y < y1; ++y) {
            Argb* row = surface_.pixels.data() + static_cast<std::ptrdiff_t>(y) * kSceneWidthPx;
            std::fill(row + x0, row + x1, colour);
        }
    }
    void cell(int left, int top, Argb colour) {
        fill(left, top, kSceneCellPx, kSceneCellPx, colour);
    }

    template <typename ColourOf>
    void grid(int left, int top, std::span<const std::string_view> rows, ColourOf colourOf) {
        for (std::size_t y = 0; y < rows.size(); ++y) {
            for (std::size_t x = 0; x < rows[y].size(); ++x) {
                if (rows[y][x] == '.') continue;
                cell(left + static_cast<int>(x) * kSceneCellPx,
                     top + static_cast<int>(y) * kSceneCellPx, colourOf(rows[y][x]));
            }
        }
    }

    void sparkle(int sx, int sy, Argb colour) {
        fill(sx + 8, sy, 8, 8, colour);
        fill(sx, sy + 8, 24, 8, colour);
        fill(sx + 8, sy + 16, 8, 8, colour);
    }

  private:
    SceneBuffer& surface_;
};

struct Frame {
    const SceneInput& in;
    ScenePose pose;
    MoodPalette palette;
    int x;
    int y;
    double c;
};

int bobFor(ScenePose pose, double c) {
    switch (pose) {
        case ScenePose::Dead:
            return 8;
        case ScenePose::Happy:
            return sinePositive(c, 130) ? -8 : 0;
        case ScenePose::Angry:
            return 4;
        case ScenePose::Sleeping:
            return sinePositive(c, 520) ? 1 : 0;
        case ScenePose::Eating:
        case ScenePose::Game:
        case ScenePose::Evolution:
        case ScenePose::DisciplineCall:
        case ScenePose::Pooping:
        case ScenePose::Sick:
        case ScenePose::Walking:
            break;
    }
    return sinePositive(c, 360) ? -2 : 0;
}

int swayFor(ScenePose pose, GameDirection direction, double c) {
    if (pose == ScenePose::Sleeping || pose == ScenePose::Dead) return 0;
    if (direction != GameDirection::None) return 0;
    return isEven(floorToInt(c / 360)) ? -2 : 2;
}

int leanFor(GameDirection direction, double directionMs) {
    if (direction == GameDirection::None) return 0;
    const double t = std::clamp(directionMs / kLeanMs, 0.0, 1.0);
    const double e = 1 - (1 - t) * (1 - t) * (1 - t);
    const double sign = direction == GameDirection::Right ? 1 : -1;
    return static_cast<int>(floorToInt(sign * kLeanPx * e + 0.5));
}

void drawGhost(Canvas& canvas, const Frame& f) {
    canvas.grid(f.x + 16, f.y + 8, kGhost, [&](char tone) {
        switch (tone) {
            case 'b':
                return f.palette.body;
            case 's':
                return f.palette.shade;
            case 'e':
                return f.palette.eye;
            default:
                return kWhite;
        }
    });
}

void drawSprite(Canvas& canvas, const Frame& f) {
    for (const SpriteCell& cell : spriteCells(f.in.pet.form)) {
        Argb colour = kAccent;
        switch (cell.tone) {
            case SpriteTone::Body:
                colour = f.palette.body;
                break;
            case SpriteTone::Shade:
                colour = f.palette.shade;
                break;
            case SpriteTone::Eye:
                colour = f.palette.eye;
                break;
            case SpriteTone::Accent:
                break;
        }
        canvas.cell(f.x + kSceneCellPx * cell.x, f.y + kSceneCellPx * cell.y, colour);
    }
}

void drawPoseMark(Canvas& canvas, const Frame& f) {
    const int x = f.x;
    const int y = f.y;
    switch (f.pose) {
        case ScenePose::Game:
            canvas.fill(x + 32, y - 16, 32, 8, kAccent);
            canvas.fill(x + 40, y - 8, 16, 8, kInk);
            break;
        case ScenePose::DisciplineCall:
            canvas.fill(x + 96, y + 16, 8, sinePositive(f.c, 160) ? 32 : 16, kInk);
            canvas.fill(x + 96, y + 56, 8, 8, kInk);
            break;
        case ScenePose::Sick:
            canvas.cell(x - 16, y, kInk);
            canvas.cell(x - 8, y + 8, kInk);
            canvas.cell(x - 16, y + 16, kInk);
            break;
        case ScenePose::Eating:
            canvas.fill(x + 40, y + 48, sinePositive(f.c, 100) ? 16 : 8, 8, kInk);
            break;
        case ScenePose::Dead:
        case ScenePose::Happy:
        case ScenePose::Angry:
        case ScenePose::Evolution:
        case ScenePose::Sleeping:
        case ScenePose::Pooping:
        case ScenePose::Walking:
            break;  // no mark, or one drawn with the pose's own scene
    }
}

// Where a prop thrown from the left edge towards the pet is at progress t.
int thrownLeft(double start, double t, int x, int offset) {
    return snapToCell(start + t * (x - offset));
}

void drawMeal(Canvas& canvas, const Frame& f, double p) {
    const double t = std::min(1.0, p / 0.72);
    const int left = thrownLeft(16, t, f.x, 30);
    const int top = f.y + 48 - (std::sin(t * std::numbers::pi) > 0.55 ? 8 : 0);
    canvas.fill(left, top + 8, 40, 8, opaque(0x7f5539));
    canvas.fill(left + 8, top, 24, 8, opaque(0xf4a261));
    canvas.fill(left + 16, top - 8, 8, 8, opaque(0x74a94f));
    if (p > 0.72) canvas.cell(f.x - 8 + snapToCell((p - 0.72) * 22), f.y + 40, opaque(0xf4a261));
}

void drawCandy(Canvas& canvas, const Frame& f, double p) {
    const double t = std::min(1.0, p / 0.76);
    const int left = thrownLeft(16, t, f.x, 28);
    const int top = f.y + 32 - snapToCell(std::sin(t * std::numbers::pi) * 18);
    const Argb wrapper = isEven(floorToInt(p * 10)) ? opaque(0xff7bac) : opaque(0xffd166);
    canvas.fill(left, top + 8, 8, 8, wrapper);
    canvas.fill(left + 8, top, 24, 24, opaque(0xff5d8f));
    canvas.fill(left + 32, top + 8, 8, 8, wrapper);
    canvas.fill(left + 16, top + 8, 8, 8, kAccent);
    if (p > 0.76) canvas.sparkle(f.x - 8, f.y + 16, kAccent);
}

void drawToilet(Canvas& canvas, const Frame& f, double p) {
    const int rise = snapToCell(p * 36);
    const long long phase = floorToInt(p * 12);
    const std::array<std::array<int, 2>, 4> bases = {
        {{f.x - 16, f.y + 64}, {f.x + 16, f.y + 80}, {f.x + 80, f.y + 72}, {f.x + 104, f.y + 48}}};
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const auto [bx, by] = bases[i];
        const int top = by - rise - static_cast<int>((phase + static_cast<long long>(i)) % 3) * 8;
        canvas.fill(bx, top, 16, 16, opaque(0xdff8ff));
        canvas.cell(bx + 8, top, opaque(0x8ed8e8));
    }
    if (p > 0.58) canvas.sparkle(f.x + 88, f.y - 8, kWhite);
}

void drawMedicine(Canvas& canvas, const Frame& f, double p) {
    const double t = std::min(1.0, p / 0.72);
    const int left = thrownLeft(18, t, f.x, 30);
    const int top = f.y + 32 - snapToCell(std::sin(t * std::numbers::pi) * 12);
    canvas.fill(left, top, 16, 16, kWhite);
    canvas.fill(left + 16, top, 16, 16, opaque(0xef476f));
    canvas.cell(left + 8, top, opaque(0xd7e3e8));
    if (p > 0.72) {
        canvas.fill(f.x, f.y + 8, 8, 24, opaque(0x76d275));
        canvas.fill(f.x - 8, f.y + 16, 24, 8, opaque(0x76d275));
    }
}

void drawDisciplineProps(Canvas& canvas, const Frame& f, double p) {
    const Argb flash = isEven(floorToInt(p * 12)) ? opaque(0xffd166) : opaque(0xef476f);
    canvas.fill(f.x + 48, f.y - 32, 8, 24, flash);
    canvas.cell(f.x + 48, f.y, kInk);
    canvas.fill(f.x + 24, f.y - 24, 16, 8, flash);
    canvas.fill(f.x + 64, f.y - 24, 16, 8, flash);
    if (p > 0.45) {
        canvas.cell(f.x - 8, f.y + 24, kInk);
        canvas.cell(f.x - 16, f.y + 32, kInk);
    }
}

void drawReactionProps(Canvas& canvas, const Frame& f) {
    const double p = std::clamp(f.in.reactionMs / kCareReactionMs, 0.0, 1.0);
    switch (f.in.reaction) {
        case Reaction::Meal:
            drawMeal(canvas, f, p);
            break;
        case Reaction::Candy:
            drawCandy(canvas, f, p);
            break;
        case Reaction::Toilet:
            drawToilet(canvas, f, p);
            break;
        case Reaction::Medicine:
            drawMedicine(canvas, f, p);
            break;
        case Reaction::Discipline:
            drawDisciplineProps(canvas, f, p);
            break;
        case Reaction::None:
        case Reaction::GameWin:
        case Reaction::GameLoss:
            break;  // the game's reactions show through the pose
    }
}

void drawArrow(Canvas& canvas, const Frame& f) {
    const Argb colour = sinePositive(f.c, 110) ? opaque(0xffe066) : kInk;
    if (f.in.direction == GameDirection::Left) {
        canvas.fill(8, 76, 32, 8, colour);
        canvas.fill(16, 68, 8, 24, colour);
    } else if (f.in.direction == GameDirection::Right) {
        canvas.fill(168, 76, 32, 8, colour);
        canvas.fill(184, 68, 8, 24, colour);
    }
}

void drawSleepMarks(Canvas& canvas, const Frame& f) {
    const double phase = std::fmod(f.c, kSleepCycleMs) / kSleepCycleMs;
    const int a = f.x + 96 + static_cast<int>(floorToInt(phase * 14));
    const int b = f.y - static_cast<int>(floorToInt(phase * 18));
    const Argb colour = phase > 0.68 ? opaque(0xcbd5e1) : kWhite;
    canvas.cell(a, b + 8, colour);
    canvas.fill(a + 8, b, 16, 8, colour);
    canvas.cell(a + 8, b + 8, colour);
    canvas.fill(a, b + 16, 24, 8, colour);
    if (phase > 0.35) {
        const Argb small = opaque(0xe2e8f0);
        canvas.cell(a + 24, b, small);
        canvas.cell(a + 32, b - 8, small);
        canvas.fill(a + 24, b + 8, 16, 8, small);
    }
}

void drawEvolutionSparkles(Canvas& canvas, const Frame& f) {
    const long long n = ((floorToInt(f.c / 140) % 4) + 4) % 4;
    const Argb colour = isEven(n) ? kWhite : kAccent;
    const std::array<std::array<int, 2>, 4> spots = {
        {{f.x - 16, f.y + 8}, {f.x + 104, f.y + 16}, {f.x - 8, f.y + 64}, {f.x + 96, f.y + 72}}};
    for (std::size_t j = 0; j < spots.size(); ++j) {
        if (isEven(n + static_cast<long long>(j))) canvas.sparkle(spots[j][0], spots[j][1], colour);
    }
}

void drawPoopPiles(Canvas& canvas, int poopCount) {
    const int piles = std::clamp(poopCount, 0, kMaxPoopPiles);
    for (int k = 0; k < piles; ++k) {
        canvas.grid(16 + 34 * k, 88, kPoopPile, [](char tone) {
            switch (tone) {
                case 'd':
                    return opaque(0x5a351c);
                case 'm':
                    return opaque(0x8b5629);
                default:
                    return opaque(0xb77a3b);
            }
        });
    }
}

void drawLiving(Canvas& canvas, const Frame& f) {
    drawSprite(canvas, f);
    drawPoseMark(canvas, f);
    if (f.in.reaction != Reaction::None) drawReactionProps(canvas, f);
    if (f.in.direction != GameDirection::None) drawArrow(canvas, f);
    if (f.pose == ScenePose::Happy && f.in.reaction == Reaction::GameWin) {
        const Argb colour = sinePositive(f.c, 120) ? kAccent : kWhite;
        canvas.sparkle(f.x - 24, f.y + 8, colour);
        canvas.sparkle(f.x + 96, f.y + 16, colour);
    }
    if (f.pose == ScenePose::Angry && f.in.reaction == Reaction::GameLoss) {
        canvas.cell(f.x + 32, f.y - 16, kInk);
        canvas.cell(f.x + 48, f.y - 16, kInk);
        canvas.cell(f.x + 40, f.y - 8, kInk);
        canvas.cell(f.x + 64, f.y - 16, kInk);
    }
    if (f.pose == ScenePose::Happy) canvas.fill(f.x + 40, f.y + 40, 16, 8, f.palette.eye);
    if (f.pose == ScenePose::Angry || f.in.pet.mood == sim::Mood::Sad) {
        canvas.fill(f.x + 40, f.y + 48, 16, 8, f.palette.eye);
    }
    if (f.pose == ScenePose::Sleeping) drawSleepMarks(canvas, f);
    if (f.pose == ScenePose::Evolution) drawEvolutionSparkles(canvas, f);
    drawPoopPiles(canvas, f.in.pet.poopCount);
}

constexpr sim::WordTable<StageMode, 2> kStageModeWords{
    {{StageMode::Pet, "pet"}, {StageMode::Game, "game"}}};
constexpr sim::WordTable<Reaction, 8> kReactionWords{{{Reaction::None, "none"},
                                                      {Reaction::Meal, "meal"},
                                                      {Reaction::Candy, "candy"},
                                                      {Reaction::Toilet, "toilet"},
                                                      {Reaction::Medicine, "medicine"},
                                                      {Reaction::Discipline, "discipline"},
                                                      {Reaction::GameWin, "game-win"},
                                                      {Reaction::GameLoss, "game-loss"}}};
constexpr sim::WordTable<GameDirection, 3> kDirectionWords{{{GameDirection::None, "none"},
                                                            {GameDirection::Left, "left"},
                                                            {GameDirection::Right, "right"}}};
constexpr sim::WordTable<ScenePose, 11> kPoseWords{{{ScenePose::Walking, "walking"},
                                                    {ScenePose::Dead, "dead"},
                                                    {ScenePose::Happy, "happy"},
                                                    {ScenePose::Angry, "angry"},
                                                    {ScenePose::Eating, "eating"},
                                                    {ScenePose::Game, "game"},
                                                    {ScenePose::Evolution, "evolution"},
                                                    {ScenePose::Sleeping, "sleeping"},
                                                    {ScenePose::DisciplineCall, "discipline-call"},
                                                    {ScenePose::Pooping, "pooping"},
                                                    {ScenePose::Sick, "sick"}}};

}  // namespace

std::string_view toWord(StageMode value) {
    return sim::wordOf(kStageModeWords, value);
}

std::string_view toWord(Reaction value) {
    return sim::wordOf(kReactionWords, value);
}

std::string_view toWord(GameDirection value) {
    return sim::wordOf(kDirectionWords, value);
}

std::string_view toWord(ScenePose value) {
    return sim::wordOf(kPoseWords, value);
}

std::optional<StageMode> stageModeFromWord(std::string_view word) {
    return sim::valueOf(kStageModeWords, word);
}

std::optional<Reaction> reactionFromWord(std::string_view word) {
    return sim::valueOf(kReactionWords, word);
}

std::optional<GameDirection> gameDirectionFromWord(std::string_view word) {
    return sim::valueOf(kDirectionWords, word);
}

ScenePet ScenePet::from(const sim::Pet& pet) {
    const sim::OgState& og = pet.og;
    ScenePet scene;
    scene.mood = pet.mood;
    scene.isDead = sim::isDead(pet);
    scene.form = og.evolution.characterForm;
    scene.evolutionAnimationStartedAt = og.evolution.evolutionAnimationStartedAt;
    scene.lastUpdatedAt = pet.lastUpdatedAt;
    scene.attentionKind = og.attentionCall.kind;
    scene.poopCount = og.poopCount;
    scene.isSick = og.isSick;
    scene.clockStandsStill = sim::isClockStanding(og);
    return scene;
}

MoodPalette moodPalette(sim::Mood mood) {
    switch (mood) {
        case sim::Mood::Sick:
            return {opaque(0x88d498), opaque(0x4d9f68), opaque(0x1f2a24)};
        case sim::Mood::Angry:
            return {opaque(0xff8a65), opaque(0xb94e48), opaque(0x2b1010)};
        case sim::Mood::Sad:
            return {opaque(0x7fb3ff), opaque(0x4169a8), opaque(0x102039)};
        case sim::Mood::Sleeping:
            return {opaque(0xa790ff), opaque(0x6752ba), opaque(0x211a46)};
        case sim::Mood::Dead:
            return {opaque(0x6b7280), opaque(0x374151), opaque(0x111827)};
        case sim::Mood::Happy:
        case sim::Mood::Neutral:
            break;
    }
    return {opaque(0xffd166), opaque(0xd9902f), opaque(0x2b1b0f)};
}

ScenePose selectPose(const ScenePet& pet, StageMode mode, Reaction reaction) {
    using sim::Mood;
    if (pet.mood == Mood::Dead || pet.isDead) return ScenePose::Dead;
    if (reaction == Reaction::GameWin) return ScenePose::Happy;
    if (reaction == Reaction::GameLoss) return ScenePose::Angry;
    if (reaction == Reaction::Meal || reaction == Reaction::Candy) return ScenePose::Eating;
    if (reaction == Reaction::Discipline) return ScenePose::Angry;
    if (mode == StageMode::Game) return ScenePose::Game;
    // Measured on the record's own time, so the sparkles end with the first
    // update that comes five minutes after the change of form.
    if (pet.evolutionAnimationStartedAt &&
        static_cast<double>(pet.lastUpdatedAt) -
                static_cast<double>(*pet.evolutionAnimationStartedAt) <
            kEvolutionShownMs) {
        return ScenePose::Evolution;
    }
    if (pet.mood == Mood::Sleeping) return ScenePose::Sleeping;
    if (pet.attentionKind == sim::AttentionKind::Discipline) return ScenePose::DisciplineCall;
    if (pet.poopCount > 0) return ScenePose::Pooping;
    if (pet.mood == Mood::Sick || pet.isSick) return ScenePose::Sick;
    if (pet.mood == Mood::Angry) return ScenePose::Angry;
    if (pet.mood == Mood::Happy) return ScenePose::Happy;
    return ScenePose::Walking;
}

int snapToCell(double v) {
    return static_cast<int>(floorToInt(v / kSceneCellPx + 0.5)) * kSceneCellPx;
}

void drawScene(SceneBuffer& surface, const SceneInput& input) {
    surface.pixels.fill(0);
    Canvas canvas(surface);
    const ScenePose pose = selectPose(input.pet, input.mode, input.reaction);
    const double c = input.clockMs;
    const Frame frame{
        input,
        pose,
        moodPalette(input.pet.mood),
        kOriginX + swayFor(pose, input.direction, c) + leanFor(input.direction, input.directionMs),
        kOriginY + bobFor(pose, c),
        c};
    if (pose == ScenePose::Dead) {
        drawGhost(canvas, frame);
        return;
    }
    drawLiving(canvas, frame);
}

QImage sceneImage(const SceneBuffer& surface) {
    QImage image(kSceneWidthPx, kSceneHeightPx, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    for (int y = 0; y < kSceneHeightPx; ++y) {
        std::memcpy(image.scanLine(y), surface.pixels.data() + y * kSceneWidthPx,
                    kSceneWidthPx * sizeof(Argb));
    }
    return image;
}

QImage renderScene(const SceneInput& input) {
    auto surface = std::make_unique<SceneBuffer>();
    drawScene(*surface, input);
    return sceneImage(*surface);
}

QImage scaleNearest(const SceneBuffer& surface, QSize logicalSize, double devicePixelRatio) {
    const int width =
        std::max(1, static_cast<int>(std::lround(logicalSize.width() * devicePixelRatio)));
    const int height =
        std::max(1, static_cast<int>(std::lround(logicalSize.height() * devicePixelRatio)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(devicePixelRatio);
    // Each device pixel takes the buffer pixel under its centre.
    std::vector<int> sourceColumn(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        sourceColumn[static_cast<std::size_t>(x)] =
            static_cast<int>((2LL * x + 1) * kSceneWidthPx / (2LL * width));
    }
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>((2LL * y + 1) * kSceneHeightPx / (2LL * height));
        const Argb* source = surface.pixels.data() + sy * kSceneWidthPx;
        auto* target = reinterpret_cast<Argb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            target[x] = source[sourceColumn[static_cast<std::size_t>(x)]];
    }
    return image;
}

}  // namespace pomvee::ui
