// The audio module's one export, resolved by name when the first note is played.

#include <QtGlobal>

#include "audio/audio_sink_output.h"

extern "C" Q_DECL_EXPORT pomvee::ui::NoteOutput* pomveeCreateNoteOutput(
    int abiVersion, pomvee::ui::ToneRenderer render) {
    if (abiVersion != pomvee::ui::kAudioModuleAbiVersion || render == nullptr) return nullptr;
    return new pomvee::audio::AudioSinkOutput(render);
}
