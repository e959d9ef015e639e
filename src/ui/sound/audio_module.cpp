#include "ui/sound/audio_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

#include <utility>

namespace pomvee::ui {

FirstUseNoteOutput::FirstUseNoteOutput(Factory factory) : factory_(std::move(factory)) {}

void FirstUseNoteOutput::startNote(const Tone& tone, double peakGain) {
    if (factory_) {
        output_ = std::exchange(factory_, nullptr)();
    }
    if (output_) output_->startNote(tone, peakGain);
}

namespace {

const char* const kModuleName = "pomvee-audio";

QStringList moduleFolders() {
    QStringList folders;
    if (QCoreApplication::instance() != nullptr) {
        const QString programDir = QCoreApplication::applicationDirPath();
        folders << programDir;
#ifdef POMVEE_AUDIO_MODULE_INSTALL_DIR
        // Relative to the program's folder, so a moved installation still finds it.
        folders << QDir(programDir).filePath(QStringLiteral(POMVEE_AUDIO_MODULE_INSTALL_DIR));
#endif
    }
#ifdef POMVEE_AUDIO_MODULE_BUILD_DIR
    folders << QStringLiteral(POMVEE_AUDIO_MODULE_BUILD_DIR);
#endif
    return folders;
}

}  // namespace

std::unique_ptr<NoteOutput> loadAudioModuleOutput() {
    for (const QString& folder : moduleFolders()) {
        // Never unloaded: the output and the threads of the audio stack live in it.
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(kModuleName)));
        if (!library.load()) continue;
        const auto entry = reinterpret_cast<AudioModuleEntry>(library.resolve(kAudioModuleEntry));
        if (entry == nullptr) continue;
        return std::unique_ptr<NoteOutput>(entry(kAudioModuleAbiVersion, &renderTone));
    }
    return nullptr;
}

}  // namespace pomvee::ui
