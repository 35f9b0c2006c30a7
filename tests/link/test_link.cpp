// The serial link against the simulated controller on a real pseudo-terminal: the bytes on the
// wire, the start exchange and its failures, the all-off exchange, re-entrancy through the
// failure report (the main window's error box) and a board that vanishes mid-session.

#include <fcntl.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <functional>
#include <thread>

#include "ledsim/engine.h"
#include "ledsim/pty_host.h"
#include "link/failure_text.h"
#include "link/led_command.h"
#include "link/link_log.h"
#include "link/pacer.h"
#include "link/found_ports.h"
#include "link/serial_link.h"
#include "support/link_probe.h"
#include "support/board_checks.h"
#include "support/test_support.h"

using ledlink::LinkError;
using ledlink::SerialLink;
using ledsim::EngineOptions;
using ledsim::HostOptions;
using ledsim::PtyHost;
using test_support::capture_stderr;
using test_support::capture_stdout;
using test_support::damaged_lines;
using test_support::expect_nothing_garbled;

Q_DECLARE_METATYPE(ledlink::FoundPort)

namespace {

const QString NOT_ANSWERING = QStringLiteral("ARDUINO is not answering");
const QString COULD_NOT_OPEN = QStringLiteral("Serial Interface to ARDUINO could not be opened");
const QString OPEN_ERROR_MESSAGE = QStringLiteral("ERROR! Connection could not be opened");
const QByteArray READY = QByteArrayLiteral("LED controller simulator ready\r\n");

// The port input and output under test: the platform's own, or with LINK_PORT_IO=qt the
// portable one that Windows uses (CTest runs the program both ways).
ledlink::PortIoKind port_io() {
    return qEnvironmentVariable("LINK_PORT_IO") == QLatin1String("qt")
               ? ledlink::PortIoKind::Qt
               : ledlink::PortIoKind::Native;
}

EngineOptions replies(const QByteArray& begin_reply, const QByteArray& off_reply = "OK\r\n") {
    EngineOptions options;
    options.begin_reply = begin_reply;
    options.off_reply = off_reply;
    return options;
}

// What a connect that got as far as sending the start command has logged.
QByteArray start_lines(const QString& port) {
    return "connect\nconnected to: " + port.toUtf8() + "\nMessage send to ARDUINO:  #BEGIN\n\n";
}

// Connects and checks that it worked; the log is thrown away.
void connect_quietly(SerialLink& link, const PtyHost& host) {
    bool ok = false;
    capture_stdout([&] { ok = link.connect(host.slave_path()); });
    QVERIFY(ok);
}

// A simulated board behind a real line at 115200 baud.
PtyHost paced_host(int baud = 115200, qsizetype line_buffer = qsizetype(1) << 20) {
    HostOptions line;
    line.baud = baud;
    line.line_buffer = line_buffer;
    return PtyHost(EngineOptions{}, line);
}

// The LED command with red = i, so that each one of a series is told apart.
QByteArray nth(int i) {
    return ledlink::led_command(7, i & 0xff, (i >> 8) & 0xff, 3, 2);
}

// The LED command lines that have come off the line, in order.
QList<QByteArray> led_lines(const PtyHost& host) {
    QList<QByteArray> lines;
    for (const ledsim::Command& command : host.history()) {
        if (command.kind == ledsim::Command::Kind::Led)
            lines.append(command.line + '\n');
    }
    return lines;
}

// The LED commands a log says were sent, in order.
QList<QByteArray> logged_commands(const QByteArray& log) {
    QList<QByteArray> commands;
    for (const QByteArray& line : log.split('\n')) {
        if (line.startsWith("Message send to ARDUINO:  #L"))
            commands.append(line.mid(26) + '\n');
    }
    return commands;
}

// The LED commands on the line, in order, whether the board took them whole or not.
QList<QByteArray> commands_on_the_line(const PtyHost& host) {
    QList<QByteArray> commands;
    for (const QByteArray& line : host.received().split('\n')) {
        if (line.startsWith("#L"))
            commands.append(line + '\n');
    }
    return commands;
}

// Until the board has taken every byte the link has written, the last line written (last,
// where known) among them, with no command waiting in the link: then nothing more comes.
void wait_until_taken(const SerialLink& link, const PtyHost& host, const QByteArray& last) {
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !ledlink::probe(link).command_waiting() && host.received().endsWith(last) &&
                   host.idle();
        },
        test_support::WAIT_MS));
}

// Writes LED commands back to back until one has to wait; gives how many were written.
int burst_until_one_waits(SerialLink& link, int first = 0) {
    int i = first;
    do {
        link.write_command(nth(i++));
    } while (!ledlink::probe(link).command_waiting() && i < first + 10000);
    return i - first;
}

// Swallows the activations of socket notifiers (Qt's serial port reads through one).
class SocketActivationFilter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::SockAct)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Records the failures a connect reports (the main window shows them in a box).
struct Reports {
    QList<ledlink::ConnectFailure> failures;
    std::function<void(const ledlink::ConnectFailure&)> on_report;
    SerialLink::FailureReport report() {
        return [this](const ledlink::ConnectFailure& failure) {
            failures.append(failure);
            if (on_report)
                on_report(failure);
        };
    }
};

// The offscreen platform warns on every box it shows; Qt Test would print that into the
// captured standard output.
QtMessageHandler g_previous_handler = nullptr;
void drop_platform_warnings(QtMsgType type, const QMessageLogContext& context,
                            const QString& text) {
    if (text.contains(QStringLiteral("propagateSizeHints")))
        return;
    g_previous_handler(type, context, text);
}

}  // namespace

class LinkTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { g_previous_handler = qInstallMessageHandler(drop_platform_warnings); }
    void led_command_fields_data();
    void led_command_fields();
    void session_puts_every_command_on_the_wire();
    void start_reply_becomes_the_message_data();
    void start_reply_becomes_the_message();
    void start_reply_without_line_feed_is_cut_off();
    void trickling_device_is_given_up_after_ten_seconds();
    void silence_means_not_answering_data();
    void silence_means_not_answering();
    void disconnect_during_error_box_leaves_no_port_behind();
    void port_name_in_a_log_line_shows_its_controls();
    void failed_open_or_read_data();
    void failed_open_or_read();
    void open_failure_reason_data();
    void open_failure_reason();
    void board_is_recognised_when_it_comes_back_data();
    void board_is_recognised_when_it_comes_back();
    void restarting_board_connects_on_one_press();
    void board_closed_while_idle_drops_the_link();
    void errors_during_a_call_are_left_to_the_call();
    void no_device_closes_held_port_silently_data();
    void no_device_closes_held_port_silently();
    void connect_while_connected_begins_again_without_end();
    void nothing_is_sent_or_logged_without_link();
    void all_off_reply_is_logged_data();
    void all_off_reply_is_logged();
    void all_off_reads_one_line_and_leaves_the_rest_queued();
    void vanished_board_drops_link_data();
    void vanished_board_drops_link();
    void simulator_carries_out_lines_data();
    void simulator_carries_out_lines();
    void simulator_survives_overlong_lines();

    // Pacing by the line.
    void slow_commands_each_go_out_at_once();
    void burst_keeps_one_waiting_and_the_last_color_arrives();
    void waiting_commands_for_other_leds_all_arrive_data();
    void waiting_commands_for_other_leds_all_arrive();
    void led_ranges_left_out_data();
    void led_ranges_left_out();
    void waiting_command_never_follows_a_later_stop_data();
    void waiting_command_never_follows_a_later_stop();
    void failed_deferred_write_drops_and_reports();
    void window_stays_responsive_while_the_line_is_full();
    void paced_simulator_stamps_arrivals();
    void ledsim_program_paces_and_sums_up_on_a_signal();

    // Pacing by the board, which loses what arrives while it drives its strip.
    void board_pace_data();
    void board_pace();
    void drag_ends_on_the_shown_color_with_nothing_garbled_data();
    void drag_ends_on_the_shown_color_with_nothing_garbled();
    void lamp_finder_pair_both_arrive();
    void all_off_after_a_burst_is_answered();
    void all_off_darkens_the_whole_strip_data();
    void all_off_darkens_the_whole_strip();
    void short_strip_keeps_the_pace_of_the_line();
    void slow_board_second_start_answer_is_no_reply();
};

void LinkTest::led_command_fields_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("zero-filled lower-case")
        << 5 << 255 << 136 << 0 << 1 << QByteArray("#L05 ff 88 00 01\n");
    QTest::newRow("last address") << 255 << 0 << 0 << 0 << 1 << QByteArray("#Lff 00 00 00 01\n");
    QTest::newRow("count 256 has three digits")
        << 10 << 171 << 205 << 239 << 256 << QByteArray("#L0a ab cd ef 100\n");
    // Out of range, each field at the nearer end: never a longer command.
    QTest::newRow("negative fields")
        << -1 << -300 << INT_MIN << -1 << -5 << QByteArray("#L00 00 00 00 01\n");
    QTest::newRow("fields too large")
        << 256 << 300 << INT_MAX << 1000 << 100000 << QByteArray("#Lff ff ff ff 100\n");
    QTest::newRow("count 255 lower-case")
        << 0 << 0 << 0 << 0 << 255 << QByteArray("#L00 00 00 00 ff\n");
    QTest::newRow("single digits") << 1 << 2 << 3 << 4 << 15 << QByteArray("#L01 02 03 04 0f\n");
}

