// The simulated board that drives a strip of LEDs after each LED command: what it loses of the
// bytes that come off its line meanwhile, the lines that arrive garbled, and how the program
// and its window report them. The bytes are written straight to the pseudo-terminal, so that
// their timing is the test's own.
//
// Also the board's stable name, a symbolic link as a USB board has one, which goes when the
// board is unplugged and comes back pointing at its new terminal when it is plugged in again.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "ledsim/engine.h"
#include "ledsim/led_window.h"
#include "ledsim/pty_host.h"
#include "ledsim/stable_name.h"
#include "support/board_checks.h"
#include "support/test_support.h"

using ledsim::Command;
using ledsim::EngineOptions;
using ledsim::HostOptions;
using ledsim::Pluggable;
using ledsim::PtyHost;
using ledsim::Rgb;
using ledsim::StableName;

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
    // Reads what the board sends until it has sent text (or the time is up).
    QByteArray read_until(const QByteArray& text) {
        QByteArray in;
        QElapsedTimer clock;
        clock.start();
        while (!in.contains(text) && clock.elapsed() < test_support::WAIT_MS) {
            pollfd fd{fd_, POLLIN, 0};
            if (poll(&fd, 1, 100) > 0 && (fd.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = ::read(fd_, buffer, sizeof buffer);
                if (n > 0)
                    in.append(buffer, n);
            }
        }
        return in;
    }
    // Waits until the terminal has hung up.
    bool wait_for_hang_up() const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < test_support::WAIT_MS) {
            pollfd fd{fd_, POLLIN, 0};
            if (poll(&fd, 1, 100) > 0 && (fd.revents & (POLLHUP | POLLERR)))
                return true;
        }
        return false;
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

// The name itself is there (a link, wherever it points).
bool name_exists(const QString& path) {
    struct stat st {};
    return lstat(path.toLocal8Bit().constData(), &st) == 0;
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
    void stable_name_follows_its_target();
    void repointing_never_leaves_the_name_missing();
    void stable_name_that_cannot_be_made_data();
    void stable_name_that_cannot_be_made();
    void unplugged_board_comes_back_under_its_name();
    void program_keeps_a_stable_name();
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

// Two targets told apart by what they hold: through the name a reader gets the one it points at
// now, the other no longer, and a name removed (or its object gone) is not there at all.
void LedsimTest::stable_name_follows_its_target() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("first");
    const QString second = dir.filePath("second");
    QVERIFY(test_support::write_file(first, "first board"));
    QVERIFY(test_support::write_file(second, "second board"));
    const QString path = dir.filePath("usb-board-if00");

    {
        StableName name(path);
        QCOMPARE(name.path(), path);
        QVERIFY(!name.exists());

        name.point_at(first);
        QVERIFY(name.exists());
        QCOMPARE(name.target(), first);
        QCOMPARE(test_support::read_file(path), QByteArray("first board"));

        name.point_at(second);
        QCOMPARE(name.target(), second);
        QCOMPARE(test_support::read_file(path), QByteArray("second board"));

        name.remove();
        QVERIFY(!name.exists());
        QVERIFY(!name_exists(path));
        name.remove();  // already gone: no failure

        name.point_at(first);  // plugged in again
        QCOMPARE(test_support::read_file(path), QByteArray("first board"));
    }
    QVERIFY(!name_exists(path));
    // Only the name was ever made here: no temporary link is left beside it, and the targets
    // are untouched.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{"first", "second"}));
    QCOMPARE(test_support::read_file(first), QByteArray("first board"));
}

// A reader looking at the name all the while it is re-pointed back and forth: a name removed
// and made again would be missing for a moment, which such a reader catches.
void LedsimTest::repointing_never_leaves_the_name_missing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    StableName name(dir.filePath("usb-board-if00"));
    name.point_at("/dev/pts/100");
    const QByteArray path = name.path().toLocal8Bit();

    std::atomic<bool> stop{false};
    std::atomic<int> looks{0};
    std::atomic<int> missing{0};
    std::thread reader([&] {
        while (!stop) {
            struct stat st {};
            if (lstat(path.constData(), &st) != 0)
                ++missing;
            ++looks;
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(looks > 0, test_support::WAIT_MS);
    // Re-pointed until the reader has looked often enough meanwhile, however the two threads
    // share the machine.
    constexpr int ENOUGH = 2000;
    const int start = looks;
    int repoints = 0;
    QElapsedTimer clock;
    clock.start();
    while ((repoints < ENOUGH || looks - start < ENOUGH) &&
           clock.elapsed() < test_support::WAIT_MS) {
        name.point_at("/dev/pts/101");
        name.point_at("/dev/pts/100");
        repoints += 2;
    }
    stop = true;
    reader.join();

    QVERIFY2(looks - start >= ENOUGH, qPrintable(QString::number(looks - start)));
    QCOMPARE(missing.load(), 0);
    QCOMPARE(name.target(), QString("/dev/pts/100"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"usb-board-if00"});
}

void LedsimTest::stable_name_that_cannot_be_made_data() {
    QTest::addColumn<QString>("name");   // under the test's directory
    QTest::addColumn<QString>("error");  // the system's word for it
    QTest::newRow("directory missing") << "no-such-dir/usb-board-if00"
                                       << "No such file or directory";
    QTest::newRow("a file has the name") << "a-file"
                                         << "File exists";
    QTest::newRow("a directory has the name") << "a-dir"
                                              << "File exists";
}

// The message names the path and says why; what already had the name is left alone.
void LedsimTest::stable_name_that_cannot_be_made() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(test_support::write_file(dir.filePath("a-file"), "kept"));
    QVERIFY(QDir(dir.path()).mkdir("a-dir"));
    const QString path = dir.filePath(name);

    {
        StableName stable(path);
        try {
            stable.point_at("/dev/pts/100");
            QFAIL("no exception");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromLocal8Bit(e.what());
            QVERIFY2(message.contains(path), qPrintable(message));
            QVERIFY2(message.contains(error), qPrintable(message));
        }
    }
    QCOMPARE(test_support::read_file(dir.filePath("a-file")), QByteArray("kept"));
    QVERIFY(QFileInfo(dir.filePath("a-dir")).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{"a-dir", "a-file"}));
}

