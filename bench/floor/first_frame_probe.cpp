// pomvee-first-frame-probe X Y [START-NS TIMEOUT-S]: with two arguments prints
// the colour of the screen's pixel at X, Y; with four, waits until that pixel
// differs from what it was when the probe began and prints the milliseconds
// from START-NS (nanoseconds since the epoch, taken before the program under
// test was started) to the change. One pixel read costs well under a
// millisecond, where a screenshot tool takes hundreds on a busy machine.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

unsigned long pixelAt(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: pomvee-first-frame-probe X Y [START-NS TIMEOUT-S]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pomvee-first-frame-probe: cannot open the display\n");
        return 1;
    }
    const unsigned long empty = pixelAt(display, x, y);
    if (argc == 3) {
        std::printf("%06lx\n", empty);
        return 0;
    }
    const long long start = std::atoll(argv[3]);
    const long long deadline = nowNs() + std::atoll(argv[4]) * 1'000'000'000LL;
    while (pixelAt(display, x, y) == empty) {
        if (nowNs() > deadline) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("%lld\n", (nowNs() - start) / 1'000'000);
    return 0;
}
