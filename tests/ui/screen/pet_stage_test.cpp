#include "ui/screen/pet_stage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "qt_app_environment.h"

namespace pomvee::ui {
namespace {

constexpr double kHourMs = 3'600'000;

sim::Pet livelyPet() {
    sim::Pet pet = sim::createPet(1'000'000);
    pet.name = "Mochi";
    pet.mood = sim::Mood::Happy;
    pet.og.clockState = sim::ClockState::Running;
    pet.og.evolution.characterForm = sim::CharacterForm::Bloom;
    return pet;
}

// A stage on a hand-driven clock, shown: its first frame is drawn at once.
class PetStageTest : public ::testing::Test {
  protected:
    PetStageTest() : stage_(nullptr, [this] { return now_; }) {
        stage_.setPet(livelyPet());
        stage_.show();
    }

    // Moves the clock on and runs the loop once.
    void frameAfter(double ms) {
        now_ += ms;
        stage_.tick();
    }

    double now_ = 50'000;
    PetStage stage_;
};

TEST_F(PetStageTest, DrawsAtMostTwelveFramesASecondAndCapsAStall) {
    ASSERT_TRUE(stage_.isFrameLoopRunning());
    const int first = stage_.framesDrawn();
    EXPECT_GE(first, 1);
    EXPECT_EQ(stage_.animationClockMs(), 0);

    frameAfter(83);  // 83 ms < 1000/12 ms: too early
    EXPECT_EQ(stage_.framesDrawn(), first);
    frameAfter(1);
    EXPECT_EQ(stage_.framesDrawn(), first + 1);
    EXPECT_DOUBLE_EQ(stage_.animationClockMs(), 84);

    frameAfter(5000);  // a stall counts as 100 ms
    EXPECT_DOUBLE_EQ(stage_.animationClockMs(), 184);
}

TEST_F(PetStageTest, APausedOrSettingClockStandsStillWhileAReactionRunsOn) {
    struct Case {
        sim::ClockState state;
        bool isPaused;
        double clockAfter;
    };
    for (const Case& c :
         {Case{sim::ClockState::Paused, false, 0}, Case{sim::ClockState::Setting, false, 0},
          Case{sim::ClockState::Running, true, 0}, Case{sim::ClockState::Running, false, 300}}) {
        SCOPED_TRACE(std::string(sim::toWord(c.state)) + (c.isPaused ? " paused" : ""));
        PetStage stage(nullptr, [this] { return now_; });
        sim::Pet pet = livelyPet();
        pet.og.clockState = c.state;
        pet.og.isPaused = c.isPaused;
        stage.setPet(pet);
        stage.setReaction(Reaction::Meal, 1);
        stage.show();
        for (int i = 0; i < 3; ++i) {
            now_ += 100;
            stage.tick();
        }
        EXPECT_DOUBLE_EQ(stage.animationClockMs(), c.clockAfter);
        EXPECT_DOUBLE_EQ(stage.reactionMs(), 300);
    }
}

TEST_F(PetStageTest, NoFramesWhileHiddenAndNoCatchUpAfter) {
    frameAfter(90);
    const int drawn = stage_.framesDrawn();
    stage_.hide();
    EXPECT_FALSE(stage_.isFrameLoopRunning());
    for (int i = 0; i < 3; ++i) frameAfter(kHourMs);
    EXPECT_EQ(stage_.framesDrawn(), drawn);
    EXPECT_DOUBLE_EQ(stage_.animationClockMs(), 90);

    stage_.show();
    EXPECT_TRUE(stage_.isFrameLoopRunning());
    EXPECT_DOUBLE_EQ(stage_.animationClockMs(), 90);  // carries on where it stopped
    frameAfter(85);
    EXPECT_DOUBLE_EQ(stage_.animationClockMs(), 175);
}

TEST_F(PetStageTest, AFreshOpeningStartsEveryClockAtZero) {
    stage_.setReaction(Reaction::Meal, 1);
    stage_.setDirection(GameDirection::Left, 1);
    frameAfter(100);
    stage_.resetClocks();
    EXPECT_EQ(stage_.animationClockMs(), 0);
    EXPECT_EQ(stage_.reactionMs(), 0);
    EXPECT_EQ(stage_.directionMs(), 0);
    frameAfter(90);
    EXPECT_DOUBLE_EQ(stage_.animationClockMs(), 90);
    EXPECT_DOUBLE_EQ(stage_.reactionMs(), 90);
}

TEST_F(PetStageTest, ANewKindOrKeyRestartsTheReactionAndTheSameOneDoesNot) {
    stage_.setReaction(Reaction::Meal, 1);
    frameAfter(100);
    frameAfter(100);
    EXPECT_DOUBLE_EQ(stage_.reactionMs(), 200);

    stage_.setReaction(Reaction::Meal, 1);
    EXPECT_DOUBLE_EQ(stage_.reactionMs(), 200);
    stage_.setReaction(Reaction::Meal, 2);  // the same action pressed again
    EXPECT_DOUBLE_EQ(stage_.reactionMs(), 0);
    frameAfter(100);
    EXPECT_DOUBLE_EQ(stage_.reactionMs(), 100);
    stage_.setReaction(Reaction::Candy, 2);
    EXPECT_DOUBLE_EQ(stage_.reactionMs(), 0);
    frameAfter(100);
    stage_.setReaction(Reaction::None, 0);
    frameAfter(100);
    EXPECT_DOUBLE_EQ(stage_.reactionMs(), 0);
}

TEST_F(PetStageTest, ANewSideOrRoundRestartsTheLean) {
    stage_.setMode(StageMode::Game);
    stage_.setDirection(GameDirection::Left, 1);
    frameAfter(100);
    EXPECT_DOUBLE_EQ(stage_.directionMs(), 100);
    stage_.setDirection(GameDirection::Left, 1);
    EXPECT_DOUBLE_EQ(stage_.directionMs(), 100);
    stage_.setDirection(GameDirection::Left, 2);
    EXPECT_DOUBLE_EQ(stage_.directionMs(), 0);
    frameAfter(100);
    stage_.setDirection(GameDirection::Right, 2);
    EXPECT_DOUBLE_EQ(stage_.directionMs(), 0);
    stage_.setDirection(GameDirection::None, 0);
    frameAfter(100);
    EXPECT_DOUBLE_EQ(stage_.directionMs(), 0);
}

TEST_F(PetStageTest, EachFrameIsTheSceneOfTheLatestInputs) {
    frameAfter(100);
    sim::Pet pet = livelyPet();
    pet.og.poopCount = 2;
    stage_.setPet(pet);
    stage_.setReaction(Reaction::Toilet, 1);
    frameAfter(100);

    const std::optional<SceneInput> input = stage_.currentInput();
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->pet.poopCount, 2);
    EXPECT_DOUBLE_EQ(input->clockMs, 200);
    EXPECT_DOUBLE_EQ(input->reactionMs, 100);
    auto expected = std::make_unique<SceneBuffer>();
    drawScene(*expected, *input);
    EXPECT_TRUE(stage_.buffer().pixels == expected->pixels);

