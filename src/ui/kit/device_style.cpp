#include "ui/kit/device_style.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "ui/kit/start_trace.h"

namespace pomvee::ui {

namespace {

// The face compiled into the program for where neither preferred face exists:
// the usual interface fonts of Linux are too wide for the readout cells, whose
// longest words then lose their ends. Its family name, once registered.
QString fallbackFamily() {
    static const QString family = [] {
        QString name;
        for (const char* file : {":/pomvee/fonts/YanoneKaffeesatz-Regular.otf",
                                 ":/pomvee/fonts/YanoneKaffeesatz-Bold.otf"}) {
            if (name.isEmpty()) start_trace::mark("faces asked");
            // The faces are stored uncompressed, so they are used where the
            // program's image holds them instead of being copied to the heap.
            const QResource resource(QString::fromLatin1(file));
            const int id = resource.compressionAlgorithm() == QResource::NoCompression
                               ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                     reinterpret_cast<const char*>(resource.data()),
                                     static_cast<qsizetype>(resource.size())))
                               : QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (name.isEmpty() && !families.isEmpty()) name = families.front();
        }
        start_trace::mark("faces added");
        return name;
    }();
    return family;
}

}  // namespace

BackgroundJob<void> readSystemFontsInBackground() {
    // The font database is thread-safe: whichever asks first fills it, and a
    // request from the interface meanwhile waits for the same fill.
    return runInBackground([] { (void)QFontDatabase::families(); });
}

QFont deviceFont(double pixelSize, int weight, bool capitals) {
    QFont font;
    // The system's interface font and any sans-serif stay behind the
    // compiled-in face, for the characters it lacks.
    QStringList families{QStringLiteral("Trebuchet MS"), QStringLiteral("Segoe UI")};
    if (!fallbackFamily().isEmpty()) families << fallbackFamily();
    families << QGuiApplication::font().family() << QStringLiteral("sans-serif");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (capitals) font.setCapitalization(QFont::AllUppercase);
    return font;
}

}  // namespace pomvee::ui
