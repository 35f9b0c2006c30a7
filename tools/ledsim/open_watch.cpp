/*
 * Wraps inotify so that a poll loop can learn when a path is opened; on other systems the same
 * functions report that nothing can be seen.
 */
#include "ledsim/open_watch.h"

#include <unistd.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace ledsim {

#ifdef __linux__

bool open_watch_supported() {
    return true;
}

int watch_opens(const char* path) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, path, IN_OPEN) < 0) {
        close(watch);
        return -1;
    }
    return watch;
}

bool opened_since(int watch) {
    alignas(inotify_event) char events[4096];
    bool seen = false;
    // The descriptor is non-blocking, so read() fails and ends the loop once the queue is empty.
    while (read(watch, events, sizeof events) > 0)
        seen = true;
    return seen;
}

#else

bool open_watch_supported() {
    return false;
}

int watch_opens(const char*) {
    return -1;
}

bool opened_since(int) {
    return false;
}

#endif

}  // namespace ledsim
