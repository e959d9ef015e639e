// What the program makes only when it is first needed: the audio output and
// the desktop notification service.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qt_app_environment.h"
#include "ui/notify/freedesktop_notifications.h"
#include "ui/sound/audio_module.h"

namespace pomvee::ui {
namespace {

class CountingOutput final : public NoteOutput {
  public:
    explicit CountingOutput(std::vector<double>& heard) : heard_(heard) {}
    void startNote(const Tone& tone, double) override { heard_.push_back(tone.frequency); }

  private:
    std::vector<double>& heard_;
};

TEST(FirstUseNoteOutput, MakesTheOutputOnTheFirstNoteOnlyAndPlaysEveryNoteOnIt) {
    int made = 0;
    std::vector<double> heard;
    FirstUseNoteOutput output([&]() -> std::unique_ptr<NoteOutput> {
        ++made;
        return std::make_unique<CountingOutput>(heard);
    });
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(output.loaded());
    output.startNote({440, 50}, 0.1);
    output.startNote({880, 50}, 0.1);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(output.loaded());
    EXPECT_EQ(heard, (std::vector<double>{440, 880}));
}

TEST(FirstUseNoteOutput, WithoutAnOutputNotesAreSkippedAndTheLoadIsNotRetried) {
    int made = 0;
    FirstUseNoteOutput output([&]() -> std::unique_ptr<NoteOutput> {
        ++made;
        return nullptr;
    });
    for (int i = 0; i < 3; ++i) output.startNote({440, 50}, 0.1);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(output.loaded());
}

#ifdef POMVEE_TEST_AUDIO_MODULE
// The module as built beside these tests is found and hands out an output.
TEST(AudioModule, TheBuiltModuleIsFoundAndMakesAnOutput) {
    EXPECT_NE(loadAudioModuleOutput(), nullptr);
}
#endif

class RecordingService final : public NotificationService {
  public:
    explicit RecordingService(std::vector<std::string>& titles) : titles_(titles) {}
    void notify(const std::string& title, const std::string&, bool) override {
        titles_.push_back(title);
    }

  private:
    std::vector<std::string>& titles_;
};

TEST(FirstUseNotificationService, ConnectsWhenTheFirstNotificationGoesOutAndKeepsTheService) {
    int made = 0;
    std::vector<std::string> titles;
    FirstUseNotificationService service([&] {
        ++made;
        return std::make_unique<RecordingService>(titles);
    });
    EXPECT_EQ(made, 0);
    service.notify("one", "", false);
    service.notify("two", "", true);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(titles, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace pomvee::ui
