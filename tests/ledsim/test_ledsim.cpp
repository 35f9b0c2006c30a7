// The simulated board that drives a strip of LEDs after each LED command: what it loses of the
// bytes that come off its line meanwhile, the lines that arrive garbled, and how the program
// and its window report them. The bytes are written straight to the pseudo-terminal, so that
// their timing is the test's own.

#include <fcntl.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include "ledsim/engine.h"
#include "ledsim/led_window.h"
#include "ledsim/pty_host.h"
#include "support/board_checks.h"
#include "support/test_support.h"

using ledsim::Command;
using ledsim::EngineOptions;
using ledsim::HostOptions;
using ledsim::PtyHost;
using ledsim::Rgb;

namespace {

const QByteArray ALL_OFF = QByteArrayLiteral("#L00 00 00 00 FF\n");

// "#L<address> <red> 00 00 01": 17 bytes that light one LED.
QByteArray led(int address, int red) {
    return QStringLiteral("#L%1 %2 00 00 01\n")
        .arg(address, 2, 16, QLatin1Char('0'))
        .arg(red, 2, 16, QLatin1Char('0'))
        .toLatin1();
}

HostOptions strip(int leds, int baud) {
    HostOptions options;
    options.leds = leds;
    options.baud = baud;
    return options;
}

// The program's side of the terminal, opened as a serial program opens it.
class Port {
  public:
    explicit Port(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY)) {}
    ~Port() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    bool is_open() const { return fd_ >= 0; }
    // All the bytes in one write, so that they enter the line together.
    bool write(const QByteArray& bytes) {
        return ::write(fd_, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }

  private:
    int fd_;
};

// Writes the bytes and waits until they have come off the line and the board has done with
// them and with its strip: what is written next finds it reading.
bool write_and_settle(Port& port, const PtyHost& host, const QByteArray& bytes) {
    const qsizetype total = host.received().size() + bytes.size();
    return port.write(bytes) && host.wait_for_received(total, test_support::WAIT_MS) &&
           test_support::wait_until_idle(host);
}

// What the program writes to standard output until it has written text (or the time is up).
QByteArray read_until(QProcess& program, const QByteArray& text) {
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains(text) && clock.elapsed() < test_support::WAIT_MS) {
        program.waitForReadyRead(100);
        out += program.readAllStandardOutput();
    }
    return out;
}

QList<QByteArray> lines_of_kind(const PtyHost& host, Command::Kind kind) {
    QList<QByteArray> lines;
    for (const Command& command : host.history()) {
        if (command.kind == kind)
            lines.append(command.line);
    }
    return lines;
}

}  // namespace

class LedsimTest : public QObject {
    Q_OBJECT
  private slots:
    void command_while_the_strip_is_driven_is_garbled_data();
    void command_while_the_strip_is_driven_is_garbled();
    void loss_follows_the_line_time_data();
    void loss_follows_the_line_time();
    void only_led_commands_drive_the_strip_data();
    void only_led_commands_drive_the_strip();
    void burst_at_the_line_pace_data();
    void burst_at_the_line_pace();
    void window_shows_the_losses_data();
    void window_shows_the_losses();
    void program_sums_up_the_losses();
    void program_rejects_a_strip_out_of_range_data();
    void program_rejects_a_strip_out_of_range();
};

void LedsimTest::command_while_the_strip_is_driven_is_garbled_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("first");
    QTest::newRow("LED command, 115200 baud") << 115200 << led(1, 0x11);
    QTest::newRow("all-off, 115200 baud") << 115200 << ALL_OFF;
    // Without a line rate the bytes of one write come off the line together.
    QTest::newRow("LED command, no line rate") << 0 << led(1, 0x11);
}

// 256 LEDs: 7.68 ms after each command, 88 byte times at 115200 baud. The second command
// comes off the line within them: the UART keeps "#L", the rest (its line feed too) is lost,
// so the line ends garbled only with the next line feed that gets through.
void LedsimTest::command_while_the_strip_is_driven_is_garbled() {
    QFETCH(int, baud);
    QFETCH(QByteArray, first);
    PtyHost host({}, strip(256, baud));
    Port port(host.slave_path());
    QVERIFY(port.is_open());
    const QByteArray second = led(2, 0x22);

    QVERIFY(write_and_settle(port, host, first + second));
    QCOMPARE(host.lost_bytes(), second.size() - 2);
    QCOMPARE(host.garbled_count(), 0);
    QCOMPARE(host.command_count(), 1);

    QVERIFY(write_and_settle(port, host, "\n"));
    QCOMPARE(host.garbled_count(), 1);
    QCOMPARE(lines_of_kind(host, Command::Kind::Garbled), QList<QByteArray>{"#L"});
    QCOMPARE(host.history().back().lost, second.size() - 2);

    // After the strip a command is read whole.
    QVERIFY(write_and_settle(port, host, led(3, 0x33)));
    QCOMPARE(host.command_count(), 2);
    QCOMPARE(host.lost_bytes(), second.size() - 2);
    QCOMPARE(host.malformed_count(), 0);
    QCOMPARE(host.leds()[2], Rgb{});
    QCOMPARE(host.leds()[3], (Rgb{0x33, 0, 0}));
    QCOMPARE(host.leds()[1], (first == ALL_OFF ? Rgb{} : Rgb{0x11, 0, 0}));
}

