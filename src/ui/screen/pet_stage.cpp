#include "ui/screen/pet_stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>

#include <QElapsedTimer>
#include <QHideEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QString>

namespace pomvee::ui {
namespace {

constexpr double kFrameIntervalMs = 1000.0 / 12;
// A stall (a debugger, a busy event loop) advances the clocks by this much only.
constexpr double kMaxFrameElapsedMs = 100;
constexpr double kMaxClockStepMs = 250;

QSize scaledSize(QSize logical, double ratio) {
    return {static_cast<int>(std::lround(logical.width() * ratio)),
            static_cast<int>(std::lround(logical.height() * ratio))};
}

// FNV-1a over the frame's pixels, two at a time in eight interleaved lanes (a
// single lane waits on each multiplication in turn), the lanes folded the same
// way at the end. Each step is a bijection of its lane, so two frames that
// differ in a single pixel never share a fingerprint; frames that differ more
// do so by a chance of about one in 2^64.
std::uint64_t fingerprintOf(const SceneBuffer& frame) {
    constexpr std::uint64_t kOffset = 0xcbf29ce484222325;
    constexpr std::uint64_t kPrime = 0x100000001b3;
    constexpr std::size_t kLanes = 8;
    constexpr std::size_t kPixelsPerStep = 2 * kLanes;
    static_assert(std::tuple_size_v<decltype(frame.pixels)> % kPixelsPerStep == 0);
    std::array<std::uint64_t, kLanes> lanes;
    lanes.fill(kOffset);
    const Argb* pixel = frame.pixels.data();
    for (std::size_t i = 0; i < frame.pixels.size(); i += kPixelsPerStep) {
        std::array<std::uint64_t, kLanes> words;
        std::memcpy(words.data(), pixel + i, sizeof words);
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            lanes[lane] = (lanes[lane] ^ words[lane]) * kPrime;
        }
    }
    std::uint64_t print = kOffset;
    for (const std::uint64_t lane : lanes) print = (print ^ lane) * kPrime;
    return print;
}

MonotonicClock steadyClock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return static_cast<double>(timer->nsecsElapsed()) / 1e6; };
}

}  // namespace

QSize PetStage::shownSize(StageMode mode) {
    return mode == StageMode::Game ? QSize(144, 108) : QSize(184, 136);
}

PetStage::PetStage(QWidget* parent, MonotonicClock clock)
    : QWidget(parent), clock_(clock ? std::move(clock) : steadyClock()) {
    // A single-shot timer aimed at the next due moment: a late frame moves the
    // next one later instead of being skipped, and none comes early.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PetStage::tick);
    setFixedSize(shownSize(mode_));
    // The stage takes no input: presses and drags belong to the device under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

PetStage::~PetStage() = default;

void PetStage::setPet(std::optional<sim::Pet> pet) {
    pet_ = std::move(pet);
    updateAccessibleName();
}

void PetStage::setMode(StageMode mode) {
    mode_ = mode;
    setFixedSize(shownSize(mode));
    scaledStale_ = true;
}

void PetStage::setReaction(Reaction reaction, int key) {
    if (reaction != reaction_ || key != reactionKey_) reactionMs_ = 0;
    reaction_ = reaction;
    reactionKey_ = key;
}

void PetStage::setDirection(GameDirection direction, int key) {
    if (direction != direction_ || key != directionKey_) directionMs_ = 0;
    direction_ = direction;
    directionKey_ = key;
}

void PetStage::resetClocks() {
    clockMs_ = 0;
    reactionMs_ = 0;
    directionMs_ = 0;
}

std::optional<SceneInput> PetStage::currentInput() const {
    if (!pet_) return std::nullopt;
    return SceneInput{ScenePet::from(*pet_), mode_,   reaction_, reactionMs_, direction_,
                      directionMs_,          clockMs_};
}

void PetStage::tick() {
    if (!running_) return;
    const double now = clock_();
    const double sinceLast = now - lastFrameAt_;
    if (sinceLast >= kFrameIntervalMs) {
        lastFrameAt_ = now;
        drawFrame(std::clamp(sinceLast, 0.0, kMaxFrameElapsedMs));
    }
    const double wait = lastFrameAt_ + kFrameIntervalMs - now;
    timer_.start(std::max(1, static_cast<int>(std::ceil(wait))));
}

void PetStage::startLoop() {
    if (running_) return;
    running_ = true;
    // Time spent hidden adds nothing: the clocks go on from the restart.
    lastFrameAt_ = clock_();
    drawFrame(0);
    timer_.start(static_cast<int>(std::ceil(kFrameIntervalMs)));
}

void PetStage::stopLoop() {
    running_ = false;
    timer_.stop();
}

void PetStage::drawFrame(double elapsedMs) {
    const bool paused = pet_ && ScenePet::from(*pet_).clockStandsStill;
    if (!paused) clockMs_ += std::clamp(elapsedMs, 0.0, kMaxClockStepMs);
    // Reactions run to their end even while the device clock is paused.
    reactionMs_ = reaction_ == Reaction::None ? 0 : reactionMs_ + elapsedMs;
    directionMs_ = direction_ == GameDirection::None ? 0 : directionMs_ + elapsedMs;
    const bool first = !buffer_;
    if (first) buffer_ = std::make_unique<SceneBuffer>();
    if (const auto input = currentInput()) {
        drawScene(*buffer_, *input);
    } else {
        buffer_->pixels.fill(0);
    }
    ++framesDrawn_;
    // Most frames of a calm pet repeat the last one: those cost no repaint of
    // the stage, the shell under it and the icons over it. The frame shown is
    // known by its fingerprint, not by a second buffer kept for comparing.
    const std::uint64_t print = fingerprintOf(*buffer_);
    if (!first && print == shownPrint_) return;
    shownPrint_ = print;
    ++framesChanged_;
    scaledStale_ = true;
    update();
}

const SceneBuffer& PetStage::buffer() const {
    // Before the first frame. Not const, so that it lies in zero-filled memory
    // that costs nothing until touched, not in the program's image.
    static SceneBuffer transparent;
    return buffer_ ? *buffer_ : transparent;
}

void PetStage::paintEvent(QPaintEvent*) {
    if (!buffer_) return;  // no frame drawn yet: nothing to show
    QPainter painter(this);
    // The engine's device is what is really painted on: the window's backing
    // store, or an image when the widget is rendered into one of its own ratio.
    const QPaintEngine* engine = painter.paintEngine();
    const double ratio = engine != nullptr && engine->paintDevice() != nullptr
                             ? engine->paintDevice()->devicePixelRatioF()
                             : devicePixelRatioF();
    if (scaledStale_ || scaled_.devicePixelRatio() != ratio ||
        scaled_.size() != scaledSize(size(), ratio)) {
        scaled_ = scaleNearest(buffer(), size(), ratio);
        scaledStale_ = false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(rect()), scaled_);
}

void PetStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startLoop();
}

void PetStage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopLoop();
}

void PetStage::updateAccessibleName() {
    if (!pet_) {
        setAccessibleName(QString());
        return;
    }
    setAccessibleName(QString::fromStdString(pet_->name) + QStringLiteral(" is ") +
                      QString::fromUtf8(sim::toWord(pet_->mood).data(),
                                        static_cast<qsizetype>(sim::toWord(pet_->mood).size())));
}

}  // namespace pomvee::ui