// Unplugging hangs up the program's open port and takes the name away; plugged in again, the
// name leads to the new board, which answers, and the old one hears nothing more.
void LedsimTest::unplugged_board_comes_back_under_its_name() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("usb-board-if00");
    Pluggable board(path);
    QVERIFY(!board.plugged_in());
    QVERIFY(!name_exists(path));

    board.plug_in();
    QVERIFY(board.plugged_in());
    PtyHost* const first = board.host();
    QCOMPARE(board.name().target(), first->slave_path());
    Port before(path);
    QVERIFY(before.is_open());
    const QByteArray begin = "#BEGIN\n";
    QVERIFY(before.write(begin));
    QVERIFY(first->wait_for_received(begin.size(), test_support::WAIT_MS));

    board.unplug();
    QVERIFY(!board.plugged_in());
    QVERIFY(!first->master_open());
    QVERIFY(!name_exists(path));
    QVERIFY(before.wait_for_hang_up());
    QCOMPARE(board.host(), first);  // still readable until the next board
    QCOMPARE(first->received(), begin);

    EngineOptions engine;
    engine.begin_reply = "second board\r\n";
    board.plug_in(engine);
    QVERIFY(board.plugged_in());
    PtyHost* const second = board.host();
    QCOMPARE(board.name().target(), second->slave_path());
    Port after(path);
    QVERIFY(after.is_open());
    QVERIFY(after.write(begin));
    QVERIFY(second->wait_for_received(begin.size(), test_support::WAIT_MS));
    QCOMPARE(second->received(), begin);
    const QByteArray reply = after.read_until("\r\n");
    QCOMPARE(reply, QByteArray("second board\r\n"));
}

// The program with --name: the name is the first line and leads to the board; it goes when the
// program ends. A name that cannot be made ends the program with the path in the message.
void LedsimTest::program_keeps_a_stable_name() {
    const QString program = qEnvironmentVariable("LEDSIM");
    if (program.isEmpty())
        QSKIP("LEDSIM names no program (run through CTest)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("usb-board-if00");

    QProcess ledsim;
    ledsim.start(program, {"--headless", "--name", path});
    QVERIFY(ledsim.waitForStarted());
    const QByteArray first_line = read_until(ledsim, "\n");
    QCOMPARE(QString::fromUtf8(first_line.split('\n').first()), path);
    QVERIFY2(QFileInfo(path).symLinkTarget().startsWith("/dev/"),
             qPrintable(QFileInfo(path).symLinkTarget()));
    {
        Port port(path);
        QVERIFY(port.is_open());
        QVERIFY(port.write("#BEGIN\n"));
        QVERIFY2(port.read_until("\r\n").startsWith("LED controller simulator ready"),
                 "no reply through the name");
        const QByteArray out = first_line + read_until(ledsim, "1: #BEGIN");
        QVERIFY2(out.contains("1: #BEGIN"), out.constData());
    }
    ledsim.terminate();  // SIGTERM
    QVERIFY(ledsim.waitForFinished(test_support::WAIT_MS));
    QCOMPARE(ledsim.exitStatus(), QProcess::NormalExit);
    QVERIFY(!name_exists(path));

    const QString nowhere = dir.filePath("no-such-dir/usb-board-if00");
    QProcess refused;
    refused.start(program, {"--headless", "--name", nowhere});
    QVERIFY(refused.waitForFinished(test_support::WAIT_MS));
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY(refused.readAllStandardOutput().isEmpty());
    const QByteArray error = refused.readAllStandardError();
    QVERIFY2(error.contains(nowhere.toLocal8Bit()), error.constData());
}

QTEST_MAIN(LedsimTest)
#include "test_ledsim.moc"
