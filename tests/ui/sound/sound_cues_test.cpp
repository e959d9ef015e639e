#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "audio/audio_sink_output.h"
#include "qt_app_environment.h"
#include "ui/sound/audio_module.h"
#include "ui/sound/cue_player.h"
#include "ui/sound/sound_cues.h"

namespace pomvee::ui {
namespace {

using sim::CareAction;

constexpr CareAction kAllActions[] = {
    CareAction::Meal,   CareAction::Candy, CareAction::Game,
    CareAction::Toilet, CareAction::Rest,  CareAction::Medicine,
    CareAction::Light,  CareAction::Sound, CareAction::Discipline};

std::size_t samplesFor(double ms, int sampleRate) {
    return static_cast<std::size_t>(std::lround(ms * sampleRate / 1000.0));
}

// Pitch from the sign changes of a square wave: half a period lies between two
// neighbouring crossings.
double measuredFrequency(const std::vector<float>& samples, int sampleRate) {
    std::vector<std::size_t> crossings;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) crossings.push_back(i);
    }
    if (crossings.size() < 2) return 0;
    const double halfPeriods = static_cast<double>(crossings.size() - 1);
    const double spanSeconds =
        static_cast<double>(crossings.back() - crossings.front()) / sampleRate;
    return halfPeriods / 2.0 / spanSeconds;
}

std::vector<double> envelopeOf(const std::vector<float>& samples) {
    std::vector<double> gains;
    for (float s : samples) gains.push_back(std::fabs(s));
    return gains;
}

// An exponential curve sampled evenly grows by the same factor at every step.
void expectGeometric(const std::vector<double>& gains, std::size_t from, std::size_t to,
                     bool rising) {
    const double step = gains[from + 1] / gains[from];
    EXPECT_EQ(step > 1, rising);
    for (std::size_t i = from + 1; i < to; ++i) {
        ASSERT_NEAR(gains[i] / gains[i - 1], step, step * 1e-4) << "at sample " << i;
    }
}

TEST(RenderTone, SquareWaveAtThePitchUnderTheExponentialEnvelope) {
    struct Case {
        Tone tone;
        double peakGain;
        int sampleRate;
    };
    const Case cases[] = {
        {{660, 70}, kCuePeakGain, 48000},  {{1180, 90}, kCuePeakGain, 44100},
        {{880, 90}, kBeepPeakGain, 48000}, {{260, 110}, kCuePeakGain, 16000},
        {{320, 100}, kCuePeakGain, 96000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tone.frequency << " Hz, " << c.tone.durationMs
                                          << " ms at " << c.sampleRate);
        const std::vector<float> samples = renderTone(c.tone, c.peakGain, c.sampleRate);
        ASSERT_EQ(samples.size(), samplesFor(c.tone.durationMs, c.sampleRate));
        EXPECT_NEAR(measuredFrequency(samples, c.sampleRate), c.tone.frequency,
                    c.tone.frequency * 0.01);

        const std::vector<double> gains = envelopeOf(samples);
        const std::size_t peakAt = samplesFor(kEnvelopePeakAtMs, c.sampleRate);
        const auto loudest = std::max_element(gains.begin(), gains.end());
        EXPECT_EQ(static_cast<std::size_t>(loudest - gains.begin()), peakAt);
        EXPECT_NEAR(*loudest, c.peakGain, c.peakGain * 1e-5);
        EXPECT_NEAR(gains.front(), kEnvelopeFloorGain, kEnvelopeFloorGain * 1e-3);
        // The last sample lies just short of the end, where the floor is reached.
        EXPECT_NEAR(gains.back(), kEnvelopeFloorGain, kEnvelopeFloorGain * 0.02);
        expectGeometric(gains, 0, peakAt + 1, true);
        expectGeometric(gains, peakAt, gains.size(), false);
    }
}

TEST(RenderTone, LengthIsTheDurationInWholeSamples) {
    struct Case {
        int durationMs;
        int sampleRate;
        std::size_t samples;
    };
    const Case cases[] = {
        {70, 48000, 3360}, {65, 22050, 1433}, {70, 22050, 1544}, {85, 11025, 937},
        {0, 48000, 0},     {-5, 48000, 0},    {70, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderTone({660, c.durationMs}, kCuePeakGain, c.sampleRate).size(), c.samples)
            << c.durationMs << " ms at " << c.sampleRate;
    }
}

