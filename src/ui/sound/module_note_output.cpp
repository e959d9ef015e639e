// Where the sound stack is heavy (Linux), notes come from the audio module,
// loaded on the first one.

#include "ui/sound/audio_module.h"

namespace pomvee::ui {

std::unique_ptr<NoteOutput> createPlatformNoteOutput() {
    return loadAudioModuleOutput();
}

}  // namespace pomvee::ui
