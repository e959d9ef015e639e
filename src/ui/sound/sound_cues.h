#pragma once

// Short square-wave tones: one cue per care action, a two-note jingle when a
// game ends, and the beep that goes with an attention notification.

#include <vector>

#include "sim/care_actions.h"
#include "sim/pet.h"

namespace pomvee::ui {

struct Tone {
    double frequency = 0;  // hertz
    int durationMs = 0;
};

struct Jingle {
    Tone first;
    Tone second;  // starts kJingleGapMs after the first
};

inline constexpr int kJingleGapMs = 90;
inline constexpr Tone kAttentionBeep{880, 90};
inline constexpr double kCuePeakGain = 0.06;   // action cues and jingle notes
inline constexpr double kBeepPeakGain = 0.08;  // the attention beep
inline constexpr double kEnvelopeFloorGain = 0.0001;
inline constexpr int kEnvelopePeakAtMs = 10;

Tone actionCue(sim::CareAction action);
Jingle gameJingle(sim::GameOutcome outcome);

// One note as mono PCM samples in -1..1: the square wave under the exponential
// envelope (floor gain at the start, peak at 10 ms, floor again at the end).
std::vector<float> renderTone(const Tone& tone, double peakGain, int sampleRate);

// What the controller and the notifier play through; silent where the machine
// has no audio output.
class SoundCues {
  public:
    virtual ~SoundCues() = default;
    virtual void playActionCue(sim::CareAction action, bool soundEnabled) = 0;
    // The sound setting is taken once, when the jingle begins.
    virtual void playGameJingle(sim::GameOutcome outcome, bool soundEnabled) = 0;
    // The caller has already checked the sound setting.
    virtual void playAttentionBeep() = 0;
};

}  // namespace pomvee::ui
