#include "ui/kit/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace pomvee::ui::start_trace {

void mark(const char* name) {
    // Opened at the first mark and kept for the process: a start is short.
    static std::FILE* const file = [] {
        const char* path = std::getenv("POMVEE_START_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!file) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        file, "%s %lld\n", name,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(file);
}

}  // namespace pomvee::ui::start_trace
