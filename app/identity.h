#pragma once

// The application object carries the identity that CMake generates.

#include <QApplication>

#include "pomvee/identity.h"

namespace pomvee::app {

inline QString fromLatin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline void applyIdentity(QApplication& app) {
    app.setApplicationName(fromLatin1(identity::kAppIdentifier));
    app.setApplicationDisplayName(fromLatin1(identity::kProductName));
    app.setApplicationVersion(fromLatin1(identity::kVersion));
    app.setDesktopFileName(fromLatin1(identity::kAppIdentifier));
}

}  // namespace pomvee::app
