// ptymodem: gives pseudo-terminals the modem lines of a serial port, for a program loaded
// with LD_PRELOAD (Wine's, whose serial code gives up on a port whose modem status it
// cannot read).
//
// A pseudo-terminal has no modem lines: TIOCMGET and its kin fail with ENOTTY. Where the
// kernel says exactly that for a terminal, this library answers instead, as a port with
// a ready board on the other end would: DSR, CTS and carrier on, ring off, and DTR and RTS
// as the program last set them (both on at first). Every other request, and every request
// on anything but such a terminal, goes to the kernel unchanged.
//
// Build: gcc -shared -fPIC -O2 -o libptymodem.so ptymodem.c

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#define INPUT_LINES (TIOCM_DSR | TIOCM_CTS | TIOCM_CAR)
#define OUTPUT_LINES (TIOCM_DTR | TIOCM_RTS)
#define MAX_TERMINALS 32

// The output lines of each terminal seen, by device number: like a real port's, they
// belong to the terminal, not to one open descriptor of it.
static struct {
    dev_t device;
    int outputs;
} terminals[MAX_TERMINALS];
static int terminal_count;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static int (*real_ioctl)(int, unsigned long, ...);

static int is_modem_request(unsigned long request) {
    return request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
}

// The output lines of the terminal behind fd; NULL when there is no room to keep them.
static int* outputs_of(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        return NULL;
    for (int i = 0; i < terminal_count; ++i) {
        if (terminals[i].device == st.st_rdev)
            return &terminals[i].outputs;
    }
    if (terminal_count == MAX_TERMINALS)
        return NULL;
    terminals[terminal_count].device = st.st_rdev;
    terminals[terminal_count].outputs = OUTPUT_LINES;
    return &terminals[terminal_count++].outputs;
}

static int answer(int fd, unsigned long request, int* lines) {
    pthread_mutex_lock(&lock);
    int* outputs = outputs_of(fd);
    if (outputs) {
        if (request == TIOCMGET)
            *lines = *outputs | INPUT_LINES;
        else if (request == TIOCMSET)
            *outputs = *lines & OUTPUT_LINES;
        else if (request == TIOCMBIS)
            *outputs |= *lines & OUTPUT_LINES;
        else
            *outputs &= ~*lines;
    }
    pthread_mutex_unlock(&lock);
    if (!outputs) {
        errno = ENOTTY;
        return -1;
    }
    return 0;
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);

    if (!real_ioctl)
        real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    const int result = real_ioctl(fd, request, argument);
    if (result == 0 || errno != ENOTTY || !is_modem_request(request) || !argument)
        return result;
    struct termios settings;
    if (tcgetattr(fd, &settings) != 0) {  // not a terminal: the kernel's answer stands
        errno = ENOTTY;
        return result;
    }
    return answer(fd, request, argument);
}
