// ledsim: a simulated LED controller on a pseudo-terminal. Prints the terminal's path (or, with
// --name, the stable name that points at it) as its first line; open that path as the serial
// port.

#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "ledsim/command_line.h"
#include "ledsim/console.h"
#include "ledsim/led_window.h"
#include "ledsim/pty_host.h"
#include "ledsim/stable_name.h"

namespace {

// SIGINT and SIGTERM end the event loop through this pipe, so that the summary is printed
// on the main thread after it.
int g_signal_pipe[2] = {-1, -1};

// Runs inside a signal handler, where few functions may be called: write() is one of them, Qt's
// and stdio's are not. The byte's value does not matter, as it only makes the pipe readable.
void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signal_pipe[1], &byte, 1);
}

// Has SIGINT and SIGTERM quit the application; gives what watches the pipe (nothing where no
// pipe can be had, and the signals then end the program as they would).
std::unique_ptr<QSocketNotifier> quit_on_signals(QCoreApplication& app) {
    if (::pipe(g_signal_pipe) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &app,
                     [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return notifier;
}

// The window face: the window shows the board anew after each command. The host calls from
// its own thread; the window is refreshed on the GUI thread, while it is there.
std::unique_ptr<ledsim::LedWindow> make_window(ledsim::HostOptions& options) {
    auto window = std::make_unique<ledsim::LedWindow>();
    QPointer<ledsim::LedWindow> target = window.get();
    options.on_command = [target](const ledsim::Command&) {
        QMetaObject::invokeMethod(
            target,
            [target] {
                if (target)
                    target->refresh();
            },
            Qt::QueuedConnection);
    };
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    // The headless face (and --help) must run without a display.
    std::unique_ptr<QCoreApplication> app;
    if (ledsim::wants_headless(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ledsim"));

    std::optional<ledsim::Setup> setup = ledsim::read_command_line(*app);
    if (!setup)
        return 2;
    std::unique_ptr<ledsim::LedWindow> window;
    if (setup->headless)
        ledsim::report_each_command(setup->host);
    else
        window = make_window(setup->host);

    // Before the path goes out: whoever reads it may end the simulator at once, and the end
    // must be an orderly one (the summary, the stable name removed).
    const std::unique_ptr<QSocketNotifier> signal_notifier = quit_on_signals(*app);

    std::unique_ptr<ledsim::PtyHost> host;
    std::unique_ptr<ledsim::StableName> stable_name;  // --name; destroyed before the host
    try {
        host = std::make_unique<ledsim::PtyHost>(setup->engine, setup->host);
        if (setup->name) {
            stable_name = std::make_unique<ledsim::StableName>(*setup->name);
            stable_name->point_at(host->slave_path());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    ledsim::put_line(stable_name ? stable_name->path() : host->slave_path());

    if (window) {
        window->attach(*host, stable_name ? stable_name->path() : QString());
        window->show();
    }

    const int result = app->exec();
    host->close_master();  // no more lines while the summary is written
    stable_name.reset();   // unplugged: the name goes with the terminal
    if (setup->headless)
        ledsim::put_summary(*host, setup->host);
    host.reset();  // stops the host's thread before the window goes
    return result;
}
