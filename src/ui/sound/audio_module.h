#pragma once

// The audio output is a library of its own, loaded the first time a note is
// played: a process that never makes a sound never maps the audio stack (on
// Linux Qt Multimedia, PulseAudio and the codecs behind it).

#include <functional>
#include <memory>
#include <vector>

#include "ui/sound/cue_player.h"

namespace pomvee::ui {

// The samples of one note at a sample rate the output chooses (renderTone).
using ToneRenderer = std::vector<float> (*)(const Tone& tone, double peakGain, int sampleRate);

// What the module exports under kAudioModuleEntry: a new output that renders
// its notes with `render`, or null. Both sides are built from this header;
// the version guards against a stale module lying beside a newer program.
using AudioModuleEntry = NoteOutput* (*)(int abiVersion, ToneRenderer render);
inline constexpr const char* kAudioModuleEntry = "pomveeCreateNoteOutput";
inline constexpr int kAudioModuleAbiVersion = 1;

// Makes the real output the first time a note starts. A factory that gives
// nothing is not asked again: every later note is skipped without a word.
class FirstUseNoteOutput final : public NoteOutput {
  public:
    using Factory = std::function<std::unique_ptr<NoteOutput>()>;
    explicit FirstUseNoteOutput(Factory factory);
    void startNote(const Tone& tone, double peakGain) override;
    bool loaded() const { return output_ != nullptr; }

  private:
    Factory factory_;
    std::unique_ptr<NoteOutput> output_;
};

// Loads the audio module (beside the program, in its installed library folder,
// or in the build tree) and makes its output; null where there is none. The
// module stays loaded for the rest of the process.
std::unique_ptr<NoteOutput> loadAudioModuleOutput();

// The platform's own output, made on the first note: the audio module where
// the sound stack is heavy (Linux; module_note_output.cpp), the wave-out API
// on Windows (wave_out_output.cpp).
std::unique_ptr<NoteOutput> createPlatformNoteOutput();

}  // namespace pomvee::ui
