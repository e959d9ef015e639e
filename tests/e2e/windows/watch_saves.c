/* Counts the saves of the pet from outside the program (the Windows program
 * under Wine takes no preloaded library): prints "saved MS" (the wall clock in
 * milliseconds since the epoch, as `date +%s%3N` gives it) and flushes for
 * every save file that lands in FOLDER, whether it is renamed into place or
 * written in place. Runs until it is ended.
 *   watch_saves FOLDER */
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

static const char kSaveName[] = "save-v2.json";

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int watch = inotify_init();
    if (watch < 0 || inotify_add_watch(watch, argv[1], IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        perror("inotify");
        return 1;
    }
    printf("watching\n");
    fflush(stdout);
    char buffer[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    for (;;) {
        const ssize_t length = read(watch, buffer, sizeof buffer);
        if (length <= 0) return 1;
        for (char* at = buffer; at < buffer + length;) {
            const struct inotify_event* event = (const struct inotify_event*)at;
            if (event->len > 0 && strcmp(event->name, kSaveName) == 0) {
                struct timespec now;
                clock_gettime(CLOCK_REALTIME, &now);
                printf("saved %lld\n", (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000);
                fflush(stdout);
            }
            at += sizeof *event + event->len;
        }
    }
}