void LinkTest::led_command_fields() {
    QFETCH(int, address);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, count);
    QFETCH(QByteArray, command);
    QCOMPARE(ledlink::led_command(address, red, green, blue, count), command);
}

void LinkTest::session_puts_every_command_on_the_wire() {
    PtyHost host;
    SerialLink link(port_io());
    const QString port = host.slave_path();
    bool connected = false;
    const QByteArray log = capture_stdout([&] {
        connected = link.connect(port);
        link.write_command(ledlink::led_command(5, 255, 136, 0, 1));
        link.all_off_exchange();
        // The all-off command may still be on the line; once it has passed, a command goes
        // out at once (waiting commands have tests of their own).
        QVERIFY(QTest::qWaitFor([&] { return !ledlink::probe(link).line_busy(); },
                                test_support::WAIT_MS));
        link.write_command(ledlink::led_command(255, 1, 2, 3, 1));
        link.disconnect();
    });
    QVERIFY(connected);
    QVERIFY(!link.held());
    QCOMPARE(link.ARDUINO_message(), QString::fromLatin1(READY));

    const QByteArray wire = "#BEGIN\n#L05 ff 88 00 01\n#L00 00 00 00 FF\n#Lff 01 02 03 01\n#END\n";
    QVERIFY(host.wait_for_received(wire.size()));
    QCOMPARE(host.received(), wire);
    QCOMPARE(log, start_lines(port) + "Feedback from ARDUINO: " + READY +
                      "\n"
                      "Message send to ARDUINO:  #L05 ff 88 00 01\n\n"
                      "Message send to ARDUINO:  #L00 00 00 00 FF\n\n"
                      "ARDUINO Feedback: OK\n"
                      "Message send to ARDUINO:  #Lff 01 02 03 01\n\n"
                      "disconnect\n"
                      "Message send to ARDUINO:  #END\n\n");
    // The all-off command switched 0 to 254 off after 5 was lit; 255 keeps its color.
    QCOMPARE(host.leds()[5], ledsim::Rgb{});
    QCOMPARE(host.leds()[255], (ledsim::Rgb{1, 2, 3}));
}

void LinkTest::start_reply_becomes_the_message_data() {
    QTest::addColumn<QByteArray>("sent_before");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // What standard output shows after "Feedback from ARDUINO: "; empty: the message itself.
    QTest::addColumn<QString>("logged");
    QTest::newRow("CR LF kept") << QByteArray() << QByteArray("ready\r\n")
                                << QStringLiteral("ready\r\n") << QString();
    QTest::newRow("line feed alone")
        << QByteArray() << QByteArray("\n") << QStringLiteral("\n") << QString();
    QTest::newRow("byte e4 is U+00E4") << QByteArray() << QByteArray("Gr\xe4n\r\n")
                                       << QStringLiteral("Gr\u00e4n\r\n") << QString();
    // The message keeps every byte; the terminal gets no control character.
    QTest::newRow("control and high bytes: message whole, control escaped in the log")
        << QByteArray() << QByteArray("\x01\xff\n", 3) << QStringLiteral("\u0001\u00ff\n")
        << QStringLiteral("\\x01\u00ff\n");
    QTest::newRow("escape sequence and NUL escaped in the log")
        << QByteArray() << QByteArray("\x1b[2J\x00ok\x7f\x9b\\\r\n", 12)
        << QString::fromLatin1("\x1b[2J\x00ok\x7f\x9b\\\r\n", 12)
        << QStringLiteral("\\x1b[2J\\x00ok\\x7f\\x9b\\\r\n");
    // Only the line end stays as it is: a carriage return within the line would take the
    // terminal's cursor back over what was written.
    QTest::newRow("carriage return within the line escaped")
        << QByteArray() << QByteArray("half\rway\r\n") << QStringLiteral("half\rway\r\n")
        << QStringLiteral("half\\x0dway\r\n");
    QTest::newRow("carriage return before the line end escaped")
        << QByteArray() << QByteArray("ok\r\r\n") << QStringLiteral("ok\r\r\n")
        << QStringLiteral("ok\\x0d\r\n");
    QTest::newRow("bytes sent before the start command count")
        << QByteArray("boot\r\n") << READY << QStringLiteral("boot\r\n") << QString();
    QTest::newRow("longest line within the bound")
        << QByteArray() << QByteArray(ledlink::MAX_START_REPLY - 1, 'x') + '\n'
        << QString(ledlink::MAX_START_REPLY - 1, u'x') + u'\n' << QString();
}

void LinkTest::start_reply_becomes_the_message() {
    QFETCH(QByteArray, sent_before);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    PtyHost host(replies(reply));
    if (!sent_before.isEmpty()) {
        host.send(sent_before);
        QTRY_COMPARE(host.queued_for_program(), sent_before.size());
    }
    SerialLink link(port_io());
    Reports reports;
    bool connected = false;
    const QByteArray log =
        capture_stdout([&] { connected = link.connect(host.slave_path(), reports.report()); });
    QVERIFY(connected);
    QVERIFY(link.held());
    QVERIFY(reports.failures.isEmpty());
    QCOMPARE(link.ARDUINO_message(), message);
    QCOMPARE(log, start_lines(host.slave_path()) + "Feedback from ARDUINO: " +
                      (logged.isEmpty() ? message : logged).toUtf8() + "\n");
}

void LinkTest::start_reply_without_line_feed_is_cut_off() {
    // A board that streams without ever ending its line must not hold the tool forever.
    PtyHost host(replies(QByteArray(ledlink::MAX_START_REPLY + 1000, 'x')));
    SerialLink link(port_io());
    Reports reports;
    QElapsedTimer clock;
    clock.start();
    bool connected = true;
    capture_stdout([&] { connected = link.connect(host.slave_path(), reports.report()); });
    QVERIFY2(clock.elapsed() < 1500, "cut off by the bound, not by the time-out");
    QVERIFY(!connected);
    QVERIFY(!link.held());
    QCOMPARE(reports.failures.size(), 1);
    QCOMPARE(reports.failures[0].text, NOT_ANSWERING);
    QCOMPARE(reports.failures[0].informative, QString());
    QCOMPARE(link.ARDUINO_message(), NOT_ANSWERING);
}