void LedsimTest::loss_follows_the_line_time_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("lost");
    QTest::addColumn<QByteArray>("garbled");  // the second line as it arrives; empty: whole
    // The second command's byte k comes off the line k byte times after the first one's line
    // feed (86.8 us at 115200 baud, 1041.7 us at 9600); the strip takes 30 us a LED.
    QTest::newRow("no strip") << 115200 << 0 << 0 << QByteArray();
    QTest::newRow("8 LEDs, 240 us: 2 bytes held, none lost") << 115200 << 8 << 0 << QByteArray();
    QTest::newRow("10 LEDs, 300 us: 1 lost, the rest would parse")
        << 115200 << 10 << 1 << QByteArray("#L2 22 00 00 01");
    QTest::newRow("12 LEDs, 360 us: 2 lost") << 115200 << 12 << 2 << QByteArray("#L 22 00 00 01");
    QTest::newRow("16 LEDs at 9600 baud: within one byte time") << 9600 << 16 << 0 << QByteArray();
    QTest::newRow("256 LEDs at 9600 baud: 7 byte times")
        << 9600 << 256 << 5 << QByteArray("#L 00 00 01");
}

// Two commands written at once: the loss depends on when each byte comes off the line, not on
// when the host's thread gets to it.
void LedsimTest::loss_follows_the_line_time() {
    QFETCH(int, baud);
    QFETCH(int, leds);
    QFETCH(int, lost);
    QFETCH(QByteArray, garbled);
    PtyHost host({}, strip(leds, baud));
    Port port(host.slave_path());
    QVERIFY(port.is_open());

    QVERIFY(write_and_settle(port, host, led(1, 0x11) + led(2, 0x22)));
    QCOMPARE(host.lost_bytes(), lost);
    QCOMPARE(host.leds()[1], (Rgb{0x11, 0, 0}));
    if (garbled.isEmpty()) {
        QCOMPARE(host.command_count(), 2);
        QCOMPARE(host.garbled_count(), 0);
        QCOMPARE(host.leds()[2], (Rgb{0x22, 0, 0}));
    } else {
        QCOMPARE(host.command_count(), 1);
        QCOMPARE(host.garbled_count(), 1);
        QCOMPARE(lines_of_kind(host, Command::Kind::Garbled), QList<QByteArray>{garbled});
        QCOMPARE(host.history().back().lost, lost);
        QCOMPARE(host.leds()[2], Rgb{});
    }
    QCOMPARE(host.malformed_count(), 0);
    const auto lamps = host.leds();
    for (int i = 3; i < ledsim::LED_COUNT; ++i)
        QVERIFY2(lamps[i] == Rgb{}, qPrintable(QString::number(i)));
    QCOMPARE(lamps[0], Rgb{});
}

void LedsimTest::only_led_commands_drive_the_strip_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("malformed");
    QTest::newRow("start") << QByteArray("#BEGIN\n") << 0;
    QTest::newRow("end") << QByteArray("#END\n") << 0;
    QTest::newRow("nonsense") << QByteArray("nonsense\n") << 1;
    QTest::newRow("LED command with a field missing") << QByteArray("#L05 ff 88 00\n") << 1;
    QTest::newRow("LED address out of range") << QByteArray("#L100 ff 88 00 01\n") << 1;
}

// A line that sets no LED leaves the board reading: the command right behind it arrives whole.
void LedsimTest::only_led_commands_drive_the_strip() {
    QFETCH(QByteArray, before);
    QFETCH(int, malformed);
    PtyHost host({}, strip(256, 115200));
    Port port(host.slave_path());
    QVERIFY(port.is_open());

    QVERIFY(write_and_settle(port, host, before + led(4, 0x44)));
    QCOMPARE(host.lost_bytes(), 0);
    QCOMPARE(host.garbled_count(), 0);
    QCOMPARE(host.malformed_count(), malformed);
    QCOMPARE(host.leds()[4], (Rgb{0x44, 0, 0}));
}

void LedsimTest::burst_at_the_line_pace_data() {
    QTest::addColumn<int>("leds");
    QTest::addColumn<int>("every");  // one command in this many is carried out
    QTest::newRow("no strip: every command") << 0 << 1;
    // 88 byte times of strip: of the next 88 bytes 2 are kept and 86 lost, the 89th is the
    // 4th of the sixth command on, whose line feed ends the garbled line; the seventh is read.
    QTest::newRow("256 LEDs: one in seven") << 256 << 7;
}

