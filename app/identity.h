#pragma once

// The application's identity: it names the save folder and is the identity
// under which desktop notifications are shown.

#include <QApplication>

namespace pomvee::app {

inline constexpr const char* kAppIdentifier = "com.orvik.pomvee";
inline constexpr const char* kProductName = "Pomvee";
inline constexpr const char* kVersion = "0.1.1";

inline void applyIdentity(QApplication& app) {
    app.setApplicationName(QString::fromLatin1(kAppIdentifier));
    app.setApplicationDisplayName(QString::fromLatin1(kProductName));
    app.setApplicationVersion(QString::fromLatin1(kVersion));
    app.setDesktopFileName(QString::fromLatin1(kAppIdentifier));
}

}  // namespace pomvee::app