void LinkTest::trickling_device_is_given_up_after_ten_seconds() {
    // One byte a second, never a line feed: each byte comes within its 2 seconds, and the
    // exchange as a whole ends all the same.
    PtyHost host;
    host.set_engine_options(replies(""));
    std::atomic<bool> stop = false;
    std::thread trickle([&] {
        while (!stop) {
            host.send("x");
            for (int i = 0; i < 10 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto stop_trickle = qScopeGuard([&] {
        stop = true;
        trickle.join();
    });
    SerialLink link(port_io());
    Reports reports;
    QElapsedTimer clock;
    clock.start();
    bool connected = true;
    const QByteArray err = capture_stderr([&] {
        capture_stdout([&] { connected = link.connect(host.slave_path(), reports.report()); });
    });
    const qint64 waited = clock.elapsed();
    QVERIFY(!connected);
    QVERIFY(!link.held());
    QVERIFY2(waited >= ledlink::START_EXCHANGE_LIMIT_MS - 50 &&
                 waited < ledlink::START_EXCHANGE_LIMIT_MS + 1500,
             qPrintable(QString::number(waited)));
    QCOMPARE(reports.failures.size(), 1);
    QCOMPARE(reports.failures[0].text, NOT_ANSWERING);
    QCOMPARE(link.ARDUINO_message(), NOT_ANSWERING);
    QVERIFY2(err.contains("no line feed within 10 seconds"), err.constData());
}

void LinkTest::silence_means_not_answering_data() {
    QTest::addColumn<bool>("partial_line");
    QTest::newRow("no byte at all: the start command once more, then 2 s again") << false;
    QTest::newRow("part of a line, then silence") << true;
}

void LinkTest::silence_means_not_answering() {
    QFETCH(bool, partial_line);
    EngineOptions options;
    options.silent = !partial_line;
    options.no_newline = partial_line;
    PtyHost host(options);
    SerialLink link(port_io());
    Reports reports;
    QElapsedTimer clock;
    clock.start();
    bool connected = true;
    const QByteArray log =
        capture_stdout([&] { connected = link.connect(host.slave_path(), reports.report()); });
    const qint64 waited = clock.elapsed();

    QVERIFY(!connected);
    // A board that sent nothing may have been restarting: it gets a second start command
    // and 2 more seconds. One that has begun to answer does not.
    const qint64 expected = partial_line ? 2000 : 4000;
    QVERIFY2(waited >= expected - 50 && waited < expected + 2000,
             qPrintable(QString::number(waited)));
    QCOMPARE(reports.failures.size(), 1);
    QCOMPARE(reports.failures[0].text, NOT_ANSWERING);
    QCOMPARE(reports.failures[0].message, NOT_ANSWERING);
    QCOMPARE(link.ARDUINO_message(), NOT_ANSWERING);
    QVERIFY(!link.held());
    // The partial line is dropped unlogged; the port is closed without the end command.
    const QByteArray again = partial_line ? "" : "Message send to ARDUINO:  #BEGIN\n\n";
    QCOMPARE(log, start_lines(host.slave_path()) + again);
    const QByteArray wire = partial_line ? "#BEGIN\n" : "#BEGIN\n#BEGIN\n";
    QVERIFY(host.wait_for_received(wire.size()));
    QCOMPARE(host.received(), wire);
}

void LinkTest::disconnect_during_error_box_leaves_no_port_behind() {
    // While the box is open its event loop runs timers; one of them ends the link. The code
    // after the report must then find no link rather than a closed or freed port.
    EngineOptions options;
    options.silent = true;
    PtyHost host(options);
    SerialLink link(port_io());
    Reports reports;
    reports.on_report = [&](const ledlink::ConnectFailure&) {
        QVERIFY(link.held());  // the failed connect still holds its port while the box is up
        QTimer::singleShot(50, [&] { link.disconnect(); });
        QVERIFY(QTest::qWaitFor([&] { return !link.held(); }, test_support::WAIT_MS));
    };
    bool connected = true;
    const QByteArray log =
        capture_stdout([&] { connected = link.connect(host.slave_path(), reports.report()); });
    QVERIFY(!connected);
    QCOMPARE(reports.failures.size(), 1);
    QVERIFY(!link.held());
    QCOMPARE(link.ARDUINO_message(), NOT_ANSWERING);
    QCOMPARE(log, start_lines(host.slave_path()) +
                      "Message send to ARDUINO:  #BEGIN\n\n"
                      "disconnect\nMessage send to ARDUINO:  #END\n\n");
    QVERIFY(host.wait_for_received(19));
    QCOMPARE(host.received(), QByteArray("#BEGIN\n#BEGIN\n#END\n"));
}

void LinkTest::port_name_in_a_log_line_shows_its_controls() {
    // A port named with an escape sequence and a carriage return (a link to the board's
    // terminal, or a name typed or handed over): the lines that name it move no cursor.
    PtyHost host;
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("board\x1b[2J\r"));
    QVERIFY(QFile::link(host.slave_path(), named));
    const QByteArray shown = dir.filePath(QStringLiteral("board\\x1b[2J\\x0d")).toUtf8();
    SerialLink link(port_io());
    bool connected = false;
    const QByteArray log = capture_stdout([&] { connected = link.connect(named); });
    QVERIFY(connected);
    QVERIFY2(log.startsWith("connect\nconnected to: " + shown + "\n"), log.constData());

    const QString missing = dir.filePath(QStringLiteral("gone\x1b[2J"));
    const QByteArray errors =
        capture_stderr([&] { capture_stdout([&] { connected = link.connect(missing); }); });
    QVERIFY(!connected);
    QVERIFY2(errors.contains(dir.filePath(QStringLiteral("gone\\x1b[2J: ")).toUtf8()),
             errors.constData());
    QVERIFY2(!errors.contains('\x1b'), errors.constData());
}

void LinkTest::failed_open_or_read_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing port") << 0 << QStringLiteral("No such file or directory");
    QTest::newRow("not a terminal") << 1 << QString();
    QTest::newRow("board gone during the start exchange")
        << 2 << QStringLiteral("the device has gone");
}

void LinkTest::failed_open_or_read() {
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString port;
    std::unique_ptr<PtyHost> host;
    QByteArray expected_log = "connect\n";
    if (kind == 0) {
        port = dir.filePath(QStringLiteral("ttyMISSING"));
    } else if (kind == 1) {
        port = dir.filePath(QStringLiteral("plain-file"));
        QVERIFY(test_support::write_file(port, "x"));
    } else {
        HostOptions vanish;
        vanish.hang_up_after_begin = true;
        host = std::make_unique<PtyHost>(EngineOptions{}, vanish);
        port = host->slave_path();
        expected_log = start_lines(port);
    }
    SerialLink link(port_io());
    Reports reports;
    bool connected = true;
    QByteArray log;
    const QByteArray errors = capture_stderr(
        [&] { log = capture_stdout([&] { connected = link.connect(port, reports.report()); }); });
    QVERIFY(!connected);
    QVERIFY(!link.held());
    QCOMPARE(reports.failures.size(), 1);
    const ledlink::ConnectFailure& failure = reports.failures[0];
    QCOMPARE(failure.text, COULD_NOT_OPEN);
    QCOMPARE(failure.message, OPEN_ERROR_MESSAGE);
    // The system's reason, in the box and on standard error. (Qt's portable calls cannot tell a
    // hang-up apart: they give Qt's own text for it.)
    // The box names the port as chosen, then the reason.
    const QString named = QStringLiteral("Port \"%1\": ").arg(port);
    QVERIFY2(failure.informative.startsWith(named), qPrintable(failure.informative));
    const QString given = failure.informative.mid(named.size());
    QVERIFY(!given.isEmpty());
    if (kind == 2 && port_io() == ledlink::PortIoKind::Qt)
        reason.clear();
    if (!reason.isEmpty())
        QCOMPARE(given, reason);
    QCOMPARE(errors, (COULD_NOT_OPEN + ": " + port + ": ").toUtf8() +
                         given.section(u'\n', 0, 0).toUtf8() + '\n');
    QCOMPARE(link.ARDUINO_message(), OPEN_ERROR_MESSAGE);
    QCOMPARE(log, expected_log);
}

void LinkTest::board_is_recognised_when_it_comes_back_data() {
    using ledlink::FoundPort;
    QTest::addColumn<bool>("name_present");
    QTest::addColumn<bool>("identity_known");  // the system told the lost port's identity
    QTest::addColumn<QString>("serial");       // the lost board's serial number
    QTest::addColumn<QList<FoundPort>>("found");
    QTest::addColumn<QString>("chosen");  // empty: none
    const auto uno = [](const char* name, const char* serial) {
        return FoundPort{QString::fromLatin1(name), "Arduino Uno", {}, 0x2341, 0x0043,
                         QString::fromLatin1(serial)};
    };
    const FoundPort ch340{"/dev/ttyUSB0", "USB-SERIAL CH340", {}, 0x1a86, 0x7523, {}};

    QTest::newRow("same name") << true << false << "" << QList<FoundPort>{} << "/dev/ttyACM0";
    QTest::newRow("same name beats another with the identity")
        << true << true << "857" << QList<FoundPort>{uno("/dev/ttyACM1", "857")}
        << "/dev/ttyACM0";
    QTest::newRow("same identity under a new name")
        << false << true << "857" << QList<FoundPort>{ch340, uno("/dev/ttyACM1", "857")}
        << "/dev/ttyACM1";
    QTest::newRow("another board of the kind") << false << true << "857"
                                               << QList<FoundPort>{uno("/dev/ttyACM1", "999")}
                                               << "";
    QTest::newRow("two candidates: none chosen")
        << false << true << ""
        << QList<FoundPort>{uno("/dev/ttyACM1", ""), uno("/dev/ttyACM2", "")} << "";
    QTest::newRow("no serial number: vendor and product decide")
        << false << true << "" << QList<FoundPort>{ch340, uno("/dev/ttyACM3", "")}
        << "/dev/ttyACM3";
    QTest::newRow("no identity known: the name only")
        << false << false << "" << QList<FoundPort>{uno("/dev/ttyACM1", "")} << "";
    QTest::newRow("nothing there") << false << true << "857" << QList<FoundPort>{} << "";
}

void LinkTest::board_is_recognised_when_it_comes_back() {
    QFETCH(bool, name_present);
    QFETCH(bool, identity_known);
    QFETCH(QString, serial);
    QFETCH(QList<ledlink::FoundPort>, found);
    QFETCH(QString, chosen);
    std::optional<ledlink::PortIdentity> identity;
    if (identity_known)
        identity = ledlink::PortIdentity{0x2341, 0x0043, serial};
    const std::optional<QString> again =
        ledlink::board_again(QStringLiteral("/dev/ttyACM0"), name_present, identity, found);
    QCOMPARE(again.value_or(QString()), chosen);
}

void LinkTest::open_failure_reason_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("access_denied");
    QTest::addColumn<QString>("first_line");
    QTest::addColumn<bool>("hint");
    QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError)
                             << "No such file or directory" << false
                             << "No such file or directory" << false;
    QTest::newRow("permission denied") << int(QSerialPort::PermissionError) << "Permission denied"
                                       << true << "Permission denied" << true;
    // Qt's word for a port another program holds sends the user to rights that are fine.
    QTest::newRow("in use by another program")
        << int(QSerialPort::PermissionError) << "Permission error while locking the device"
        << false
        << "The port is in use by another program (a second CorviluxTest, or the configuration "
           "program while it uploads to the board). Close that program or let it release the "
           "port, then connect again."
        << false;
}

