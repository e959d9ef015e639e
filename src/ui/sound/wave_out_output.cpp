#include "ui/sound/wave_out_output.h"

#include <QTimer>
#include <QWinEventNotifier>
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
// The driver reports a note done when the output has played it, which on a
// slow output (Bluetooth, HDMI) is well after its duration. Only if it never
// does (the output went away mid-note) is the device taken back regardless.
constexpr int kDriverSilenceMs = 10000;

}  // namespace

// The driver signals the event when the device opens, when a buffer is done
// and when it closes; the winmm rules forbid calling it back from its own
// thread, so the event only wakes the event loop, and the note is released
// there once its header says done.
struct WaveOutNoteOutput::Note {
    std::uint64_t id = 0;
    HANDLE driverEvent = nullptr;
    std::unique_ptr<QWinEventNotifier> notifier;
    HWAVEOUT device = nullptr;
    WAVEHDR header{};
    std::vector<std::int16_t> pcm;

    ~Note() {
        // The notifier watches the event: it goes first.
        notifier.reset();
        if (driverEvent != nullptr) CloseHandle(driverEvent);
    }
};

WaveOutNoteOutput::WaveOutNoteOutput() = default;

WaveOutNoteOutput::~WaveOutNoteOutput() {
    while (!notes_.empty()) release(notes_.back()->id);
}

void WaveOutNoteOutput::startNote(const Tone& tone, double peakGain) {
    auto note = std::make_unique<Note>();
    note->id = nextId_++;
    for (float sample : renderTone(tone, peakGain, kSampleRate)) {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        note->pcm.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
    }
    if (note->pcm.empty()) return;
    note->driverEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (note->driverEvent == nullptr) return;

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // Opened per note, so a device plugged in or chosen later is used.
    if (waveOutOpen(&note->device, WAVE_MAPPER, &format,
                    reinterpret_cast<DWORD_PTR>(note->driverEvent), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        return;
    }
    note->header.lpData = reinterpret_cast<LPSTR>(note->pcm.data());
    note->header.dwBufferLength = static_cast<DWORD>(note->pcm.size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(note->device, &note->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutClose(note->device);
        return;
    }
    const std::uint64_t id = note->id;
    note->notifier = std::make_unique<QWinEventNotifier>(note->driverEvent);
    // Queued, so that the notifier is never destroyed inside its own signal.
    QObject::connect(
        note->notifier.get(), &QWinEventNotifier::activated, &context_,
        [this, id] { releaseIfDone(id); }, Qt::QueuedConnection);
    Note* playing = note.get();
    notes_.push_back(std::move(note));
    if (waveOutWrite(playing->device, &playing->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        release(id);
        return;
    }
    QTimer::singleShot(tone.durationMs + kDriverSilenceMs, &context_, [this, id] { release(id); });
}

WaveOutNoteOutput::Note* WaveOutNoteOutput::find(std::uint64_t id) const {
    const auto it = std::find_if(notes_.begin(), notes_.end(),
                                 [id](const auto& held) { return held->id == id; });
    return it == notes_.end() ? nullptr : it->get();
}

void WaveOutNoteOutput::releaseIfDone(std::uint64_t id) {
    const Note* note = find(id);
    if (note != nullptr && (note->header.dwFlags & WHDR_DONE) != 0) release(id);
}

void WaveOutNoteOutput::release(std::uint64_t id) {
    const auto it = std::find_if(notes_.begin(), notes_.end(),
                                 [id](const auto& held) { return held->id == id; });
    if (it == notes_.end()) return;
    Note& note = **it;
    note.notifier.reset();
    // Reset returns the buffer at once if the driver still holds it (a note
    // cut short by quitting, or one the driver never finished).
    if ((note.header.dwFlags & WHDR_DONE) == 0) waveOutReset(note.device);
    waveOutUnprepareHeader(note.device, &note.header, sizeof(WAVEHDR));
    waveOutClose(note.device);
    notes_.erase(it);
}

std::unique_ptr<NoteOutput> createPlatformNoteOutput() {
    return std::make_unique<WaveOutNoteOutput>();
}

}  // namespace pomvee::ui
