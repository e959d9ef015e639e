#pragma once

// Notes on Windows through the wave-out API of winmm: the same generated PCM
// as elsewhere, each note on a device handle of its own that is released
// once the driver reports the note played. Where no output device exists a
// note is skipped without a word.

#include <QObject>
#include <cstdint>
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
    Note* find(std::uint64_t id) const;
    void releaseIfDone(std::uint64_t id);
    void release(std::uint64_t id);

    std::vector<std::unique_ptr<Note>> notes_;
    std::uint64_t nextId_ = 1;
    QObject context_;  // of the posted releases and timers, so they die with us
};

}  // namespace pomvee::ui
