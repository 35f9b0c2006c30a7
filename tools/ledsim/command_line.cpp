/*
 * Turns the program's arguments into a Setup, or into nothing when a value can't be used. Options
 * builds the option objects once; add_to registers them with the parser, and after parsing the
 * same objects serve as keys for reading the results. Numeric options are rows of a table, so one
 * function can check the range and store the value through a pointer to the HostOptions field.
 * wants_headless stands apart: it scans the raw arguments and needs neither a parser nor an
 * application object.
 */
#include "ledsim/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ledsim/open_watch.h"

namespace ledsim {

namespace {

// The figures in this text are typed in by hand: 1024 mirrors MAX_STRIP, 30 microseconds
// LED_DRIVE_TIME and the first 2 bytes UART_BUFFER. A change to one of those constants does not
// reach the help unless the text is edited too.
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

// The longest strip --leds takes: 30.72 ms of driving after each command.
constexpr int MAX_STRIP = 1024;

// The short literals are converted from Latin-1 here, while help arrives as a QString because some
// of the texts are assembled with arg().
QCommandLineOption option(const char* name, const QString& help, const char* value_name = "",
                          const char* default_value = "") {
    return QCommandLineOption(QString::fromLatin1(name), help, QString::fromLatin1(value_name),
                              QString::fromLatin1(default_value));
}

// An option that takes a whole number: the field it sets, the range it takes and what is said
// of a value outside it.
struct NumberOption {
    QCommandLineOption option;
    // A pointer to member, so that the table can name a field before any HostOptions exists;
    // read_number applies it to the host it is given.
    int HostOptions::*field;
    // Both bounds are inclusive: --leds accepts 1 and 1024 and refuses 1025.
    int min;
    int max;
    QString complaint;
};

// The command line's options, in the order the help lists them; the numbers are checked in
// this order too, and the first one out of range is named.
struct Options {
    QCommandLineOption headless =
        option("headless", QStringLiteral("No window: print one line per command."));
    QCommandLineOption silent =
        option("silent", QStringLiteral("Never reply (a board that does not answer)."));
    QCommandLineOption no_newline =
        option("no-newline",
               QStringLiteral("Send replies without their line end (an answer that never ends)."));
    QCommandLineOption reply = option("reply",
                                      QStringLiteral("Reply to #BEGIN (default \"LED controller "
                                                     "simulator ready\")."),
                                      "TEXT");
    QCommandLineOption off_reply = option(
        "off-reply", QStringLiteral("Reply to the all-off command (default \"OK\")."), "TEXT");
    // A new numeric option needs just a row here, since registering, checking and storing all loop
    // over this table. Rows with the default "0" write 0 to their field when the option is absent.
    // --leds has no default because 0 lies outside its range; read_number passes over it instead.
    std::vector<NumberOption> numbers{
        {option("delay", QStringLiteral("Wait MS milliseconds before each reply."), "MS", "0"),
         &HostOptions::delay_ms, 0, INT_MAX,
         QStringLiteral("--delay takes a whole number of milliseconds")},
        {option("baud",
                QStringLiteral("Take bytes no faster than a serial line at N baud, 8N1 (N/10 "
                               "bytes a second; 115200 for the real board's line). Default: no "
                               "limit."),
                "N", "0"),
         &HostOptions::baud, 0, INT_MAX, QStringLiteral("--baud takes a whole number of baud")},
        {option("leds",
                QStringLiteral("Drive a strip of N LEDs (1 to %1) after each LED command: the "
                               "board reads nothing for N x 30 us and loses all but 2 of the "
                               "bytes that arrive meanwhile. Default: no strip, every byte is "
                               "read at once.")
                    .arg(MAX_STRIP),
                "N"),
         &HostOptions::leds, 1, MAX_STRIP,
         QStringLiteral("--leds takes a whole number of LEDs from 1 to %1").arg(MAX_STRIP)},
        {option("reset-ms",
                QStringLiteral("Restart when the port is opened: ignore what arrives in the "
                               "first N milliseconds after each open (Linux only)."),
                "N", "0"),
         &HostOptions::reset_ms, 0, INT_MAX,
         QStringLiteral("--reset-ms takes a whole number of milliseconds")},
    };
    QCommandLineOption name =
        option("name",
               QStringLiteral("Keep PATH a symbolic link to the terminal while running (a stable "
                              "name such as a USB board has) and print it in place of the "
                              "terminal's path."),
               "PATH");

    // Has to run before the parser processes the arguments, which would otherwise reject these
    // options as unknown. The parser keeps its own copies and finds them again by name.
    void add_to(QCommandLineParser& parser) const {
        parser.addOptions({headless, silent, no_newline, reply, off_reply});
        for (const NumberOption& number : numbers)
            parser.addOption(number.option);
        parser.addOption(name);
    }
};

// Sets the number's field from the command line; false for a value out of its range. An
// option without a default that is not given leaves the field as it is.
bool read_number(const QCommandLineParser& parser, const NumberOption& number, HostOptions& host) {
    // Without this test an absent --leds would yield an empty text, toInt would fail on it and a
    // plain start would be refused.
    if (!parser.isSet(number.option) && number.option.defaultValues().isEmpty())
        return true;
    bool ok = false;
    // An option given more than once counts with its last value. toInt also clears ok for a number
    // too large for an int, so --baud 3000000000 is refused although the row's maximum is INT_MAX.
    const int value = parser.value(number.option).toInt(&ok);
    if (!ok || value < number.min || value > number.max)
        return false;
    // Stored after the checks, so a refused value leaves the field untouched.
    host.*number.field = value;
    return true;
}

// The reply text as the engine sends it: escapes decoded, the line end appended.
QByteArray reply_text(const QString& text) {
    // The line end is added even with --no-newline; Engine::reply strips it again when that is
    // set. For example, OK\x21 becomes the bytes OK! followed by a carriage return and a line
    // feed.
    return decode_escapes(text) + "\r\n";
}

}  // namespace

// Compares whole arguments, starting after the program name. The help spellings have to agree with
// those addHelpOption registers, or a request for help would not be recognised here.
bool wants_headless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "--help") == 0 ||
            std::strcmp(argv[i], "--help-all") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

std::optional<Setup> read_command_line(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(DESCRIPTION));
    parser.addHelpOption();
    const Options options;
    options.add_to(parser);
    // Help and parse errors do not return from this call, so the code below can rely on a command
    // line that parsed.
    parser.process(app);

    Setup setup;
    setup.headless = parser.isSet(options.headless);
    setup.engine.silent = parser.isSet(options.silent);
    setup.engine.no_newline = parser.isSet(options.no_newline);
    // Without the option, begin_reply keeps the value EngineOptions gives it; off_reply is handled
    // the same way.
    if (parser.isSet(options.reply))
        setup.engine.begin_reply = reply_text(parser.value(options.reply));
    if (parser.isSet(options.off_reply))
        setup.engine.off_reply = reply_text(parser.value(options.off_reply));
    for (const NumberOption& number : options.numbers) {
        if (!read_number(parser, number, setup.host)) {
            std::fprintf(stderr, "ledsim: %s\n", qPrintable(number.complaint));
            return std::nullopt;
        }
    }
    // Comes after the loop, because that is what fills reset_ms. The default of 0 passes on any
    // platform.
    if (setup.host.reset_ms > 0 && !open_watch_supported()) {
        std::fprintf(stderr, "ledsim: --reset-ms needs Linux\n");
        return std::nullopt;
    }
    if (parser.isSet(options.name))
        setup.name = parser.value(options.name);
    return setup;
}

}  // namespace ledsim