// Time for the player under test: moved forward by hand, running each call
// when its moment comes.
class ManualClock {
  public:
    std::int64_t now() const { return now_; }
    bool idle() const { return pending_.empty(); }
    void schedule(int delayMs, std::function<void()> call) {
        pending_.emplace(now_ + delayMs, std::move(call));
    }
    void advanceBy(std::int64_t ms) {
        const std::int64_t until = now_ + ms;
        while (!pending_.empty() && pending_.begin()->first <= until) {
            auto next = pending_.extract(pending_.begin());
            now_ = next.key();
            next.mapped()();
        }
        now_ = until;
    }

  private:
    std::int64_t now_ = 0;
    std::multimap<std::int64_t, std::function<void()>> pending_;
};

class ClockTimers final : public OneShotTimers {
  public:
    explicit ClockTimers(ManualClock& clock) : clock_(clock) {}
    void callAfter(int delayMs, std::function<void()> call) override {
        clock_.schedule(delayMs, std::move(call));
    }

  private:
    ManualClock& clock_;
};

struct StartedNote {
    std::int64_t atMs;
    Tone tone;
    double peakGain;
};

class RecordingOutput final : public NoteOutput {
  public:
    RecordingOutput(const ManualClock& clock, std::vector<StartedNote>& notes)
        : clock_(clock), notes_(notes) {}
    void startNote(const Tone& tone, double peakGain) override {
        notes_.push_back({clock_.now(), tone, peakGain});
    }

  private:
    const ManualClock& clock_;
    std::vector<StartedNote>& notes_;
};

void expectNote(const StartedNote& note, std::int64_t atMs, Tone tone, double peakGain) {
    EXPECT_EQ(note.atMs, atMs);
    EXPECT_EQ(note.tone.frequency, tone.frequency);
    EXPECT_EQ(note.tone.durationMs, tone.durationMs);
    EXPECT_EQ(note.peakGain, peakGain);
}

class CuePlayerTest : public ::testing::Test {
  protected:
    ManualClock clock_;
    std::vector<StartedNote> notes_;
    CuePlayer player_{std::make_unique<RecordingOutput>(clock_, notes_),
                      std::make_unique<ClockTimers>(clock_)};
};

// Told apart by pitch, over before the next press can come, and where small
// speakers play them.
TEST(SoundCues, AreDistinctShortAndAudible) {
    std::vector<Tone> tones;
    for (CareAction action : kAllActions) tones.push_back(actionCue(action));
    for (sim::GameOutcome outcome : {sim::GameOutcome::Win, sim::GameOutcome::Loss}) {
        tones.push_back(gameJingle(outcome).first);
        tones.push_back(gameJingle(outcome).second);
    }
    tones.push_back(kAttentionBeep);
    std::set<double> actionPitches;
    for (CareAction action : kAllActions) {
        EXPECT_TRUE(actionPitches.insert(actionCue(action).frequency).second)
            << sim::toWord(action) << " shares its pitch with another action";
    }
    for (const Tone& tone : tones) {
        SCOPED_TRACE(tone.frequency);
        EXPECT_GE(tone.durationMs, 40);
        EXPECT_LE(tone.durationMs, 150);
        EXPECT_GE(tone.frequency, 200);
        EXPECT_LE(tone.frequency, 2000);
    }
    // A win rises and a loss falls.
    EXPECT_GT(gameJingle(sim::GameOutcome::Win).second.frequency,
              gameJingle(sim::GameOutcome::Win).first.frequency);
    EXPECT_LT(gameJingle(sim::GameOutcome::Loss).second.frequency,
              gameJingle(sim::GameOutcome::Loss).first.frequency);
}

TEST_F(CuePlayerTest, EachActionPlaysItsCue) {
    for (CareAction action : kAllActions) {
        SCOPED_TRACE(sim::toWord(action));
        notes_.clear();
        player_.playActionCue(action, true);
        ASSERT_EQ(notes_.size(), 1u);
        expectNote(notes_[0], 0, actionCue(action), kCuePeakGain);
    }
}

