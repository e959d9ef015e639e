// Platforms without a watch of their own tell nothing of the network's return.
// A platform that gets one adds its file beside network_return_linux.cpp and
// network_return_windows.cpp, and src/ui/CMakeLists.txt picks it there instead
// of this one.

#include "ui/controller/network_return.h"

namespace pomvee::ui {

bool watchNetworkReturn(QObject&, std::function<void()>) {
    return false;
}

}  // namespace pomvee::ui
