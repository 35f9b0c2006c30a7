// A board that goes and comes back, with the real program, real X input and the simulated
// board behind a stable name (a symbolic link, as the device manager's by-id names are): the
// program connects it again without a click and lights it as the page shows; it leaves the
// port alone after "Trennen" and after a disconnect request; a port that will not open is
// named in the error box; and the waiting costs next to no processor time.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <unistd.h>

#include "app/main_window.h"
#include "e2e/atspi_client.h"
#include "e2e/e2e_support.h"
#include "ledsim/pty_host.h"
#include "ledsim/stable_name.h"
#include "link/led_command.h"
#include "settings/param_file.h"
#include "support/test_support.h"

using namespace e2e;
using test_support::WAIT_MS;
using test_support::write_file;

namespace {

// The settings of a program on the color page that connects to port.
QByteArray settings_for(const QString& port) {
    QByteArray quoted = port.toUtf8();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return "{\"startpage\": 1, \"serportname\": \"" + quoted + "\"}";
}

// Whether the process holds a descriptor of the file (a terminal, after its links resolved).
bool holds_open(qint64 pid, const QString& file) {
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    }
    return false;
}

// The processor time the process has used so far, user and system, in seconds; negative when
// /proc does not tell.
double cpu_seconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name, in parentheses, may hold blanks: the fields are counted after it.
    // utime and stime are fields 14 and 15; the state (field 3) comes first after the name.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// A board behind a stable name in a directory of the test's own.
struct Board {
    QTemporaryDir dir;
    ledsim::Pluggable pluggable{dir.filePath(QStringLiteral("usb-LED_board_0001-if00"))};

    QString name() const { return pluggable.name().path(); }
    ledsim::PtyHost& host() const { return *pluggable.host(); }
};

// Plugs the board in and starts the program with the color #123456 connected to it through
// "Verbinden"; whether it answered.
bool start_connected(Program& program, Board& board) {
    board.pluggable.plug_in();
    if (!write_file(program.param_path(), "{\"color\": \"#123456\"}") ||
        !write_file(program.config_path(), settings_for(board.name())))
        return false;
    QPoint connect_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
    });
    if (program.start().isEmpty())
        return false;
    program.click(connect_at);
    return program.output_contains("Feedback from ARDUINO");
}

}  // namespace

class ReconnectTest : public QObject {
    Q_OBJECT
    QString tool_;

  private slots:
    void initTestCase();
    void board_back_on_its_name_is_connected_and_lit_without_a_click();
    void port_is_left_alone_after_a_disconnect_data();
    void port_is_left_alone_after_a_disconnect();
    void error_box_names_the_port_as_chosen();
    void waiting_for_a_board_costs_next_to_no_processor_time();
};

void ReconnectTest::initTestCase() {
    tool_ = qEnvironmentVariable("CORVILUX_TOOL");
    QVERIFY2(QFileInfo(tool_).isExecutable(), qPrintable(tool_));
}