TEST_F(CuePlayerTest, SoundOffPlaysNothing) {
    for (CareAction action : kAllActions) player_.playActionCue(action, false);
    player_.playGameJingle(sim::GameOutcome::Win, false);
    player_.playGameJingle(sim::GameOutcome::Loss, false);
    clock_.advanceBy(1000);
    EXPECT_TRUE(notes_.empty());
    EXPECT_TRUE(clock_.idle());
}

TEST_F(CuePlayerTest, TheAttentionBeepIsLouderAndNeedsNoSetting) {
    player_.playAttentionBeep();
    ASSERT_EQ(notes_.size(), 1u);
    expectNote(notes_[0], 0, kAttentionBeep, kBeepPeakGain);
}

TEST_F(CuePlayerTest, JingleSecondNoteStartsNinetyMillisecondsAfterTheFirst) {
    for (sim::GameOutcome outcome : {sim::GameOutcome::Win, sim::GameOutcome::Loss}) {
        SCOPED_TRACE(outcome == sim::GameOutcome::Win ? "win" : "loss");
        const Jingle jingle = gameJingle(outcome);
        notes_.clear();
        const std::int64_t start = clock_.now();
        player_.playGameJingle(outcome, true);
        clock_.advanceBy(89);
        ASSERT_EQ(notes_.size(), 1u);
        clock_.advanceBy(1);
        ASSERT_EQ(notes_.size(), 2u);
        expectNote(notes_[0], start, jingle.first, kCuePeakGain);
        expectNote(notes_[1], start + 90, jingle.second, kCuePeakGain);
        clock_.advanceBy(1000);
        EXPECT_EQ(notes_.size(), 2u);
    }
}

TEST_F(CuePlayerTest, NotesOverlapAndTheJingleKeepsTheSettingItStartedWith) {
    player_.playGameJingle(sim::GameOutcome::Win, true);
    clock_.advanceBy(30);
    player_.playActionCue(CareAction::Meal, true);  // not held back behind the jingle
    clock_.advanceBy(10);
    player_.playActionCue(CareAction::Sound, false);  // the user switches the sound off
    clock_.advanceBy(100);
    ASSERT_EQ(notes_.size(), 3u);
    const Jingle win = gameJingle(sim::GameOutcome::Win);
    expectNote(notes_[0], 0, win.first, kCuePeakGain);
    expectNote(notes_[1], 30, actionCue(CareAction::Meal), kCuePeakGain);
    expectNote(notes_[2], kJingleGapMs, win.second, kCuePeakGain);
}

TEST_F(CuePlayerTest, AWonGameSoundsAsNoteSilenceNote) {
    constexpr int kRate = 48000;
    player_.playGameJingle(sim::GameOutcome::Win, true);
    clock_.advanceBy(500);
    std::vector<float> heard(samplesFor(250, kRate), 0.0f);
    for (const StartedNote& note : notes_) {
        const std::vector<float> pcm = renderTone(note.tone, note.peakGain, kRate);
        const std::size_t at = samplesFor(static_cast<double>(note.atMs), kRate);
        ASSERT_LE(at + pcm.size(), heard.size());
        for (std::size_t i = 0; i < pcm.size(); ++i) heard[at + i] += pcm[i];
    }
    const auto stretch = [&](int fromMs, int toMs) {
        return std::vector<float>(heard.begin() + samplesFor(fromMs, kRate),
                                  heard.begin() + samplesFor(toMs, kRate));
    };
    const auto silent = [](const std::vector<float>& part) {
        return std::all_of(part.begin(), part.end(), [](float s) { return s == 0.0f; });
    };
    const auto sounding = [](const std::vector<float>& part) {
        return std::none_of(part.begin(), part.end(), [](float s) { return s == 0.0f; });
    };
    const Jingle win = gameJingle(sim::GameOutcome::Win);
    const int firstEnd = win.first.durationMs;
    const int secondEnd = kJingleGapMs + win.second.durationMs;
    ASSERT_LT(firstEnd, kJingleGapMs);  // the silence between the notes
    EXPECT_TRUE(sounding(stretch(0, firstEnd)));
    EXPECT_NEAR(measuredFrequency(stretch(0, firstEnd), kRate), win.first.frequency,
                win.first.frequency / 100);
    EXPECT_TRUE(silent(stretch(firstEnd, kJingleGapMs)));
    EXPECT_TRUE(sounding(stretch(kJingleGapMs, secondEnd)));
    EXPECT_NEAR(measuredFrequency(stretch(kJingleGapMs, secondEnd), kRate), win.second.frequency,
                win.second.frequency / 100);
    EXPECT_TRUE(silent(stretch(secondEnd, 250)));
}

