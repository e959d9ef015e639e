#pragma once

// Playing the cues: each note on an audio output of its own, the jingle's
// second note from a one-shot timer. Only Qt Core appears here, so code that
// merely creates the player needs no multimedia headers.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "ui/sound/sound_cues.h"

namespace pomvee::ui {

// Starts one note at once; the note ends by itself, and a failure only means
// the note is not heard.
class NoteOutput {
  public:
    virtual ~NoteOutput() = default;
    virtual void startNote(const Tone& tone, double peakGain) = 0;
};

// Calls a function once, later, on the interface thread.
class OneShotTimers {
  public:
    virtual ~OneShotTimers() = default;
    virtual void callAfter(int delayMs, std::function<void()> call) = 0;
};

// The cues on any note output and timers.
class CuePlayer final : public SoundCues {
  public:
    CuePlayer(std::unique_ptr<NoteOutput> output, std::unique_ptr<OneShotTimers> timers);

    void playActionCue(sim::CareAction action, bool soundEnabled) override;
    void playGameJingle(sim::GameOutcome outcome, bool soundEnabled) override;
    void playAttentionBeep() override;

  private:
    std::unique_ptr<NoteOutput> output_;
    // Declared after the output so that pending notes are dropped before it goes.
    std::unique_ptr<OneShotTimers> timers_;
};

// Timers of the Qt event loop; calls still pending are dropped with this object.
class QtOneShotTimers final : public OneShotTimers {
  public:
    void callAfter(int delayMs, std::function<void()> call) override;

  private:
    QObject context_;
};

// The cues as the program plays them: the audio module's output, loaded when
// the first note starts (audio_module.h), with QtOneShotTimers.
// Create and use on the Qt main thread, after the application object exists.
std::unique_ptr<SoundCues> createAudioSoundCues();

}  // namespace pomvee::ui
