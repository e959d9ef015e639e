// pomvee-first-sound: how long the first sound waits for its output, which is
// loaded on first use (the audio module, its audio stack and the connection to
// the sound server), against a later sound. The Qt libraries the program has
// anyway (widgets on a platform) are loaded first, as in the program. Prints
// wall-clock time and the process's own CPU time, which is what the wait
// comes to on a machine that is not busy with others; run it a few times, as
// bench/floor_compare.sh does.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

#include "ui/sound/audio_module.h"
#include "ui/sound/sound_cues.h"

namespace {

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

bool mapsAudioStack() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

struct Span {
    QElapsedTimer wall;
    double cpuAtStart = cpuMs();
    Span() { wall.start(); }
    void print(const char* what) const {
        std::printf("%s %.1f ms (CPU %.1f ms); ", what,
                    static_cast<double>(wall.nsecsElapsed()) / 1e6, cpuMs() - cpuAtStart);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool before = mapsAudioStack();
    using namespace pomvee::ui;
    FirstUseNoteOutput output(loadAudioModuleOutput);
    {
        const Span first;
        output.startNote(kAttentionBeep, kBeepPeakGain);
        first.print("first note");
    }
    {
        const Span next;
        output.startNote(kAttentionBeep, kBeepPeakGain);
        next.print("next note");
    }
    std::printf("audio stack mapped before: %s, after: %s\n", before ? "yes" : "no",
                mapsAudioStack() ? "yes" : "no");
    return 0;
}
