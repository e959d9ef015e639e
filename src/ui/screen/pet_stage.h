#pragma once

// The widget that shows the pet scene: a frame loop of at most 12 frames a
// second that advances three clocks, draws the scene into its buffer and
// paints it scaled without smoothing. It runs only while it is shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "sim/pet.h"
#include "ui/screen/pet_scene.h"

namespace pomvee::ui {

// A steady clock in milliseconds; only differences between readings matter.
using MonotonicClock = std::function<double()>;

class PetStage : public QWidget {
    Q_OBJECT

  public:
    // Sizes the scene is shown at, in logical pixels, per mode.
    static QSize shownSize(StageMode mode);

    // Without a clock the stage reads a QElapsedTimer. Tests pass their own
    // and call tick() to run frames.
    explicit PetStage(QWidget* parent = nullptr, MonotonicClock clock = {});
    ~PetStage() override;

    // Inputs; each takes effect at the next frame.
    void setPet(std::optional<sim::Pet> pet);
    // Also fixes the widget's size to shownSize(mode).
    void setMode(StageMode mode);
    // A new kind or a new key restarts the reaction's animation.
    void setReaction(Reaction reaction, int key);
    // A new side or a new round number restarts the lean.
    void setDirection(GameDirection direction, int key);

    // Sets the three clocks back to 0, for a host view that shows the same
    // stage again where a new opening begins afresh.
    void resetClocks();

    // One pass of the frame loop: draws a frame when the loop runs and at
    // least 1000/12 ms have passed since the last one. The frame timer calls it.
    void tick();

    bool isFrameLoopRunning() const { return running_; }
    double animationClockMs() const { return clockMs_; }
    double reactionMs() const { return reactionMs_; }
    double directionMs() const { return directionMs_; }
    int framesDrawn() const { return framesDrawn_; }
    // Frames that differed from the one before and so were painted.
    int framesChanged() const { return framesChanged_; }
    // The last frame drawn (transparent before the first and without a pet).
    const SceneBuffer& buffer() const;
    // The inputs the next frame would draw with, at the current clocks.
    std::optional<SceneInput> currentInput() const;

    QSize sizeHint() const override { return shownSize(mode_); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void startLoop();
    void stopLoop();
    void drawFrame(double elapsedMs);
    void updateAccessibleName();

    MonotonicClock clock_;
    QTimer timer_;
    std::optional<sim::Pet> pet_;
    StageMode mode_ = StageMode::Pet;
    Reaction reaction_ = Reaction::None;
    int reactionKey_ = 0;
    GameDirection direction_ = GameDirection::None;
    int directionKey_ = 0;
    double clockMs_ = 0;
    double reactionMs_ = 0;
    double directionMs_ = 0;
    bool running_ = false;
    double lastFrameAt_ = 0;
    int framesDrawn_ = 0;
    int framesChanged_ = 0;
    // The last frame drawn, made with the first one, so that a stage never
    // shown carries none; and the fingerprint of the last one painted.
    std::unique_ptr<SceneBuffer> buffer_;
    std::uint64_t shownPrint_ = 0;
    QImage scaled_;  // buffer_ as last painted, at the widget's device size
    bool scaledStale_ = true;
};

}  // namespace pomvee::ui