void LinkTest::open_failure_reason() {
    QFETCH(int, error);
    QFETCH(QString, system);
    QFETCH(bool, access_denied);
    QFETCH(QString, first_line);
    QFETCH(bool, hint);
    const QString reason = ledlink::open_failure_reason(QSerialPort::SerialPortError(error),
                                                        system, access_denied);
    QCOMPARE(reason.section(u'\n', 0, 0), first_line);
    QVERIFY(reason.contains(system));
    QCOMPARE(reason.contains(QStringLiteral("dialout")), hint);
    if (hint) {
        QVERIFY(reason.contains(QStringLiteral("sudo usermod -aG dialout $USER")));
        QVERIFY(reason.contains(QStringLiteral("log in again")));
    }
    QCOMPARE(ledlink::port_failure_text(QStringLiteral("/dev/pts/2 "), reason),
             QStringLiteral("Port \"/dev/pts/2 \": ") + reason);
}

void LinkTest::restarting_board_connects_on_one_press() {
    // A board that restarts when its port opens and misses what comes in its first 1.5 s:
    // the first start command is lost, the second one, 2 s later, is answered.
    HostOptions restarting;
    restarting.reset_ms = 1500;
    PtyHost host(EngineOptions{}, restarting);
    SerialLink link(port_io());
    Reports reports;
    QElapsedTimer clock;
    clock.start();
    bool connected = false;
    const QByteArray log =
        capture_stdout([&] { connected = link.connect(host.slave_path(), reports.report()); });
    QVERIFY(connected);
    QVERIFY(clock.elapsed() >= 1950);
    QVERIFY(reports.failures.isEmpty());
    QCOMPARE(link.ARDUINO_message(), QString::fromLatin1(READY));
    QCOMPARE(log, start_lines(host.slave_path()) + "Message send to ARDUINO:  #BEGIN\n\n" +
                      "Feedback from ARDUINO: " + READY + "\n");
    QCOMPARE(host.received(), QByteArray("#BEGIN\n#BEGIN\n"));
    QCOMPARE(host.ignored_bytes(), ledlink::BEGIN_COMMAND_SIZE);
    QCOMPARE(host.command_count(), 1);
}

void LinkTest::board_closed_while_idle_drops_the_link() {
    // Nothing is being sent when the board vanishes: the port's own report drops the link at
    // once, says why on standard error and tells whoever shows the status.
    PtyHost host;
    SerialLink link(port_io());
    connect_quietly(link, host);
    QTRY_VERIFY_WITH_TIMEOUT(!ledlink::probe(link).line_busy(), test_support::WAIT_MS);
    QSignalSpy lost(&link, &SerialLink::lost);
    QElapsedTimer clock;
    QByteArray log;
    const QByteArray errors = capture_stderr([&] {
        log = capture_stdout([&] {
            host.close_master();
            clock.start();
            QVERIFY(QTest::qWaitFor([&] { return !lost.isEmpty(); }, 1000));
        });
    });
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(lost.size(), 1);
    QVERIFY(!link.held());
    QVERIFY(log.isEmpty());  // nothing was sent
    const QString reason = lost[0][0].toString();
    QCOMPARE(reason, QStringLiteral("Serial link to ARDUINO lost: the device on %1 has gone "
                                    "(hang-up while idle); the link is closed")
                         .arg(host.slave_path().section(u'/', -2)));
    QCOMPARE(errors, reason.toUtf8() + '\n');
    // Later calls find no link.
    QCOMPARE(capture_stdout([&] { link.write_command(nth(1)); }), QByteArray());
}

void LinkTest::errors_during_a_call_are_left_to_the_call() {
    // The all-off exchange's read meets the hang-up itself and throws; the port's own
    // reports of it, delivered later, must not report the loss a second time.
    PtyHost host;
    SerialLink link(port_io());
    connect_quietly(link, host);
    QTRY_VERIFY(!ledlink::probe(link).line_busy());
    host.close_master();
    QSignalSpy lost(&link, &SerialLink::lost);
    const QByteArray errors = capture_stderr([&] {
        capture_stdout([&] {
            try {
                link.all_off_exchange();
            } catch (const LinkError&) {
            }
            // The call has reported the loss; a second report, from the port, would come
            // within this time.
            QTest::qWait(100);
        });
    });
    QCOMPARE(lost.size(), 1);
    QVERIFY(errors.isEmpty());  // thrown, for the handler guard to write
}

void LinkTest::no_device_closes_held_port_silently_data() {
    QTest::addColumn<bool>("held_before");
    QTest::newRow("no link held") << false;
    QTest::newRow("link held") << true;
}

void LinkTest::no_device_closes_held_port_silently() {
    QFETCH(bool, held_before);
    PtyHost host;
    SerialLink link(port_io());
    if (held_before) {
        connect_quietly(link, host);
        QVERIFY(!link.ARDUINO_message().isEmpty());
    }
    Reports reports;
    bool connected = true;
    const QByteArray log = capture_stdout(
        [&] { connected = link.connect(QStringLiteral("NO DEVICE"), reports.report()); });
    QVERIFY(!connected);
    QVERIFY(!link.held());
    QVERIFY(link.ARDUINO_message().isEmpty());
    QCOMPARE(log, QByteArray("connect\n"));
    QVERIFY(reports.failures.isEmpty());

    // A later connect shows what reached the board: no end command in between.
    connect_quietly(link, host);
    const QByteArray wire = held_before ? "#BEGIN\n#BEGIN\n" : "#BEGIN\n";
    QVERIFY(host.wait_for_received(wire.size()));
    QCOMPARE(host.received(), wire);
}

void LinkTest::connect_while_connected_begins_again_without_end() {
    PtyHost host(replies("first\r\n"));
    SerialLink link(port_io());
    connect_quietly(link, host);
    QCOMPARE(link.ARDUINO_message(), QStringLiteral("first\r\n"));
    host.set_engine_options(replies("second\r\n"));
    bool connected = false;
    const QByteArray log = capture_stdout([&] { connected = link.connect(host.slave_path()); });
    QVERIFY(connected);
    QVERIFY(link.held());
    QCOMPARE(link.ARDUINO_message(), QStringLiteral("second\r\n"));
    QCOMPARE(log, start_lines(host.slave_path()) + "Feedback from ARDUINO: second\r\n\n");
    QVERIFY(host.wait_for_received(14));
    QCOMPARE(host.received(), QByteArray("#BEGIN\n#BEGIN\n"));
}

void LinkTest::nothing_is_sent_or_logged_without_link() {
    SerialLink link(port_io());
    const QByteArray log = capture_stdout([&] {
        link.write_command(ledlink::led_command(1, 2, 3, 4, 5));
        link.all_off_exchange();
        link.disconnect();
    });
    QCOMPARE(log, QByteArray("disconnect\n"));
    QVERIFY(!link.held());
}

void LinkTest::all_off_reply_is_logged_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("line end left out") << QByteArray("OK\r\n") << QByteArray("OK");
    QTest::newRow("line feed alone left out") << QByteArray("OK\n") << QByteArray("OK");
    QTest::newRow("empty line") << QByteArray("\r\n") << QByteArray("");
    QTest::newRow("non-printable bytes escaped")
        << QByteArray("A\x01\x7f\\\xe4\tB\r\n") << QByteArray("A\\x01\\x7f\\\\\\xe4\\x09B");
    QTest::newRow("inner carriage return escaped")
        << QByteArray("a\rb\r\n") << QByteArray("a\\x0db");
    // The two time-outs: what has come when 2 seconds have passed, or nothing (then the command
    // goes out once more, and the second time-out is said on standard error).
    QTest::newRow("no reply within 2 s") << QByteArray() << QByteArray("");
    QTest::newRow("no line feed within 2 s") << QByteArray("OK") << QByteArray("OK");
}

void LinkTest::all_off_reply_is_logged() {
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, logged);
    PtyHost host(replies(READY, reply));
    SerialLink link(port_io());
    connect_quietly(link, host);
    QElapsedTimer clock;
    clock.start();
    bool answered = false;
    QByteArray log;
    const QByteArray errors =
        capture_stderr([&] { log = capture_stdout([&] { answered = link.all_off_exchange(); }); });
    const int sends = reply.isEmpty() ? 2 : 1;
    QCOMPARE(log, QByteArray("Message send to ARDUINO:  #L00 00 00 00 FF\n\n").repeated(sends) +
                      "ARDUINO Feedback: " + logged + "\n");
    QCOMPARE(answered, !reply.isEmpty());
    QCOMPARE(errors, reply.isEmpty() ? "ARDUINO on " + host.slave_path().section(u'/', -2).toUtf8() +
                                           " did not answer the all-off command, sent twice: the "
                                           "LEDs may still be lit\n"
                                     : QByteArray());
    if (!reply.endsWith('\n'))
        QVERIFY(clock.elapsed() >= 1950 * sends);
    else
        QVERIFY(clock.elapsed() < 1000);
    QVERIFY(link.held());
}

