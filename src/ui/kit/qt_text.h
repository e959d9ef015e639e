#pragma once

// Our own strings are UTF-8; Qt's are UTF-16. One conversion for the interface.

#include <QString>

#include <string_view>

namespace pomvee::ui {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace pomvee::ui
