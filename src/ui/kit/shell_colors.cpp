#include "ui/kit/shell_colors.h"

namespace pomvee::ui {

const ShellColorPreset& shellColorPreset(std::string_view key) {
    for (const ShellColorPreset& preset : shellColorPresets) {
        if (preset.key == key) return preset;
    }
    return shellColorPresets.front();
}

}  // namespace pomvee::ui