void LinkTest::all_off_reads_one_line_and_leaves_the_rest_queued() {
    // The reply read takes the oldest queued line; later lines wait for later reads.
    PtyHost host(replies(READY, "one\r\ntwo\r\n"));
    SerialLink link(port_io());
    connect_quietly(link, host);
    const QByteArray log = capture_stdout([&] {
        link.all_off_exchange();
        link.all_off_exchange();
    });
    QCOMPARE(log,
             "Message send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: one\n"
             "Message send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: two\n");
}

void LinkTest::vanished_board_drops_link_data() {
    QTest::addColumn<int>("operation");
    QTest::newRow("LED command") << 0;
    QTest::newRow("all-off exchange") << 1;
    QTest::newRow("end command") << 2;
}

void LinkTest::vanished_board_drops_link() {
    QFETCH(int, operation);
    PtyHost host;
    SerialLink link(port_io());
    connect_quietly(link, host);
    QTRY_VERIFY(!ledlink::probe(link).line_busy());  // so that the LED command goes out at once
    host.close_master();

    QString failure;
    QByteArray log;
    const QByteArray errors = capture_stderr([&] {
        log = capture_stdout([&] {
            try {
                if (operation == 0)
                    link.write_command(ledlink::led_command(0, 1, 2, 3, 4));
                else if (operation == 1)
                    link.all_off_exchange();
                else
                    link.disconnect();
            } catch (const LinkError& e) {
                failure = QString::fromUtf8(e.what());
            }
        });
    });
    if (operation == 0 && failure.isEmpty() && port_io() == ledlink::PortIoKind::Qt) {
        // Qt's buffered write may take the command and fail later, from the event loop: the
        // port's own report ends the link.
        QSignalSpy lost(&link, &SerialLink::lost);
        capture_stderr([&] { QTRY_VERIFY(!link.held()); });
        QCOMPARE(lost.size(), 1);
        failure = lost[0][0].toString();
        log.clear();
    }
    QVERIFY(!link.held());
    if (operation == 2) {
        // Ending the link reaches its goal either way: reported, not thrown.
        QVERIFY(failure.isEmpty());
        QCOMPARE(log, QByteArray("disconnect\n"));
        failure = QString::fromUtf8(errors);
    } else {
        QVERIFY(log.isEmpty());  // a command that did not go out is not logged
    }
    QVERIFY2(failure.startsWith(QStringLiteral("Serial link to ARDUINO lost: ")),
             qPrintable(failure));
    QVERIFY2(failure.contains(host.slave_path().section(u'/', -2)), qPrintable(failure));

    // With the link gone the tool no longer claims one: further commands do nothing, and
    // disconnect ends quietly.
    const QByteArray after = capture_stdout([&] {
        link.write_command(ledlink::led_command(0, 1, 2, 3, 4));
        link.all_off_exchange();
        link.disconnect();
    });
    QCOMPARE(after, QByteArray("disconnect\n"));
}

void LinkTest::simulator_carries_out_lines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<uint>("color");  // 0xRRGGBB of the LEDs set
    QTest::addColumn<QByteArray>("reply");
    using K = ledsim::Command::Kind;
    const int led = int(K::Led);
    const int bad = int(K::Malformed);
    const QByteArray none;
    QTest::newRow("start") << QByteArray("#BEGIN") << int(K::Begin) << 0 << 0 << 0u
                           << QByteArray("hi\r\n");
    QTest::newRow("end") << QByteArray("#END") << int(K::End) << 0 << 0 << 0u << none;
    QTest::newRow("one LED") << QByteArray("#L05 ff 88 00 01") << led << 5 << 1 << 0xff8800u
                             << none;
    QTest::newRow("upper-case digits")
        << QByteArray("#L0A AB CD EF 02") << led << 10 << 2 << 0xabcdefu << none;
    QTest::newRow("clipped at the end")
        << QByteArray("#Lf0 01 02 03 100") << led << 240 << 16 << 0x010203u << none;
    QTest::newRow("all off answers")
        << QByteArray("#L00 00 00 00 FF") << led << 0 << 255 << 0u << QByteArray("OK\r\n");
    QTest::newRow("carriage return ignored")
        << QByteArray("#L01 02 03 04 05\r") << led << 1 << 5 << 0x020304u << none;
    QTest::newRow("four fields") << QByteArray("#L05 ff 88 00") << bad << 0 << 0 << 0u << none;
    QTest::newRow("count 0") << QByteArray("#L05 ff 88 00 00") << bad << 0 << 0 << 0u << none;
    QTest::newRow("address 256") << QByteArray("#L100 00 00 00 01") << bad << 0 << 0 << 0u << none;
    QTest::newRow("channel 256") << QByteArray("#L00 100 00 00 01") << bad << 0 << 0 << 0u << none;
    QTest::newRow("two blanks") << QByteArray("#L05  ff 88 00 01") << bad << 0 << 0 << 0u << none;
    QTest::newRow("not hex") << QByteArray("#L0g ff 88 00 01") << bad << 0 << 0 << 0u << none;
    QTest::newRow("empty") << QByteArray() << bad << 0 << 0 << 0u << none;
}

void LinkTest::simulator_carries_out_lines() {
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(uint, color);
    QFETCH(QByteArray, reply);
    ledsim::Engine engine(replies("hi\r\n"));
    engine.execute("#L00 09 09 09 100");  // every LED lit, so that a change shows everywhere
    const ledsim::Rgb lit{9, 9, 9};
    const ledsim::Rgb expected{std::uint8_t(color >> 16), std::uint8_t(color >> 8),
                               std::uint8_t(color)};
    const std::vector<ledsim::Command> done = engine.feed(line + '\n');
    QCOMPARE(done.size(), size_t(1));
    QCOMPARE(int(done[0].kind), kind);
    QCOMPARE(done[0].reply, reply);
    const bool malformed = kind == int(ledsim::Command::Kind::Malformed);
    QCOMPARE(engine.malformed_count(), malformed ? 1 : 0);
    QCOMPARE(engine.command_count(), malformed ? 1 : 2);
    for (int i = 0; i < ledsim::LED_COUNT; ++i) {
        const bool set = i >= address && i < address + count;
        QVERIFY2(engine.leds()[i] == (set ? expected : lit), qPrintable(QString::number(i)));
    }
}

void LinkTest::simulator_survives_overlong_lines() {
    ledsim::Engine engine;
    // Pieces of any size, a line far over the bound, then a good command.
    const QByteArray noise = QByteArray(10000, '#') + "\n#L03 0a 0b 0c 02\n";
    std::vector<ledsim::Command> done;
    for (qsizetype at = 0; at < noise.size(); at += 7) {
        for (auto& command : engine.feed(
                 QByteArrayView(noise).sliced(at).first(std::min<qsizetype>(7, noise.size() - at))))
            done.push_back(command);
    }
    QCOMPARE(done.size(), size_t(2));
    QCOMPARE(engine.malformed_count(), 1);
    QCOMPARE(engine.command_count(), 1);
    QCOMPARE(engine.last_command(), QByteArray("#L03 0a 0b 0c 02"));
    QCOMPARE(engine.leds()[4], (ledsim::Rgb{10, 11, 12}));
    QCOMPARE(engine.leds()[5], ledsim::Rgb{});
}

// ---------------------------------------------------------------------------------------------
// Pacing by the line

void LinkTest::slow_commands_each_go_out_at_once() {
    // Commands further apart than the board's pace (1.6 ms on the line, 7.65 ms driving a strip
    // of 255 LEDs, 2 ms margin): each goes out at once, with its log line, and none waits or
    // is replaced.
    PtyHost host = paced_host();
    SerialLink link(port_io());
    connect_quietly(link, host);
    QByteArray wire;
    const QByteArray log = capture_stdout([&] {
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(16);
            link.write_command(nth(i));
            QVERIFY(!ledlink::probe(link).command_waiting());
            wire += nth(i);
        }
    });
    QCOMPARE(log.count("Message send to ARDUINO:  #L"), 20);
    QCOMPARE(ledlink::probe(link).replaced_count(), 0);
    QTRY_COMPARE(led_lines(host).size(), 20);
    QCOMPARE(led_lines(host).join(), wire);
}

void LinkTest::burst_keeps_one_waiting_and_the_last_color_arrives() {
    PtyHost host = paced_host();
    SerialLink link(port_io());
    connect_quietly(link, host);
    QTRY_VERIFY(!ledlink::probe(link).line_busy());

    // Far faster than the line: the first goes out, the later ones take turns in the one
    // place for a waiting command, each replacing the one before.
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    QByteArray log = capture_stdout([&] {
        sent = burst_until_one_waits(link);
        for (int k = 0; k < 500; ++k)
            link.write_command(nth(sent++));
    });
    const qint64 burst_ms = clock.elapsed();
    QVERIFY(ledlink::probe(link).command_waiting());
    const QByteArray last = nth(sent - 1);

    // The event loop runs: the timer sends the waiting command when the line is free.
    log += capture_stdout(
        [&] { QVERIFY(QTest::qWaitFor([&] { return !ledlink::probe(link).command_waiting(); })); });
    wait_until_taken(link, host, last);
    const QList<QByteArray> arrived = led_lines(host);
    QVERIFY(!arrived.isEmpty());
    QCOMPARE(arrived.last(), last);
    QCOMPARE(arrived.size(), sent - int(ledlink::probe(link).replaced_count()));
    // Out at once only when the line was free: never more than the line could carry.
    QVERIFY2(arrived.size() <= 2 + burst_ms * 1000 / 1562,
             qPrintable(QStringLiteral("%1 in %2 ms").arg(arrived.size()).arg(burst_ms)));
    QCOMPARE(log.count("Message send to ARDUINO:  #L"), arrived.size());
    QVERIFY(log.endsWith(ledlink::sent_line(last).toUtf8() + '\n'));
}

