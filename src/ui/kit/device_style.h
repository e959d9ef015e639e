#pragma once

// The device's style table: the colours and text styles that the device's
// parts, the status and memorial pages, the game view and the permission card
// share. Change a look here, once. The pet screen's palettes and sprites are
// data of the scene and stay with it; the shell's gradients stay with the
// painter that draws them.

#include <QColor>
#include <QFont>

#include <cstdint>

#include "ui/kit/background_job.h"

namespace pomvee::ui {

// Reads the system's font list in the background while the program goes on
// starting: it is the longest single step before the first frame, and the
// device's first text waits for it anyway. Needs the application object. The
// handle waits for the read when dropped; keep it while the program runs.
BackgroundJob<void> readSystemFontsInBackground();

// Text in the device's family list at a pixel size and weight (100..900).
QFont deviceFont(double pixelSize, int weight, bool capitals = false);

namespace style {

// Colours as 0xRRGGBB; `color` adds the opacity where a use needs one.
inline constexpr std::uint32_t kInk = 0x21351f;        // text and lines on the screen
inline constexpr std::uint32_t kBoxInk = 0x273825;     // borders and shadows of boxes on the screen
inline constexpr std::uint32_t kGlass = 0xe0f5cb;      // light boxes on the screen
inline constexpr std::uint32_t kHighlight = 0xffe066;  // flat buttons, targets, the error strip
inline constexpr std::uint32_t kFocus = 0xe8ff9a;      // the keyboard focus outline
inline constexpr std::uint32_t kShellInk = 0x2a1b14;   // dark text and rims on the shell
inline constexpr std::uint32_t kMenuInk = 0x20150f;    // the shell menu's text and tick
inline constexpr std::uint32_t kPlateText = 0xfff7fb;  // the name plate's text
inline constexpr std::uint32_t kPlateShadow = 0x3c0e26;
inline constexpr std::uint32_t kWhite = 0xffffff;     // glints and highlights
inline constexpr std::uint32_t kCardFace = 0xf3fbe8;  // the permission card
inline constexpr std::uint32_t kCardRim = 0x3b2a33;
inline constexpr std::uint32_t kCardButton = 0xf7c948;  // its two buttons (text in kMenuInk)
inline constexpr std::uint32_t kCardButtonRim = 0x8a5a10;

inline QColor color(std::uint32_t rgb, int alpha = 0xff) {
    QColor c(QRgb(rgb & 0xffffff));
    c.setAlpha(alpha);
    return c;
}

struct TextStyle {
    double pixelSize;
    int weight;
    bool capitals = false;
};

inline QFont font(const TextStyle& text) {
    return deviceFont(text.pixelSize, text.weight, text.capitals);
}

// The device.
inline constexpr TextStyle kButtonLabel{12.48, 900};
inline constexpr TextStyle kPlateName{12.48, 900};
inline constexpr TextStyle kPlateStatus{9.92, 800, true};
inline constexpr TextStyle kControl{10.24, 900, true};  // flat buttons, the name caption
inline constexpr TextStyle kEntry{10.24, 900};          // the typed name
inline constexpr TextStyle kMenu{9.92, 900, true};      // shell menu
inline constexpr TextStyle kReadout{10.08, 800, true};
inline constexpr TextStyle kErrorStrip{9.28, 900, true};
inline constexpr TextStyle kMessage{13.76, 900, true};
// The status pages.
inline constexpr TextStyle kStatusFact{9.28, 800, true};
inline constexpr TextStyle kStatusRowLabel{9.92, 800, true};
// The memorial pages.
inline constexpr TextStyle kFarewell{8.32, 900, true};
inline constexpr TextStyle kReportTitle{8.64, 700, true};
inline constexpr TextStyle kReportNote{6.88, 800, true};
inline constexpr TextStyle kReportLabel{6.88, 800, true};
inline constexpr TextStyle kReportValue{7.84, 900, true};
// The game view.
inline constexpr TextStyle kGameChoice{8, 900, true};
inline constexpr TextStyle kGameResult{8.96, 900, true};
inline constexpr TextStyle kGameScore{9.92, 900, true};
inline constexpr TextStyle kGameSummaryTitle{16, 700, true};
inline constexpr TextStyle kGameSummaryCount{9.92, 900, true};
// The permission card.
inline constexpr TextStyle kPromptQuestion{12, 600};
inline constexpr TextStyle kPromptButton{12, 700};

}  // namespace style
}  // namespace pomvee::ui