    stage_.setPet(std::nullopt);
    frameAfter(100);
    EXPECT_FALSE(stage_.currentInput().has_value());
    for (Argb pixel : stage_.buffer().pixels) ASSERT_EQ(pixel, 0u);
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

TEST_F(PetStageTest, AFrameLikeTheOneShownIsNotPaintedAgain) {
    sim::Pet still = livelyPet();
    still.og.clockState = sim::ClockState::Paused;  // the animation clock stands still
    stage_.setPet(still);
    frameAfter(100);
    QCoreApplication::processEvents();
    PaintCounter paints;
    stage_.installEventFilter(&paints);
    const int drawn = stage_.framesDrawn();
    const int changed = stage_.framesChanged();
    for (int i = 0; i < 12; ++i) {
        frameAfter(100);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(stage_.framesDrawn(), drawn + 12);
    EXPECT_EQ(stage_.framesChanged(), changed);
    EXPECT_EQ(paints.count, 0);

    still.og.poopCount = 2;
    stage_.setPet(still);
    frameAfter(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(stage_.framesChanged(), changed + 1);
    EXPECT_EQ(paints.count, 1);
    auto expected = std::make_unique<SceneBuffer>();
    drawScene(*expected, *stage_.currentInput());
    EXPECT_TRUE(stage_.buffer().pixels == expected->pixels);
}

TEST_F(PetStageTest, ItsSizeFollowsTheModeAndItsLabelNamesThePetAndMood) {
    EXPECT_EQ(stage_.size(), QSize(184, 136));
    stage_.setMode(StageMode::Game);
    EXPECT_EQ(stage_.size(), QSize(144, 108));
    EXPECT_EQ(stage_.accessibleName(), QStringLiteral("Mochi is happy"));
}

TEST_F(PetStageTest, PaintsTheBufferScaledWithoutSmoothingAtTheTargetsRatio) {
    stage_.setReaction(Reaction::Candy, 1);
    frameAfter(300);
    for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage expected = scaleNearest(stage_.buffer(), stage_.size(), ratio);
        // Rendered without a window background, so transparency shows as such.
        QImage painted(expected.size(), QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
        painted.fill(0);
        stage_.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_EQ(painted.size(), expected.size());
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                ASSERT_EQ(painted.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

// Lengths of the runs of equal pixels along one row or column.
std::vector<int> runs(const QImage& image, bool alongRow, int index) {
    std::vector<int> lengths;
    const int count = alongRow ? image.width() : image.height();
    QRgb previous = 0;
    for (int i = 0; i < count; ++i) {
        const QRgb pixel = alongRow ? image.pixel(i, index) : image.pixel(index, i);
        if (i == 0 || pixel != previous) lengths.push_back(0);
        ++lengths.back();
        previous = pixel;
    }
    return lengths;
}

TEST(PetStageScaling, CellsStayHardEdgedAtEveryDeviceRatio) {
    // A checkerboard of cells: opaque ink against transparency.
    auto board = std::make_unique<SceneBuffer>();
    for (int y = 0; y < kSceneHeightPx; ++y) {
        for (int x = 0; x < kSceneWidthPx; ++x) {
            const bool ink = ((x / kSceneCellPx) + (y / kSceneCellPx)) % 2 == 0;
            board->pixels[static_cast<std::size_t>(y * kSceneWidthPx + x)] = ink ? 0xff21351fu : 0u;
        }
    }
    for (StageMode mode : {StageMode::Pet, StageMode::Game}) {
        for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(std::string(toWord(mode)) + " at " + std::to_string(ratio));
            const QSize shown = PetStage::shownSize(mode);
            const QImage image = scaleNearest(*board, shown, ratio);
            ASSERT_EQ(image.size(), QSize(std::lround(shown.width() * ratio),
                                          std::lround(shown.height() * ratio)));
            EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio);
            // Only the two colours of the board, and each cell one block of
            // whole device pixels as wide as the scale allows, give or take one.
            std::set<QRgb> colours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
            }
            EXPECT_EQ(colours, (std::set<QRgb>{0xff21351fu, 0u}));
            const double cellWide = 8.0 * image.width() / kSceneWidthPx;
            const double cellHigh = 8.0 * image.height() / kSceneHeightPx;
            for (int y : {0, image.height() / 2, image.height() - 1}) {
                const std::vector<int> row = runs(image, true, y);
                EXPECT_EQ(row.size(), 24u);
                for (int length : row) EXPECT_LE(std::abs(length - cellWide), 1.0);
            }
            for (int x : {0, image.width() / 3, image.width() - 1}) {
                const std::vector<int> column = runs(image, false, x);
                EXPECT_EQ(column.size(), 18u);
                for (int length : column) EXPECT_LE(std::abs(length - cellHigh), 1.0);
            }
        }
    }
}

}  // namespace
}  // namespace pomvee::ui