// Decodes one sample the way an audio device reads it.
double decodeSample(const char* bytes, QAudioFormat::SampleFormat format) {
    switch (format) {
        case QAudioFormat::UInt8:
            return (static_cast<std::uint8_t>(*bytes) - 128) / 127.0;
        case QAudioFormat::Int16: {
            std::int16_t v;
            std::memcpy(&v, bytes, sizeof v);
            return v / 32767.0;
        }
        case QAudioFormat::Int32: {
            std::int32_t v;
            std::memcpy(&v, bytes, sizeof v);
            return v / 2147483647.0;
        }
        case QAudioFormat::Float: {
            float v;
            std::memcpy(&v, bytes, sizeof v);
            return v;
        }
        default:
            return NAN;
    }
}

TEST(EncodePcm, EveryChannelCarriesTheSampleInTheDevicesFormat) {
    using audio::encodePcm;
    const std::vector<float> samples = {0.0f, 0.5f, -0.25f, 1.0f, -1.0f, 1.5f, -2.0f};
    const struct {
        QAudioFormat::SampleFormat format;
        double tolerance;
    } formats[] = {{QAudioFormat::UInt8, 1 / 127.0},
                   {QAudioFormat::Int16, 1 / 32767.0},
                   {QAudioFormat::Int32, 1e-9},
                   {QAudioFormat::Float, 0}};
    for (const auto& f : formats) {
        for (int channels : {1, 2, 6}) {
            SCOPED_TRACE(::testing::Message()
                         << "format " << f.format << ", " << channels << " channels");
            QAudioFormat format;
            format.setSampleRate(48000);
            format.setChannelCount(channels);
            format.setSampleFormat(f.format);
            const QByteArray pcm = encodePcm(samples, format);
            const int width = format.bytesPerSample();
            ASSERT_EQ(pcm.size(), static_cast<qsizetype>(samples.size()) * channels * width);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const double expected = std::clamp(samples[i], -1.0f, 1.0f);
                for (int channel = 0; channel < channels; ++channel) {
                    const auto offset = (static_cast<qsizetype>(i) * channels + channel) * width;
                    EXPECT_NEAR(decodeSample(pcm.constData() + offset, f.format), expected,
                                f.tolerance)
                        << "sample " << i << ", channel " << channel;
                }
            }
        }
    }
    EXPECT_TRUE(encodePcm(samples, QAudioFormat{}).isEmpty());
}

TEST(QtOneShotTimers, CallsFromTheEventLoopAndDropsPendingCallsWhenGone) {
    int calls = 0;
    {
        QtOneShotTimers timers;
        timers.callAfter(0, [&calls] { ++calls; });
        EXPECT_EQ(calls, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        timers.callAfter(0, [&calls] { ++calls; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(AudioSoundCues, WithoutAnAudioOutputEveryCueIsSilentAndPrintsNothing) {
    static QStringList messages;  // the message handler is a plain function
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });
    bool hasOutput = false;
    {
        const std::unique_ptr<SoundCues> cues = createAudioSoundCues();
        // The cues load their output with the first note; loaded here first,
        // its quiet probe is the audio backend's first query, not ours below.
        (void)loadAudioModuleOutput();
        hasOutput = !QMediaDevices::defaultAudioOutput().isNull();
        if (!hasOutput) {
            for (CareAction action : kAllActions) cues->playActionCue(action, true);
            cues->playGameJingle(sim::GameOutcome::Win, true);
            cues->playGameJingle(sim::GameOutcome::Loss, true);
            cues->playAttentionBeep();
            QCoreApplication::processEvents();
        }
        // Leaving the scope drops the jingles' second notes while still pending.
    }
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    if (hasOutput) GTEST_SKIP() << "this machine has an audio output; the cues would be heard";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

}  // namespace
}  // namespace pomvee::ui
