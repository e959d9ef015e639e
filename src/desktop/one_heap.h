#pragma once

// The program's few threads (the window system's reader, the start's
// helpers) each take a heap of their own by default, and each such heap keeps
// pages of its own however little it holds. A companion that idles for hours
// has no contention worth those pages.

namespace pomvee::desktop {

// Every thread allocates from one heap from now on, where the C library lets
// a program say so; elsewhere does nothing. Call before any thread starts.
void shareOneHeap();

}  // namespace pomvee::desktop
