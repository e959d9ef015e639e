#include "ui/sound/cue_player.h"

#include <QTimer>
#include <utility>

#include "ui/sound/audio_module.h"

namespace pomvee::ui {

CuePlayer::CuePlayer(std::unique_ptr<NoteOutput> output, std::unique_ptr<OneShotTimers> timers)
    : output_(std::move(output)), timers_(std::move(timers)) {}

void CuePlayer::playActionCue(sim::CareAction action, bool soundEnabled) {
    if (soundEnabled) output_->startNote(actionCue(action), kCuePeakGain);
}

void CuePlayer::playGameJingle(sim::GameOutcome outcome, bool soundEnabled) {
    // The setting is read here only: the second note follows whatever happens in between.
    if (!soundEnabled) return;
    const Jingle jingle = gameJingle(outcome);
    output_->startNote(jingle.first, kCuePeakGain);
    timers_->callAfter(kJingleGapMs, [output = output_.get(), second = jingle.second] {
        output->startNote(second, kCuePeakGain);
    });
}

void CuePlayer::playAttentionBeep() {
    output_->startNote(kAttentionBeep, kBeepPeakGain);
}

void QtOneShotTimers::callAfter(int delayMs, std::function<void()> call) {
    // A coarse timer may fire several milliseconds early, which the jingle's gap would hear.
    QTimer::singleShot(delayMs, Qt::PreciseTimer, &context_, std::move(call));
}

std::unique_ptr<SoundCues> createAudioSoundCues() {
    return std::make_unique<CuePlayer>(
        std::make_unique<FirstUseNoteOutput>(createPlatformNoteOutput),
        std::make_unique<QtOneShotTimers>());
}

}  // namespace pomvee::ui