void LinkTest::waiting_commands_for_other_leds_all_arrive_data() {
    // LED commands written while the line carries an earlier one: (address, count, red). What
    // reaches the board is the series less every command that a later one makes useless.
    using Series = QList<QList<int>>;
    QTest::addColumn<Series>("written");
    QTest::addColumn<Series>("arrived");
    QTest::newRow("same LEDs: the latest color wins")
        << Series{{7, 2, 1}, {7, 2, 2}, {7, 2, 3}} << Series{{7, 2, 3}};
    QTest::newRow("other LEDs wait behind")
        << Series{{0, 1, 0}, {1, 1, 255}} << Series{{0, 1, 0}, {1, 1, 255}};
    QTest::newRow("a wider command supersedes the ones it covers")
        << Series{{3, 1, 1}, {5, 1, 2}, {0, 10, 3}} << Series{{0, 10, 3}};
    QTest::newRow("a narrower one does not")
        << Series{{0, 10, 3}, {3, 1, 1}} << Series{{0, 10, 3}, {3, 1, 1}};
    QTest::newRow("a lamp walked along the strip, switched off behind")
        << Series{{0, 1, 0}, {1, 1, 255}, {1, 1, 0}, {2, 1, 255}}
        << Series{{0, 1, 0}, {1, 1, 0}, {2, 1, 255}};
}

void LinkTest::waiting_commands_for_other_leds_all_arrive() {
    QFETCH(QList<QList<int>>, written);
    QFETCH(QList<QList<int>>, arrived);
    const auto command = [](const QList<int>& c) {
        return ledlink::led_command(c[0], c[2], 0, 0, c[1]);
    };
    // A slow line (9600 baud: 19 ms a command), so that the series is written while the
    // first command is still on it.
    PtyHost host = paced_host(9600);
    SerialLink link(port_io());
    connect_quietly(link, host);
    QTRY_VERIFY(!ledlink::probe(link).line_busy());
    const QByteArray first = ledlink::led_command(100, 9, 9, 9, 1);
    QList<QByteArray> expected{first};
    for (const QList<int>& c : arrived)
        expected << command(c);
    capture_stdout([&] {
        link.write_command(first);
        for (const QList<int>& c : written)
            link.write_command(command(c));
        QVERIFY(ledlink::probe(link).command_waiting());
        wait_until_taken(link, host, expected.last());
    });
    QCOMPARE(led_lines(host), expected);
    QCOMPARE(ledlink::probe(link).replaced_count(), written.size() - arrived.size());
}

void LinkTest::led_ranges_left_out_data() {
    using Ranges = QList<QPoint>;  // (address, count)
    QTest::addColumn<QPoint>("before");
    QTest::addColumn<QPoint>("now");
    QTest::addColumn<Ranges>("left");
    QTest::newRow("one step up") << QPoint(0, 1) << QPoint(1, 1) << Ranges{{0, 1}};
    QTest::newRow("one step down") << QPoint(1, 5) << QPoint(0, 5) << Ranges{{5, 1}};
    QTest::newRow("wider") << QPoint(4, 2) << QPoint(4, 3) << Ranges{};
    QTest::newRow("narrower") << QPoint(4, 3) << QPoint(4, 1) << Ranges{{5, 2}};
    QTest::newRow("far away") << QPoint(0, 5) << QPoint(100, 5) << Ranges{{0, 5}};
    QTest::newRow("inside: below and above")
        << QPoint(0, 10) << QPoint(3, 2) << Ranges{{0, 3}, {5, 5}};
    QTest::newRow("the same") << QPoint(9, 9) << QPoint(9, 9) << Ranges{};
    QTest::newRow("above address 255: cannot be named")
        << QPoint(200, 256) << QPoint(200, 56) << Ranges{};
    QTest::newRow("up to address 255") << QPoint(200, 256) << QPoint(200, 50) << Ranges{{250, 206}};
}

void LinkTest::led_ranges_left_out() {
    QFETCH(QPoint, before);
    QFETCH(QPoint, now);
    QFETCH(QList<QPoint>, left);
    QList<QPoint> got;
    for (const ledlink::LedRange& r :
         ledlink::left_out({before.x(), before.y()}, {now.x(), now.y()}))
        got << QPoint(r.address, r.count);
    QCOMPARE(got, left);
}

void LinkTest::waiting_command_never_follows_a_later_stop_data() {
    QTest::addColumn<QString>("stop");
    QTest::newRow("all off: the waiting command goes first") << "all off";
    QTest::newRow("end: the waiting command goes first") << "end";
    QTest::newRow("drop: the waiting command is dropped") << "drop";
    QTest::newRow("connect to NO DEVICE: dropped") << "no device";
}

void LinkTest::waiting_command_never_follows_a_later_stop() {
    QFETCH(QString, stop);
    PtyHost host = paced_host();
    SerialLink link(port_io());
    connect_quietly(link, host);
    QTRY_VERIFY(!ledlink::probe(link).line_busy());

    QByteArray log = capture_stdout([&] {
        const int sent = burst_until_one_waits(link);
        QVERIFY(ledlink::probe(link).command_waiting());
        QVERIFY(sent >= 2);
    });
    const QList<QByteArray> sent_lines = logged_commands(log);
    log.clear();

    log = capture_stdout([&] {
        if (stop == "all off")
            link.all_off_exchange();
        else if (stop == "end")
            link.disconnect();
        else if (stop == "drop")
            link.drop();
        else
            link.connect(QStringLiteral("NO DEVICE"));
    });
    QVERIFY(!ledlink::probe(link).command_waiting());
    // A waiting command that the stop left behind would go out from the link's timer within
    // this time; then the line carries everything.
    QTest::qWait(100);
    wait_until_taken(link, host, {});
    const QByteArray wire = host.received();
    const QList<QByteArray> lines = led_lines(host);
    if (stop == "all off") {
        QCOMPARE(lines.last(), QByteArray("#L00 00 00 00 FF\n"));
        QCOMPARE(lines.size(), sent_lines.size() + 2);  // the waiting one, then the all off
        QVERIFY(log.startsWith("Message send to ARDUINO:  #L"));
        QVERIFY(log.contains(
            "\n\nMessage send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: OK\n"));
        QVERIFY(link.held());
    } else if (stop == "end") {
        QVERIFY(wire.endsWith("\n#END\n"));
        QCOMPARE(lines.size(), sent_lines.size() + 1);  // the waiting one, then the end
        QVERIFY(log.startsWith("disconnect\nMessage send to ARDUINO:  #L"));
        QVERIFY(log.endsWith("Message send to ARDUINO:  #END\n\n"));
    } else {
        // Nothing more on the wire: the waiting command went with the link.
        QCOMPARE(wire, "#BEGIN\n" + sent_lines.join());
        QCOMPARE(lines, sent_lines);
        QVERIFY(!log.contains("Message send"));
        QVERIFY(!link.held());
    }
}

void LinkTest::failed_deferred_write_drops_and_reports() {
    // The board vanishes while a command waits: the timer's write fails. Nothing may be
    // thrown across the event loop; the link drops, says why on standard error and tells
    // whoever shows the status.
    if (port_io() == ledlink::PortIoKind::Qt)
        QSKIP(
            "Qt's buffered write reports through the port's notifiers, which this test "
            "holds back; the port's own report has its test (board_closed_while_idle)");
    PtyHost host;
    SerialLink link(port_io());
    connect_quietly(link, host);
    QTRY_VERIFY(!ledlink::probe(link).line_busy());
    capture_stdout([&] { burst_until_one_waits(link); });
    QVERIFY(ledlink::probe(link).command_waiting());
    host.close_master();

    QSignalSpy lost(&link, &SerialLink::lost);
    QByteArray log;
    // No socket notifications meanwhile: the port's own report of the hang-up would otherwise
    // race the timer and drop the link first (its own test shows that path).
    SocketActivationFilter no_port_reports;
    qApp->installEventFilter(&no_port_reports);
    const QByteArray errors = capture_stderr([&] {
        log = capture_stdout([&] { QVERIFY(QTest::qWaitFor([&] { return !lost.isEmpty(); })); });
    });
    qApp->removeEventFilter(&no_port_reports);
    QCOMPARE(lost.size(), 1);
    QVERIFY(!link.held());
    QVERIFY(!ledlink::probe(link).command_waiting());
    QVERIFY(log.isEmpty());  // the command that did not go out is not logged
    const QString reason = lost[0][0].toString();
    QVERIFY2(reason.startsWith(QStringLiteral("Serial link to ARDUINO lost: a write on ")),
             qPrintable(reason));
    QCOMPARE(errors, reason.toUtf8() + '\n');
}

