// ledsim: a simulated LED controller on a pseudo-terminal. Prints the terminal's path (or, with
// --name, the stable name that points at it) as its first line; open that path as the serial
// port.

#include <unistd.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "ledsim/engine.h"
#include "ledsim/led_window.h"
#include "ledsim/open_watch.h"
#include "ledsim/pty_host.h"
#include "ledsim/stable_name.h"

namespace {

const char* const DESCRIPTION =
    "A simulated LED controller for trying the LED color tester without a board.\n"
    "\n"
    "It opens a pseudo-terminal and prints the path of its serial side (for example\n"
    "/dev/pts/5) as the first line on standard output. Enter that path as the serial\n"
    "port in the tester. The simulator answers \"#BEGIN\" with one line, sets the LEDs\n"
    "named by each \"#L<address> <red> <green> <blue> <count>\" command (hex fields),\n"
    "answers the all-off command \"#L00 00 00 00 FF\" with \"OK\" and accepts \"#END\".\n"
    "Lines it does not understand are counted and ignored.\n"
    "\n"
    "By default a window shows the 256 LEDs with their addresses, the last command and\n"
    "a command counter. With --headless it prints one line per command instead, and on\n"
    "exit (also on SIGINT or SIGTERM) a summary: the commands received, the malformed\n"
    "lines and the longest time a command waited for the line.\n"
    "\n"
    "With --baud N the board takes bytes no faster than a serial line at N baud, 8N1\n"
    "(N/10 bytes a second), as a board behind a USB serial converter does: a program\n"
    "that writes faster sees its commands queue up. Each command is stamped with the\n"
    "time it came off the line (seconds of the monotonic clock); --headless shows it\n"
    "and how long the command waited for the line.\n"
    "Without --baud the bytes are taken as fast as the terminal delivers them.\n"
    "\n"
    "With --leds N the board drives a strip of N LEDs (1 to 1024; the window shows\n"
    "the first 256, which the commands can address) after each LED command it\n"
    "carries out, the all-off included: for N x 30 microseconds from the moment the\n"
    "command's line feed came off the line it reads nothing, as a board whose LED\n"
    "library turns interrupts off. Of the bytes that come off the line meanwhile the\n"
    "UART keeps the first 2, which the board reads when the strip is done; the rest\n"
    "are lost, and the line they belonged to arrives garbled: it is counted and sets\n"
    "no LED. The window, each garbled line of --headless and the summary show the\n"
    "lost bytes and the garbled lines. Use it with --baud to see what a program that\n"
    "paces its commands by the line alone does to a real board.\n"
    "\n"
    "With --reset-ms N the board restarts whenever the port is opened, as many Arduino\n"
    "boards do: what arrives in the first N milliseconds after an open is ignored\n"
    "(Linux only).\n"
    "\n"
    "With --name PATH the board also has a stable name, as a USB board has one under\n"
    "/dev/serial/by-id: PATH is made a symbolic link to the terminal and printed as the\n"
    "first line in place of the terminal's path. The link goes when the simulator ends\n"
    "(also on SIGINT or SIGTERM; not when it is killed outright). A symbolic link left\n"
    "at PATH is replaced; anything else there is an error.\n"
    "\n"
    "TEXT options take the escapes \\r, \\n, \\t, \\\\ and \\xNN; a carriage return and\n"
    "a line feed are appended unless --no-newline is given.";

void put_line(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// SIGINT and SIGTERM end the event loop through this pipe, so that the summary is printed
// on the main thread after it.
int g_signal_pipe[2] = {-1, -1};

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signal_pipe[1], &byte, 1);
}

QString milliseconds(std::chrono::nanoseconds time) {
    return QString::number(double(time.count()) / 1e6, 'f', 3) + QStringLiteral(" ms");
}

// The longest strip --leds takes: 30.72 ms of driving after each command.
constexpr int MAX_STRIP = 1024;

