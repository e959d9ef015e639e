#pragma once

// Notes on Windows through the wave-out API of winmm: the same generated PCM
// as elsewhere, each note on a device handle of its own that is released
// shortly after the note ends. Where no output device exists a note is skipped
// without a word.

#include <QObject>
#include <memory>
#include <vector>

#include "ui/sound/cue_player.h"

namespace pomvee::ui {

class WaveOutNoteOutput final : public NoteOutput {
  public:
    WaveOutNoteOutput();
    ~WaveOutNoteOutput() override;
    void startNote(const Tone& tone, double peakGain) override;

  private:
    struct Note;
    void release(Note* note);

    std::vector<std::unique_ptr<Note>> notes_;
    QObject timers_;  // context of the release timers, so they die with us
};

}  // namespace pomvee::ui