void LinkTest::window_stays_responsive_while_the_line_is_full() {
    // A board that buffers nothing ahead and, once connected, takes a byte in ten seconds:
    // once the terminal is full, a blocking write would stop the window until the line had
    // carried it all. (The terminal makes room in large steps as soon as anything is read
    // from it, so the line must stand still for the test to see it full.)
    if (port_io() == ledlink::PortIoKind::Qt)
        QSKIP(
            "a full pseudo-terminal is a Unix matter: Qt's buffered write reports it as a "
            "resource error; a Windows port's driver takes the bytes");
    PtyHost host = paced_host(0, 1);
    SerialLink link(port_io());
    connect_quietly(link, host);
    host.set_baud(1);

    // Fill the terminal through a descriptor of our own, as a flood of earlier output would.
    const int fd =
        ::open(host.slave_path().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    // Large pieces first, then smaller ones into what room the terminal's buffers still have;
    // again after a pause, since the terminal moves bytes between its buffers on its own time.
    const QByteArray junk(4096, '\n');  // empty lines, each ignored by the board
    qsizetype filled = 0;
    for (qsizetype round = -1; round != 0;) {
        round = 0;
        for (const int piece : {4096, 256, 16, 1}) {
            for (;;) {
                const ssize_t n = ::write(fd, junk.constData(), size_t(piece));
                if (n <= 0)
                    break;
                round += n;
            }
        }
        filled += round;
        QTest::qWait(50);
    }
    ::close(fd);
    QVERIFY2(filled > 1000, qPrintable(QString::number(filled)));

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QElapsedTimer clock;
    clock.start();
    qint64 longest_call_us = 0;
    int sent = 0;
    const QByteArray log = capture_stdout([&] {
        for (; sent < 60; ++sent) {
            QElapsedTimer call;
            call.start();
            link.write_command(nth(sent));
            longest_call_us = std::max(longest_call_us, call.nsecsElapsed() / 1000);
            QTest::qWait(5);
        }
    });
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(longest_call_us < 20000, qPrintable(QString::number(longest_call_us)));
    QVERIFY2(ticks >= elapsed / 10 / 2,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
    QVERIFY(link.held());
    QVERIFY(ledlink::probe(link).command_waiting());
    QVERIFY(host.line_backlog() > 1000);                     // still full
    QCOMPARE(log.count("Message send to ARDUINO:  #L"), 1);  // the first, handed to the port

    // The line comes free: the first command and the last one arrive, nothing in between.
    host.set_baud(0);
    const QByteArray rest = capture_stdout([&] { wait_until_taken(link, host, nth(sent - 1)); });
    QCOMPARE(rest, ledlink::sent_line(nth(sent - 1)).toUtf8() + '\n');
    QCOMPARE(led_lines(host), (QList<QByteArray>{nth(0), nth(sent - 1)}));
    QVERIFY(link.held());
}

void LinkTest::paced_simulator_stamps_arrivals() {
    // Bytes come off the simulated line no faster than 11520 a second: 20 commands of 17
    // bytes, written at once, arrive over 340 bytes' line time, each stamped and the last
    // having queued behind the other nineteen.
    PtyHost host = paced_host();
    const int fd = ::open(host.slave_path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QByteArray lines;
    for (int i = 0; i < 20; ++i)
        lines += nth(i);
    QCOMPARE(lines.size(), 20 * 17);
    const auto start = std::chrono::steady_clock::now();
    QCOMPARE(::write(fd, lines.constData(), size_t(lines.size())), ssize_t(lines.size()));
    QVERIFY(host.wait_for_received(lines.size(), test_support::WAIT_MS));
    ::close(fd);
    const std::vector<ledsim::Command> history = host.history();
    QCOMPARE(history.size(), size_t(20));
    using std::chrono::microseconds;
    const auto byte_time = std::chrono::nanoseconds(10'000'000'000LL / 115200);
    const auto last_arrival = history.back().arrived - start;
    QVERIFY2(last_arrival >= 340 * byte_time,
             qPrintable(
                 QString::number(std::chrono::duration_cast<microseconds>(last_arrival).count())));
    for (size_t i = 1; i < history.size(); ++i)
        QVERIFY(history[i].arrived - history[i - 1].arrived >= 17 * byte_time);
    QVERIFY(history.back().queued >= 19 * 17 * byte_time - microseconds(500));
    QCOMPARE(host.longest_queued(), history.back().queued);
    QCOMPARE(host.command_count(), 20);
}

void LinkTest::ledsim_program_paces_and_sums_up_on_a_signal() {
    const QString program = qEnvironmentVariable("LEDSIM");
    if (program.isEmpty())
        QSKIP("LEDSIM names no program (run through CTest)");
    QProcess ledsim;
    ledsim.start(program, {"--headless", "--baud", "115200"});
    QVERIFY(ledsim.waitForStarted());
    QVERIFY(ledsim.waitForReadyRead(test_support::WAIT_MS));
    const QString port = QString::fromUtf8(ledsim.readLine()).trimmed();
    QVERIFY2(port.startsWith("/dev/"), qPrintable(port));

    // 40 commands of 17 bytes at once: 680 bytes, 59 ms on the line.
    const int fd = ::open(port.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QByteArray lines;
    for (int i = 0; i < 40; ++i)
        lines += nth(i);
    lines += "nonsense\n";
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::write(fd, lines.constData(), size_t(lines.size())), ssize_t(lines.size()));
    QByteArray out;
    while (!out.contains("41: nonsense") && clock.elapsed() < test_support::WAIT_MS) {
        ledsim.waitForReadyRead(100);
        out += ledsim.readAllStandardOutput();
    }
    QVERIFY2(clock.elapsed() >= 55, qPrintable(QString::number(clock.elapsed())));
    ::close(fd);
    QVERIFY(out.contains("1: #L07 00 00 03 02  LEDs 7 to 8 = 0, 0, 3  [arrived "));
    QVERIFY(out.contains(", queued 0.000 ms]"));

    ledsim.terminate();  // SIGTERM
    QVERIFY(ledsim.waitForFinished(test_support::WAIT_MS));
    QCOMPARE(ledsim.exitStatus(), QProcess::NormalExit);
    out += ledsim.readAllStandardOutput();
    const QByteArray summary = out.trimmed().split('\n').last();
    QVERIFY2(
        summary.startsWith("summary: 40 commands received, 1 malformed lines, longest queued "),
        summary.constData());
    // The last command waited for the 39 before it: about 58 ms.
    const double queued =
        summary.mid(summary.lastIndexOf(' ', summary.size() - 4)).trimmed().chopped(3).toDouble();
    QVERIFY2(queued > 50 && queued < 200, summary.constData());
}

// A simulated board behind a line at 115200 baud that drives a strip of leds LEDs after every
// LED command, losing what arrives meanwhile.
PtyHost strip_host(int leds, const EngineOptions& engine = {}) {
    HostOptions options;
    options.baud = 115200;
    options.leds = leds;
    return PtyHost(engine, options);
}

// Connects a link that knows the board's strip, and waits until the board is free.
void connect_to_strip(SerialLink& link, const PtyHost& host) {
    link.set_strip_leds(host.strip_leds());
    connect_quietly(link, host);
    QTRY_VERIFY(!ledlink::probe(link).line_busy());
}

// Writes a command every period_us for duration_ms, from a timer as pointer motion would
// come; gives the last command written.
QByteArray drag(SerialLink& link, int period_us, int duration_ms) {
    QElapsedTimer clock;
    clock.start();
    int i = 0;
    QByteArray last;
    while (clock.elapsed() < duration_ms) {
        last = nth(i++);
        link.write_command(last);
        const qint64 next = i * qint64(period_us) * 1000;
        while (clock.nsecsElapsed() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return last;
}

void LinkTest::board_pace_data() {
    // After a command: (strip length, command) and when the board takes the next one, in
    // microseconds after the write.
    QTest::addColumn<int>("strip");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("free_after_us");
    const QByteArray led = ledlink::led_command(0, 1, 2, 3, 1);  // 17 bytes: 1475 us
    QTest::newRow("LED command, 255 LEDs: line, drive, margin") << 255 << led << 1475 + 7650 + 2000;
    QTest::newRow("LED command, 256 LEDs") << 256 << led << 1475 + 7680 + 2000;
    QTest::newRow("LED command, 10 LEDs") << 10 << led << 1475 + 300 + 2000;
    QTest::newRow("all off drives the strip too")
        << 255 << QByteArray(ledlink::ALL_OFF_COMMAND) << 1475 + 7650 + 2000;
    QTest::newRow("start command: the line alone") << 255 << QByteArray("#BEGIN\n") << 607;
}

void LinkTest::board_pace() {
    QFETCH(int, strip);
    QFETCH(QByteArray, command);
    QFETCH(int, free_after_us);
    using std::chrono::microseconds;
    ledlink::Pacer pacer;
    pacer.set_strip_leds(strip);
    const auto now = std::chrono::steady_clock::now();
    pacer.reset(now);
    pacer.sent(command, now);
    const auto free_after = std::chrono::duration_cast<microseconds>(pacer.free_at() - now);
    QVERIFY2(std::abs(free_after.count() - free_after_us) <= 1,
             qPrintable(QString::number(free_after.count())));
    // A second command written at once queues behind the first on the line.
    pacer.sent(command, now);
    QVERIFY(pacer.free_at() - now >= 2 * ledlink::line_time(command.size()));
}

void LinkTest::drag_ends_on_the_shown_color_with_nothing_garbled_data() {
    QTest::addColumn<int>("period_us");
    QTest::newRow("1000 Hz mouse") << 1000;
    QTest::newRow("125 Hz mouse") << 8000;
}

void LinkTest::drag_ends_on_the_shown_color_with_nothing_garbled() {
    QFETCH(int, period_us);
    PtyHost host = strip_host(256);
    SerialLink link(port_io());
    connect_to_strip(link, host);
    QByteArray last;
    QByteArray log = capture_stdout([&] { last = drag(link, period_us, 400); });
    log += capture_stdout([&] { wait_until_taken(link, host, last); });
    QVERIFY(log.endsWith(ledlink::sent_line(last).toUtf8() + '\n'));
    expect_nothing_garbled(host, last);
    // Every command logged went out on the line, in order; the board took them whole but for
    // the few it garbled (see above), a garbled line holding one command or more.
    const QList<QByteArray> logged = logged_commands(log);
    QCOMPARE(commands_on_the_line(host), logged);
    QVERIFY(logged.size() >= led_lines(host).size() + damaged_lines(host, last));
}

void LinkTest::lamp_finder_pair_both_arrive() {
    // The lamp finder's step: black for the LED that left the selection, then the color for
    // the new one, back to back. On a board that drives 256 LEDs the second would arrive while
    // the board drives the strip after the first, and the new lamp would never light.
    PtyHost host = strip_host(256);
    SerialLink link(port_io());
    connect_to_strip(link, host);
    const ledsim::Rgb lamp_color{200, 100, 50};
    capture_stdout([&] {
        link.write_command(ledlink::led_command(0, 200, 100, 50, 1));
        QTRY_VERIFY(!ledlink::probe(link).line_busy());
    });
    // "+" pressed eight times, each time once the board is done. The lamps are judged where
    // the board took the pair whole; what it lost is judged with the other lines at the end.
    for (int lamp = 1; lamp <= 8; ++lamp) {
        const qsizetype lost_before = host.lost_bytes();
        const QByteArray lit = ledlink::led_command(lamp, 200, 100, 50, 1);
        capture_stdout([&] {
            link.write_command(ledlink::led_command(lamp - 1, 0, 0, 0, 1));
            link.write_command(lit);
            wait_until_taken(link, host, lit);
        });
        if (host.lost_bytes() != lost_before)
            continue;
        QCOMPARE(host.leds()[lamp], lamp_color);
        QCOMPARE(host.leds()[lamp - 1], ledsim::Rgb{});
    }
    expect_nothing_garbled(host, ledlink::led_command(8, 200, 100, 50, 1));
}

void LinkTest::all_off_after_a_burst_is_answered() {
    PtyHost host = strip_host(256);
    SerialLink link(port_io());
    connect_to_strip(link, host);
    const QByteArray log = capture_stdout([&] {
        burst_until_one_waits(link);
        link.write_command(ledlink::led_command(20, 1, 2, 3, 1));  // waits behind
        link.all_off_exchange();
    });
    QVERIFY2(log.endsWith("Message send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: OK\n"
                          "Message send to ARDUINO:  #Lff 00 00 00 01\n\n"),
             log.constData());
    wait_until_taken(link, host, "#Lff 00 00 00 01\n");
    expect_nothing_garbled(host, "#Lff 00 00 00 01\n");
    // The board answered the all-off command, so it took it whole.
    QCOMPARE(host.leds()[20], ledsim::Rgb{});
}

void LinkTest::all_off_darkens_the_whole_strip_data() {
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("after_all_off");
    // The all-off command reaches LEDs 0 to 254: once LED 255 was lit since connecting, or on a
    // strip of 256, a second command switches it off.
    const QByteArray both = "#L00 00 00 00 FF\n#Lff 00 00 00 01\n";
    QTest::newRow("256 LEDs, all lit") << 256 << 0 << 256 << both;
    QTest::newRow("256 LEDs, the first lit") << 256 << 0 << 1 << both;
    QTest::newRow("255 LEDs, 256 lit") << 255 << 0 << 256 << both;
    QTest::newRow("10 LEDs, address 255 lit") << 10 << 255 << 1 << both;
    QTest::newRow("255 LEDs, 0 to 254 lit") << 255 << 0 << 255 << QByteArray("#L00 00 00 00 FF\n");
    QTest::newRow("10 LEDs, 10 lit") << 10 << 0 << 10 << QByteArray("#L00 00 00 00 FF\n");
}

void LinkTest::all_off_darkens_the_whole_strip() {
    QFETCH(int, strip);
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(QByteArray, after_all_off);
    PtyHost host = strip_host(strip);
    SerialLink link(port_io());
    connect_to_strip(link, host);
    const QByteArray command = ledlink::led_command(address, 9, 9, 9, count);
    capture_stdout([&] {
        link.write_command(command);
        // Every LED lit and the strip driven before the all-off goes: on a loaded machine a
        // pseudo-terminal may hand two commands written apart to the board close together.
        wait_until_taken(link, host, command);
        QCOMPARE(host.leds()[address], (ledsim::Rgb{9, 9, 9}));
        link.all_off_exchange();
        link.all_off_exchange();
        link.disconnect();
    });
    // Once dark, LED 255 needs no second command at the next all-off, but on a strip of 256.
    const QByteArray again = strip == 256 ? after_all_off : QByteArray("#L00 00 00 00 FF\n");
    const QByteArray wire = "#BEGIN\n" + command + after_all_off + again + "#END\n";
    wait_until_taken(link, host, "#END\n");
    // An all-off the board lost (garbled on a busy machine) goes out once more: the wire holds
    // it twice, no more often than lines were garbled.
    const QByteArray off = "#L00 00 00 00 FF\n";
    const QByteArray received = host.received();
    const qsizetype resent = received.count(off) - wire.count(off);
    QVERIFY2(resent >= 0 && resent <= host.garbled_count(), received.constData());
    if (resent == 0)
        QCOMPARE(received, wire);
    else
        QCOMPARE(QByteArray(received).replace(off, ""), QByteArray(wire).replace(off, ""));
    expect_nothing_garbled(host, "#END\n");
    // Dark, where the board took every line whole (what it lost is judged above).
    const auto leds = host.leds();
    if (host.lost_bytes() == 0) {
        QVERIFY(std::all_of(leds.begin(), leds.end(),
                            [](const ledsim::Rgb& c) { return c == ledsim::Rgb{}; }));
    }
}

void LinkTest::short_strip_keeps_the_pace_of_the_line() {
    // A strip of 10 LEDs is driven in 0.3 ms: a fast drag goes out nearly as fast as the line
    // carries it (one command in 3.8 ms), not at the pace of a long strip (one in 11.2 ms).
    PtyHost host = strip_host(10);
    SerialLink link(port_io());
    connect_to_strip(link, host);
    QByteArray last;
    capture_stdout([&] {
        last = drag(link, 250, 400);
        wait_until_taken(link, host, last);
    });
    expect_nothing_garbled(host, last);
    const std::vector<ledsim::Command> history = host.history();
    auto closest = std::chrono::steady_clock::duration::max();
    for (size_t i = 2; i < history.size(); ++i)
        closest = std::min(closest, history[i].arrived - history[i - 1].arrived);
    QVERIFY2(closest < std::chrono::microseconds(6000),
             qPrintable(QString::number(closest.count() / 1000)));
}

void LinkTest::slow_board_second_start_answer_is_no_reply() {
    // A board that answers each "#BEGIN" after 2.5 s gets two and answers both; the link
    // connects on the first answer. The second is not the reply to the next all-off.
    HostOptions slow;
    slow.delay_ms = 2500;
    PtyHost host(EngineOptions{}, slow);
    SerialLink link(port_io());
    bool connected = false;
    capture_stdout([&] { connected = link.connect(host.slave_path()); });
    QVERIFY(connected);
    QCOMPARE(host.received(), QByteArray("#BEGIN\n#BEGIN\n"));
    // Once the second answer has gone out to the link, the board answers at once.
    QTRY_COMPARE_WITH_TIMEOUT(host.sent_to_program(), 2 * READY.size(), test_support::WAIT_MS);
    host.set_delay_ms(0);
    const QByteArray log = capture_stdout([&] {
        link.all_off_exchange();
        link.all_off_exchange();
    });
    QCOMPARE(log,
             "Message send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: OK\n"
             "Message send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: OK\n");
}

QTEST_MAIN(LinkTest)
#include "test_link.moc"
