#pragma once

// The note output on Qt Multimedia, built into the audio module only (and
// into the tests), so the program itself never links the audio stack.

#include <QByteArray>
#include <QObject>
#include <vector>

#include "ui/sound/audio_module.h"

QT_FORWARD_DECLARE_CLASS(QAudioFormat)

namespace pomvee::audio {

// One QAudioSink per note on the machine's default audio output, in the
// output's preferred format. Where there is no output every note is skipped
// without a word; Qt's own complaint about the missing sound server is held
// back while the backend is first asked.
class AudioSinkOutput final : public ui::NoteOutput {
  public:
    explicit AudioSinkOutput(ui::ToneRenderer render);
    void startNote(const ui::Tone& tone, double peakGain) override;

  private:
    ui::ToneRenderer render_;
    QObject playing_;  // parent of the sinks still sounding; closes them when we go
};

// Mono samples in -1..1 as interleaved PCM of the given format, the same
// sample in every channel; empty for a sample format we do not write.
QByteArray encodePcm(const std::vector<float>& samples, const QAudioFormat& format);

}  // namespace pomvee::audio
