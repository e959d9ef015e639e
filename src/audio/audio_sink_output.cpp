#include "audio/audio_sink_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pomvee::audio {

namespace {

// The server keeps playing what it was handed after the note's samples run out,
// so a sink stays open this much longer than its note.
constexpr int kCloseAfterNoteMs = 200;
// A short server buffer keeps the note close to the press that caused it.
constexpr int kSinkBufferMs = 50;
constexpr int kFallbackSampleRate = 48000;

std::atomic<QtMessageHandler> handlerAroundProbe{nullptr};
std::atomic<Qt::HANDLE> probingThread{nullptr};

// Drops only plain warnings raised on the probing thread while the probe runs.
void holdBackProbeWarnings(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    const bool plainWarning =
        type == QtWarningMsg &&
        (context.category == nullptr || std::strcmp(context.category, "default") == 0);
    if (plainWarning && QThread::currentThreadId() == probingThread.load()) return;
    if (QtMessageHandler next = handlerAroundProbe.load()) next(type, context, message);
}

// Qt's audio backend connects to the sound server on its first query and, when
// there is none, says so as a plain warning. A machine without sound is an
// ordinary case for us, so that one query runs with such warnings held back.
void probeAudioBackend() {
    probingThread.store(QThread::currentThreadId());
    handlerAroundProbe.store(qInstallMessageHandler(holdBackProbeWarnings));
    (void)QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(handlerAroundProbe.load());
    probingThread.store(nullptr);
}

QAudioFormat playableFormat(const QAudioDevice& device) {
    QAudioFormat format = device.preferredFormat();
    if (format.isValid()) return format;
    format.setSampleRate(kFallbackSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

template <typename Sample>
void put(Sample value, char* dest) {
    std::memcpy(dest, &value, sizeof value);
}

void encodeSample(double v, QAudioFormat::SampleFormat sampleFormat, char* dest) {
    switch (sampleFormat) {
        case QAudioFormat::UInt8:
            put(static_cast<std::uint8_t>(std::lround(128 + v * 127)), dest);
            break;
        case QAudioFormat::Int16:
            put(static_cast<std::int16_t>(std::lround(v * 32767)), dest);
            break;
        case QAudioFormat::Int32:
            put(static_cast<std::int32_t>(std::llround(v * 2147483647.0)), dest);
            break;
        case QAudioFormat::Float:
            put(static_cast<float>(v), dest);
            break;
        default:
            break;
    }
}

}  // namespace

QByteArray encodePcm(const std::vector<float>& samples, const QAudioFormat& format) {
    const int channels = format.channelCount();
    const int bytesPerSample = format.bytesPerSample();
    if (channels <= 0 || bytesPerSample <= 0) return {};
    QByteArray pcm(static_cast<qsizetype>(samples.size()) * channels * bytesPerSample,
                   Qt::Uninitialized);
    char* out = pcm.data();
    for (const float sample : samples) {
        char encoded[sizeof(std::int32_t)] = {};
        encodeSample(std::clamp(static_cast<double>(sample), -1.0, 1.0), format.sampleFormat(),
                     encoded);
        for (int channel = 0; channel < channels; ++channel, out += bytesPerSample) {
            std::memcpy(out, encoded, static_cast<std::size_t>(bytesPerSample));
        }
    }
    return pcm;
}

AudioSinkOutput::AudioSinkOutput(ui::ToneRenderer render) : render_(render) {
    probeAudioBackend();
}

void AudioSinkOutput::startNote(const ui::Tone& tone, double peakGain) {
    // Asked per note, so a device plugged in or chosen later is used.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    const QAudioFormat format = playableFormat(device);
    QByteArray pcm = encodePcm(render_(tone, peakGain, format.sampleRate()), format);
    if (pcm.isEmpty()) return;

    auto* sink = new QAudioSink(device, format, &playing_);
    sink->setBufferSize(format.bytesForDuration(std::int64_t{kSinkBufferMs} * 1000));
    auto* source = new QBuffer(sink);  // a child, so it outlives the sink's own shutdown
    source->setData(pcm);
    source->open(QIODevice::ReadOnly);
    sink->start(source);
    if (sink->error() != QAudio::NoError) {
        delete sink;
        return;
    }
    // The sink's Idle state comes well over a second after a short note, so the
    // note's own timer closes it; the sink as context cancels that timer if we go first.
    QTimer::singleShot(tone.durationMs + kCloseAfterNoteMs, Qt::PreciseTimer, sink, [sink] {
        sink->stop();
        sink->deleteLater();
    });
}

}  // namespace pomvee::audio
