#pragma once

// Stands in for sound, notifications and the repeating tick where a tool or a
// benchmark drives the controller itself and wants none of them.

#include "ui/controller/window_shell.h"
#include "ui/notify/attention_decision.h"
#include "ui/sound/sound_cues.h"

namespace pomvee::ui {

struct QuietServices final : SoundCues, AttentionDelivery, RepeatingTimer {
    void playActionCue(sim::CareAction, bool) override {}
    void playGameJingle(sim::GameOutcome, bool) override {}
    void playAttentionBeep() override {}
    void deliverAttentionNotification(const AttentionDecision&) override {}
    void start(int, std::function<void()>) override {}
    void stop() override {}
};

}  // namespace pomvee::ui