// 70 commands back to back at 115200 baud, as a fast drag sends them when paced by the line
// alone.
void LedsimTest::burst_at_the_line_pace() {
    QFETCH(int, leds);
    QFETCH(int, every);
    PtyHost host({}, strip(leds, 115200));
    Port port(host.slave_path());
    QVERIFY(port.is_open());
    constexpr int COMMANDS = 70;
    QByteArray burst;
    for (int i = 0; i < COMMANDS; ++i)
        burst += led(i, i + 1);

    QVERIFY(write_and_settle(port, host, burst));
    QCOMPARE(host.received(), burst);
    const int carried_out = COMMANDS / every;
    QCOMPARE(host.command_count(), carried_out);
    QCOMPARE(host.garbled_count(), every == 1 ? 0 : carried_out);
    QCOMPARE(host.lost_bytes(), every == 1 ? 0 : carried_out * 86);
    QCOMPARE(host.malformed_count(), 0);
    for (int i = 0; i < COMMANDS; ++i) {
        const Rgb expected = i % every == 0 ? Rgb{std::uint8_t(i + 1), 0, 0} : Rgb{};
        QVERIFY2(host.leds()[i] == expected, qPrintable(QString::number(i)));
    }
}

void LedsimTest::window_shows_the_losses_data() {
    QTest::addColumn<int>("leds");
    QTest::addColumn<QString>("counters");
    QTest::newRow("strip") << 256
                           << "Commands: 1    Malformed lines: 0    Garbled lines: 1    Lost "
                              "bytes: 15";
    QTest::newRow("no strip") << 0 << "Commands: 2    Malformed lines: 1";
}

void LedsimTest::window_shows_the_losses() {
    QFETCH(int, leds);
    QFETCH(QString, counters);
    PtyHost host({}, strip(leds, 115200));
    ledsim::LedWindow window;
    window.attach(host);
    Port port(host.slave_path());
    QVERIFY(port.is_open());
    QVERIFY(write_and_settle(port, host, led(1, 0x11) + led(2, 0x22)));
    QVERIFY(write_and_settle(port, host, "\n"));

    window.refresh();
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts.append(label->text());
    QVERIFY2(texts.contains(counters), qPrintable(texts.join(u'|')));
}

// The headless program on a 256-LED board: the garbled line says what it lost, and the
// summary at the end gives the lost bytes and the garbled lines.
void LedsimTest::program_sums_up_the_losses() {
    const QString program = qEnvironmentVariable("LEDSIM");
    if (program.isEmpty())
        QSKIP("LEDSIM names no program (run through CTest)");
    QProcess ledsim;
    ledsim.start(program, {"--headless", "--baud", "115200", "--leds", "256"});
    QVERIFY(ledsim.waitForStarted());
    QVERIFY(ledsim.waitForReadyRead(test_support::WAIT_MS));
    const QString path = QString::fromUtf8(ledsim.readLine()).trimmed();
    QVERIFY2(path.startsWith("/dev/"), qPrintable(path));

    {
        Port port(path);
        QVERIFY(port.is_open());
        QVERIFY(port.write(led(1, 0x11) + led(2, 0x22)));
        // Both off the line (3 ms) once the first has arrived, and the strip done 7.68 ms
        // after its arrival: then the line feed comes to a board that reads again.
        QByteArray out = read_until(ledsim, "1: #L01 11 00 00 01");
        QTest::qWait(50);
        QVERIFY(port.write("\n" + led(3, 0x33)));
        out += read_until(ledsim, "3: #L03 33 00 00 01");
        QVERIFY2(out.contains("2: #L  garbled (bytes lost), ignored  [arrived "), out.constData());
        QVERIFY2(out.contains("  [15 bytes lost; in all 15 bytes lost, 1 garbled lines]"),
                 out.constData());
    }

    ledsim.terminate();  // SIGTERM
    QVERIFY(ledsim.waitForFinished(test_support::WAIT_MS));
    QCOMPARE(ledsim.exitStatus(), QProcess::NormalExit);
    const QByteArray summary = ledsim.readAllStandardOutput().trimmed().split('\n').last();
    QVERIFY2(summary.startsWith("summary: 2 commands received, 0 malformed lines, longest queued "),
             summary.constData());
    QVERIFY2(summary.endsWith(", 15 bytes lost while driving the strip, 1 garbled lines"),
             summary.constData());
}

void LedsimTest::program_rejects_a_strip_out_of_range_data() {
    QTest::addColumn<QString>("leds");
    QTest::newRow("none") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("beyond the longest") << "1025";
    QTest::newRow("not a number") << "many";
}

void LedsimTest::program_rejects_a_strip_out_of_range() {
    QFETCH(QString, leds);
    const QString program = qEnvironmentVariable("LEDSIM");
    if (program.isEmpty())
        QSKIP("LEDSIM names no program (run through CTest)");
    QProcess ledsim;
    ledsim.start(program, {"--headless", "--leds", leds});
    QVERIFY(ledsim.waitForFinished(test_support::WAIT_MS));
    QCOMPARE(ledsim.exitCode(), 2);
    QVERIFY(ledsim.readAllStandardOutput().isEmpty());  // no terminal was opened
    QVERIFY(ledsim.readAllStandardError().contains("--leds takes a whole number of LEDs"));
}

QTEST_MAIN(LedsimTest)
#include "test_ledsim.moc"
