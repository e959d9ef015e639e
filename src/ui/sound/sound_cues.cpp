#include "ui/sound/sound_cues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sim/care_actions.h"

namespace pomvee::ui {

Tone actionCue(sim::CareAction action) {
    using sim::CareAction;
    switch (action) {
        case CareAction::Meal:
            return {660, 70};
        case CareAction::Candy:
            return {780, 70};
        case CareAction::Game:
            return {920, 85};
        case CareAction::Toilet:
            return {520, 70};
        case CareAction::Rest:
            return {440, 90};
        case CareAction::Medicine:
            return {580, 80};
        case CareAction::Light:
            return {700, 60};
        case CareAction::Sound:
            return {880, 65};
        case CareAction::Discipline:
            return {320, 100};
    }
    return {};
}

Jingle gameJingle(sim::GameOutcome outcome) {
    if (outcome == sim::GameOutcome::Win) return {{880, 70}, {1180, 90}};
    return {{360, 90}, {260, 110}};
}

namespace {

// g0 * (g1 / g0)^((t - t0) / (t1 - t0)), written as an exponential so the
// curve is exact at both ends of the segment.
double exponentialRamp(double g0, double g1, double t0, double t1, double t) {
    return g0 * std::exp(std::log(g1 / g0) * (t - t0) / (t1 - t0));
}

double envelopeGain(double tMs, double durationMs, double peakGain) {
    const double peakAt = std::min<double>(kEnvelopePeakAtMs, durationMs);
    if (tMs <= peakAt) return exponentialRamp(kEnvelopeFloorGain, peakGain, 0, peakAt, tMs);
    return exponentialRamp(peakGain, kEnvelopeFloorGain, peakAt, durationMs, tMs);
}

}  // namespace

std::vector<float> renderTone(const Tone& tone, double peakGain, int sampleRate) {
    if (tone.durationMs <= 0 || sampleRate <= 0 || peakGain <= 0) return {};
    const std::int64_t count =
        (static_cast<std::int64_t>(tone.durationMs) * sampleRate + 500) / 1000;
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // The phase is recomputed from the sample index, so long notes do not drift.
        const double cycles = tone.frequency * static_cast<double>(i) / sampleRate;
        const double level = cycles - std::floor(cycles) < 0.5 ? 1.0 : -1.0;
        const double tMs = 1000.0 * static_cast<double>(i) / sampleRate;
        samples[static_cast<std::size_t>(i)] =
            static_cast<float>(level * envelopeGain(tMs, tone.durationMs, peakGain));
    }
    return samples;
}

}  // namespace pomvee::ui