void ReconnectTest::board_back_on_its_name_is_connected_and_lit_without_a_click() {
    Board board;
    Program program(tool_);
    QVERIFY(start_connected(program, board));

    board.pluggable.unplug();
    QVERIFY2(program.error_contains("Serial link to ARDUINO lost"),
             program.standard_error().constData());

    board.pluggable.plug_in();
    QElapsedTimer since_plug_in;
    since_plug_in.start();
    const QByteArray begin(ledlink::BEGIN_COMMAND);
    // A blocking wait: the program is another process, and the host's thread counts the bytes.
    const bool begun = board.host().wait_for_received(begin.size(), WAIT_MS);
    const qint64 to_begin = since_plug_in.elapsed();
    QVERIFY2(begun, "the board plugged in again under its name got nothing within 10 s");
    qInfo("plugged in again to \"#BEGIN\" at the board: %lld ms", to_begin);

    const QByteArray expected = begin + ledlink::led_command(0, 0x12, 0x34, 0x56, 1);
    board.host().wait_for_received(expected.size(), WAIT_MS);
    QCOMPARE(board.host().received(), expected);
    QVERIFY(program.output_contains("connected to: " + board.name().toUtf8() + "\n"));

    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void ReconnectTest::port_is_left_alone_after_a_disconnect_data() {
    QTest::addColumn<bool>("request");  // the disconnect request's file, else "Trennen"
    QTest::newRow("Trennen") << false;
    QTest::newRow("disconnect request") << true;
}

void ReconnectTest::port_is_left_alone_after_a_disconnect() {
    QFETCH(bool, request);
    Board board;
    board.pluggable.plug_in();
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), settings_for(board.name())));
    QPoint connect_at, disconnect_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        disconnect_at = center_in(button_of(twin, "Trennen"), &twin);
    });
    QVERIFY(!program.start().isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));

    const QString request_file = program.path(QLatin1String(settings::DISCONNECT_FILENAME));
    if (request)
        QVERIFY(write_file(request_file, ""));
    else
        program.click(disconnect_at);
    // The link has ended once the board has the end command and the program's descriptor of
    // the terminal is closed; a request is served once its file is gone.
    ledsim::PtyHost& first = board.host();
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return first.received().endsWith(ledlink::END_COMMAND) &&
                            !holds_open(program.pid(), first.slave_path()) &&
                            !QFile::exists(request_file);
                 },
                 WAIT_MS),
             qPrintable("the link did not end; the board got: " + first.received()));

    board.pluggable.unplug();
    board.pluggable.plug_in();
    // Nothing may come. 3 s are six looks of the program's watch (one every 500 ms) and more
    // than one of its 2 s pauses between tries to open a port: a watch still running would
    // have opened the port and sent "#BEGIN" by then, even on a busy machine.
    QVERIFY2(!board.host().wait_for_received(1, 3000),
             qPrintable("the board plugged in after the disconnect got: " +
                        board.host().received()));

    // The name works: "Verbinden" connects it.
    program.click(connect_at);
    const QByteArray begin(ledlink::BEGIN_COMMAND);
    QVERIFY(board.host().wait_for_received(begin.size(), WAIT_MS));
    QVERIFY(board.host().received().startsWith(begin));
    QVERIFY(program.output_contains("connected to: " + board.name().toUtf8() + "\n"));

    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void ReconnectTest::error_box_names_the_port_as_chosen() {
    // A name with a trailing blank, under which nothing is: the box tells the name in quotes,
    // the blank inside them.
    const QString port = QStringLiteral("/dev/pts/99999 ");
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), settings_for(port)));
    QPoint connect_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
    });
    // The program tells assistive technology about itself, so that the box's text can be read
    // as a screen reader reads it.
    QVERIFY(!program.start({QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")}).isEmpty());
    atspi::Client client;
    QVERIFY2(client.connected(), "no accessibility bus in this session");
    const std::optional<atspi::Ref> app = client.application(QStringLiteral("CorviluxTest"));
    QVERIFY2(app, "the program did not register with the accessibility bus");
    program.click(connect_at);
    const QString box = find_window("^Error$");
    QVERIFY2(!box.isEmpty(), "no error box");

    const auto port_lines = [&] {
        QStringList lines;
        for (const atspi::Ref& label : client.find(*app, [&](const atspi::Ref& o) {
                 return client.role(o) == atspi::ROLE_LABEL &&
                        client.name(o).startsWith(QStringLiteral("Port "));
             }))
            lines << client.name(label);
        return lines;
    };
    QStringList shown;
    const bool read = QTest::qWaitFor([&] { return !(shown = port_lines()).isEmpty(); }, WAIT_MS);
    QVERIFY2(read && shown.size() == 1 && shown.first().startsWith(QStringLiteral("Port \"%1\": ").arg(port)),
             qPrintable(QStringLiteral("labels naming a port: [%1]").arg(shown.join(" | "))));
    QVERIFY2(program.error_contains("could not be opened: " + port.toUtf8() + ": "),
             program.standard_error().constData());

    xdo({"windowactivate", "--sync", box});
    xdo({"key", "Return"});
    QVERIFY(windows_gone("^Error$"));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void ReconnectTest::waiting_for_a_board_costs_next_to_no_processor_time() {
    Board board;
    Program program(tool_);
    QVERIFY(start_connected(program, board));
    board.pluggable.unplug();
    QVERIFY(program.error_contains("Serial link to ARDUINO lost"));

    // The processor time over 5 s of waiting, as a share of one core. The watch is meant to
    // cost about 0.5 %; the test fails only above 2 %, since other work on a busy machine
    // adds noise, and the system counts the time in ticks (at 100 a second one tick over
    // 5 s is 0.2 %).
    const double before = cpu_seconds(program.pid());
    QVERIFY2(before >= 0, "/proc does not tell the program's processor time");
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(5000);
    const double used = cpu_seconds(program.pid()) - before;
    const double share = 100.0 * used / (double(wall.elapsed()) / 1000.0);
    qInfo("waiting for the board: %.2f %% of one core (%.3f s over %.1f s)", share, used,
          double(wall.elapsed()) / 1000.0);
    QVERIFY2(share <= 2.0, qPrintable(QStringLiteral("%1 % of one core").arg(share)));

    // It was waiting all that time: the board plugged in again is connected and lit.
    board.pluggable.plug_in();
    const QByteArray expected =
        QByteArray(ledlink::BEGIN_COMMAND) + ledlink::led_command(0, 0x12, 0x34, 0x56, 1);
    board.host().wait_for_received(expected.size(), WAIT_MS);
    QCOMPARE(board.host().received(), expected);

    program.keys({"Escape"});
    QVERIFY(program.finished());
}

QTEST_MAIN(ReconnectTest)
#include "test_reconnect.moc"