// The losses the headless face reports with each garbled line, added up from the lines
// themselves (the host's own counters are not to be read from its thread).
struct Losses {
    qsizetype bytes = 0;
    int lines = 0;

    QString add(const ledsim::Command& garbled) {
        bytes += garbled.lost;
        ++lines;
        return QStringLiteral("  [%1 bytes lost; in all %2 bytes lost, %3 garbled lines]")
            .arg(garbled.lost)
            .arg(bytes)
            .arg(lines);
    }
};

bool wants_headless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "--help") == 0 ||
            std::strcmp(argv[i], "--help-all") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The headless face (and --help) must run without a display.
    std::unique_ptr<QCoreApplication> app;
    if (wants_headless(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ledsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(DESCRIPTION));
    parser.addHelpOption();
    const QCommandLineOption headless(QStringLiteral("headless"),
                                      QStringLiteral("No window: print one line per command."));
    const QCommandLineOption silent(QStringLiteral("silent"),
                                    QStringLiteral("Never reply (a board that does not answer)."));
    const QCommandLineOption no_newline(
        QStringLiteral("no-newline"),
        QStringLiteral("Send replies without their line end (an answer that never ends)."));
    const QCommandLineOption reply(QStringLiteral("reply"),
                                   QStringLiteral("Reply to #BEGIN (default \"LED controller "
                                                  "simulator ready\")."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption off_reply(
        QStringLiteral("off-reply"),
        QStringLiteral("Reply to the all-off command (default \"OK\")."), QStringLiteral("TEXT"));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Wait MS milliseconds before each reply."),
                                   QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QStringLiteral("Take bytes no faster than a serial line at N baud, 8N1 (N/10 bytes a "
                       "second; 115200 for the real board's line). Default: no limit."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption leds(
        QStringLiteral("leds"),
        QStringLiteral("Drive a strip of N LEDs (1 to %1) after each LED command: the board "
                       "reads nothing for N x 30 us and loses all but 2 of the bytes that "
                       "arrive meanwhile. Default: no strip, every byte is read at once.")
            .arg(MAX_STRIP),
        QStringLiteral("N"));
    const QCommandLineOption reset_ms(
        QStringLiteral("reset-ms"),
        QStringLiteral("Restart when the port is opened: ignore what arrives in the first N "
                       "milliseconds after each open (Linux only)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption name(
        QStringLiteral("name"),
        QStringLiteral("Keep PATH a symbolic link to the terminal while running (a stable name "
                       "such as a USB board has) and print it in place of the terminal's path."),
        QStringLiteral("PATH"));
    parser.addOptions(
        {headless, silent, no_newline, reply, off_reply, delay, baud, leds, reset_ms, name});
    parser.process(*app);

    ledsim::EngineOptions engine;
    engine.silent = parser.isSet(silent);
    engine.no_newline = parser.isSet(no_newline);
    if (parser.isSet(reply))
        engine.begin_reply = ledsim::decode_escapes(parser.value(reply)) + "\r\n";
    if (parser.isSet(off_reply))
        engine.off_reply = ledsim::decode_escapes(parser.value(off_reply)) + "\r\n";

    ledsim::HostOptions host_options;
    bool delay_ok = false;
    host_options.delay_ms = parser.value(delay).toInt(&delay_ok);
    if (!delay_ok || host_options.delay_ms < 0) {
        std::fprintf(stderr, "ledsim: --delay takes a whole number of milliseconds\n");
        return 2;
    }

    bool baud_ok = false;
    host_options.baud = parser.value(baud).toInt(&baud_ok);
    if (!baud_ok || host_options.baud < 0) {
        std::fprintf(stderr, "ledsim: --baud takes a whole number of baud\n");
        return 2;
    }
    if (parser.isSet(leds)) {
        bool leds_ok = false;
        host_options.leds = parser.value(leds).toInt(&leds_ok);
        if (!leds_ok || host_options.leds < 1 || host_options.leds > MAX_STRIP) {
            std::fprintf(stderr, "ledsim: --leds takes a whole number of LEDs from 1 to %d\n",
                         MAX_STRIP);
            return 2;
        }
    }
    bool reset_ok = false;
    host_options.reset_ms = parser.value(reset_ms).toInt(&reset_ok);
    if (!reset_ok || host_options.reset_ms < 0) {
        std::fprintf(stderr, "ledsim: --reset-ms takes a whole number of milliseconds\n");
        return 2;
    }
    if (host_options.reset_ms > 0 && !ledsim::open_watch_supported()) {
        std::fprintf(stderr, "ledsim: --reset-ms needs Linux\n");
        return 2;
    }

    std::unique_ptr<ledsim::LedWindow> window;
    const bool paced = host_options.baud > 0;
    const bool strip = host_options.leds > 0;
    if (parser.isSet(headless)) {
        host_options.on_command = [count = 0, paced, strip,
                                   losses = Losses{}](const ledsim::Command& command) mutable {
            QString text = QStringLiteral("%1: %2").arg(++count).arg(ledsim::describe(command));
            if (paced) {
                const auto at = std::chrono::duration_cast<std::chrono::microseconds>(
                    command.arrived.time_since_epoch());
                text += QStringLiteral("  [arrived %1 s, queued %2]")
                            .arg(QString::number(double(at.count()) / 1e6, 'f', 6),
                                 milliseconds(command.queued));
            }
            if (strip && command.kind == ledsim::Command::Kind::Garbled)
                text += losses.add(command);
            put_line(text);
        };
        if (host_options.reset_ms > 0) {
            host_options.on_open = [ms = host_options.reset_ms] {
                put_line(
                    QStringLiteral("port opened: restarting, input ignored for %1 ms").arg(ms));
            };
        }
    } else {
        window = std::make_unique<ledsim::LedWindow>();
        QPointer<ledsim::LedWindow> target = window.get();
        host_options.on_command = [target](const ledsim::Command&) {
            QMetaObject::invokeMethod(
                target,
                [target] {
                    if (target)
                        target->refresh();
                },
                Qt::QueuedConnection);
        };
    }

    // Before the path goes out: whoever reads it may end the simulator at once, and the end
    // must be an orderly one (the summary, the stable name removed).
    std::unique_ptr<QSocketNotifier> signal_notifier;
    if (::pipe(g_signal_pipe) == 0) {
        signal_notifier =
            std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
        QObject::connect(signal_notifier.get(), &QSocketNotifier::activated, app.get(),
                         [] { QCoreApplication::quit(); });
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

    std::unique_ptr<ledsim::PtyHost> host;
    std::unique_ptr<ledsim::StableName> stable_name;  // --name; destroyed before the host
    try {
        host = std::make_unique<ledsim::PtyHost>(engine, host_options);
        if (parser.isSet(name)) {
            stable_name = std::make_unique<ledsim::StableName>(parser.value(name));
            stable_name->point_at(host->slave_path());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    put_line(stable_name ? stable_name->path() : host->slave_path());

    if (window) {
        window->attach(*host, stable_name ? stable_name->path() : QString());
        window->show();
    }

    const int result = app->exec();
    host->close_master();  // no more lines while the summary is written
    stable_name.reset();   // unplugged: the name goes with the terminal
    if (parser.isSet(headless)) {
        QString summary = QStringLiteral(
                              "summary: %1 commands received, %2 malformed lines, "
                              "longest queued %3")
                              .arg(host->command_count())
                              .arg(host->malformed_count())
                              .arg(milliseconds(host->longest_queued()));
        if (host_options.reset_ms > 0)
            summary +=
                QStringLiteral(", %1 bytes ignored while restarting").arg(host->ignored_bytes());
        if (strip)
            summary += QStringLiteral(", %1 bytes lost while driving the strip, %2 garbled lines")
                           .arg(host->lost_bytes())
                           .arg(host->garbled_count());
        put_line(summary);
    }
    host.reset();  // stops the host's thread before the window goes
    return result;
}
