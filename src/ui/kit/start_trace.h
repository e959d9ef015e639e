#pragma once

// Moments of the program's start, for bench/start_breakdown.sh. With
// POMVEE_START_TRACE naming a file, each mark appends "<name> <ns> <cpu>" to
// it: the wall clock in nanoseconds since the epoch (the clock the script reads
// before it starts the program) and the process's CPU time in nanoseconds (-1
// where there is none), which a busy machine does not stretch; without it, a
// mark costs one test of a flag.

namespace pomvee::ui::start_trace {

void mark(const char* name);

// Marks `name` the first time it is called with this `done` flag.
inline void markOnce(bool& done, const char* name) {
    if (done) return;
    done = true;
    mark(name);
}

}  // namespace pomvee::ui::start_trace
