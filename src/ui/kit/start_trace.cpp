#include "ui/kit/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pomvee::ui::start_trace {

void mark(const char* name) {
    // Opened at the first mark and kept for the process: a start is short.
    static std::FILE* const file = [] {
        const char* path = std::getenv("POMVEE_START_TRACE");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!file) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    long long cpu = -1;  // the process's CPU time, where the system gives it so
#ifdef CLOCK_PROCESS_CPUTIME_ID
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0) {
        cpu = t.tv_sec * 1'000'000'000LL + t.tv_nsec;
    }
#endif
    std::fprintf(
        file, "%s %lld %lld\n", name,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        cpu);
    std::fflush(file);
}

}  // namespace pomvee::ui::start_trace
