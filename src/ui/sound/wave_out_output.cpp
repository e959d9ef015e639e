#include "ui/sound/wave_out_output.h"

#ifdef _WIN32

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

namespace pomvee::ui {
namespace {

constexpr int kSampleRate = 44100;
// The device is given back a little after the note, once the driver has
// certainly played the last buffer.
constexpr int kReleaseAfterNoteMs = 150;

}  // namespace

struct WaveOutNoteOutput::Note {
    HWAVEOUT device = nullptr;
    WAVEHDR header{};
    std::vector<std::int16_t> pcm;
};

WaveOutNoteOutput::WaveOutNoteOutput() = default;

WaveOutNoteOutput::~WaveOutNoteOutput() {
    while (!notes_.empty()) release(notes_.back().get());
}

void WaveOutNoteOutput::startNote(const Tone& tone, double peakGain) {
    auto note = std::make_unique<Note>();
    for (float sample : renderTone(tone, peakGain, kSampleRate)) {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        note->pcm.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
    }
    if (note->pcm.empty()) return;

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // Opened per note, so a device plugged in or chosen later is used.
    if (waveOutOpen(&note->device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        return;
    }
    note->header.lpData = reinterpret_cast<LPSTR>(note->pcm.data());
    note->header.dwBufferLength = static_cast<DWORD>(note->pcm.size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(note->device, &note->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutClose(note->device);
        return;
    }
    Note* playing = note.get();
    notes_.push_back(std::move(note));
    if (waveOutWrite(playing->device, &playing->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        release(playing);
        return;
    }
    QTimer::singleShot(tone.durationMs + kReleaseAfterNoteMs, Qt::PreciseTimer, &timers_,
                       [this, playing] { release(playing); });
}

void WaveOutNoteOutput::release(Note* note) {
    const auto it = std::find_if(notes_.begin(), notes_.end(),
                                 [note](const auto& held) { return held.get() == note; });
    if (it == notes_.end()) return;
    // Reset returns the buffer at once if the driver still holds it.
    waveOutReset(note->device);
    waveOutUnprepareHeader(note->device, &note->header, sizeof(WAVEHDR));
    waveOutClose(note->device);
    notes_.erase(it);
}

std::unique_ptr<NoteOutput> createPlatformNoteOutput() {
    return std::make_unique<WaveOutNoteOutput>();
}

}  // namespace pomvee::ui

#endif
