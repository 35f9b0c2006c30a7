#pragma once
// Start-up probe shared by the two start-up programs, so that the tool and the bare window
// are timed and measured the same way.
//
// Time runs from a monotonic instant that the caller passes as --since=NANOSECONDS (taken by
// the script just before it starts the process, so loading the libraries counts), or else
// from the probe's creation in main. The first frame is shown when the window's first paint
// has finished and the back buffer has been flushed: the probe sees the first paint event
// and then waits for the event that delivered it to end.

#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

inline long long monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The process's peak resident set so far, in KiB (VmHWM), or -1.
inline long long peak_rss_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class FirstFrameProbe : public QObject {
  public:
    FirstFrameProbe(int argc, char** argv) : main_entry_ns_(monotonic_ns()) {
        since_ns_ = main_entry_ns_;
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], "--since=", 8) == 0)
                since_ns_ = std::atoll(argv[i] + 8);
        }
    }

    // Watches the window; once its first frame is out, prints one line and quits the
    // application. A window that shows no frame within ten seconds (one of no size is never
    // exposed) ends the program with exit code 2.
    void watch(QWidget* window) {
        window->installEventFilter(this);
        QTimer::singleShot(10000, this, [window] {
            std::printf("BENCH no_frame window=%dx%d\n", window->width(), window->height());
            std::fflush(stdout);
            QApplication::exit(2);
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_paint_) {
            seen_paint_ = true;
            // Runs once the paint that is under way, children included, has been flushed.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void report() {
        const long long now = monotonic_ns();
        std::printf("BENCH first_frame_ms=%.3f main_to_frame_ms=%.3f vmhwm_kib=%lld\n",
                    (now - since_ns_) / 1e6, (now - main_entry_ns_) / 1e6, peak_rss_kib());
        std::fflush(stdout);
        QApplication::quit();
    }

    long long main_entry_ns_;
    long long since_ns_;
    bool seen_paint_ = false;
};

}  // namespace bench
