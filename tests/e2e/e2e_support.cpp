#include "e2e/e2e_support.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "support/test_support.h"

namespace picker {
char* toString(const Rgb& c) {
    return qstrdup(qPrintable(QString("(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b)));
}
}  // namespace picker

namespace e2e {

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(15000);
    return p.readAllStandardOutput().trimmed();
}

void xdo(const QStringList& args) {
    run("xdotool", args);
}

// The first window whose name matches, or empty when none shows within the time.
QString find_window(const QString& name, int timeout_ms) {
    for (int waited = 0; waited <= timeout_ms; waited += 100) {
        const QString id =
            QString::fromUtf8(run("xdotool", {"search", "--onlyvisible", "--name", name}))
                .split('\n')
                .value(0);
        if (!id.isEmpty())
            return id;
        QTest::qWait(100);
    }
    return {};
}

bool windows_gone(const QString& name, int timeout_ms) {
    const auto gone = [&] {
        return run("xdotool", {"search", "--onlyvisible", "--name", name}).isEmpty();
    };
    return QTest::qWaitFor(gone, timeout_ms);
}

// Where the window's contents stand on the screen, as the X server says.
QRect client_rect(const QString& window) {
    const QString info = QString::fromUtf8(run("xwininfo", {"-id", window}));
    const auto number = [&](const char* label) {
        const QRegularExpression re(QString("%1:\\s*(-?\\d+)").arg(label));
        return re.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
}

// The frame the window manager draws around the window: left, top, right, bottom. Empty when
// the window manager has drawn none within a few seconds.
QMargins frame_extents(const QString& window) {
    for (int waited = 0; waited <= 5000; waited += 100) {
        const QString text = QString::fromUtf8(run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}));
        const QStringList parts = text.section('=', 1).split(',');
        if (parts.size() == 4) {
            return {parts[0].trimmed().toInt(), parts[2].trimmed().toInt(),
                    parts[1].trimmed().toInt(), parts[3].trimmed().toInt()};
        }
        QTest::qWait(100);
    }
    return {};
}

// Clicks the close button at the right end of the window manager's title bar.
bool click_close_button(const QString& window) {
    const QRect client = client_rect(window);
    const QMargins frame = frame_extents(window);
    if (frame.top() <= 0)
        return false;
    xdo({"mousemove", QString::number(client.right() - 8),
         QString::number(client.top() - frame.top() / 2)});
    xdo({"click", "1"});
    return true;
}

QPoint center_in(const QWidget* w, const QWidget* window) {
    return w->mapTo(window, w->rect().center());
}

QPoint text_of_spin_box(const QWidget* spin, const QWidget* window) {
    return spin->mapTo(window, QPoint(8, spin->height() / 2));
}

Program::Program(const QString& tool) {
    exe_ = dir_.filePath("CorviluxTest");
    QFile::copy(tool, exe_);
    QFile::setPermissions(exe_, QFile::permissions(tool));
}

Program::~Program() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString Program::start(const QStringList& environment) {
    process_.setWorkingDirectory(dir_.path());
    if (!environment.isEmpty())
        process_.setEnvironment(QProcess::systemEnvironment() + environment);
    process_.start(exe_, {});
    if (!process_.waitForStarted())
        return {};
    window_ = find_window("^CorviluxLib$");
    if (!window_.isEmpty()) {
        xdo({"windowactivate", "--sync", window_});
        // A person's first key or click comes a moment after the window shows; nothing
        // outside the program tells when it is ready for them.
        QTest::qWait(300);
    }
    return window_;
}

bool Program::finished(int timeout_ms) {
    if (process_.waitForFinished(timeout_ms))
        return process_.exitStatus() == QProcess::NormalExit;
    if (timeout_ms >= test_support::WAIT_MS) {
        // Still running after a wait for its end: what may tell why (a key that went to
        // another window, a program stuck on its way out).
        output_ += process_.readAllStandardOutput();
        qWarning("the program still runs after %d ms; its window %s, the X input focus on %s, "
                 "the active window %s; standard error: %s; standard output ends: %s",
                 timeout_ms, qPrintable(window_),
                 run("xdotool", {"getwindowfocus"}).trimmed().constData(),
                 run("xdotool", {"getactivewindow"}).trimmed().constData(),
                 standard_error().constData(), output_.right(300).constData());
    }
    return false;
}

QByteArray Program::standard_error() {
    error_ += process_.readAllStandardError();
    return error_;
}

QByteArray Program::standard_output() {
    output_ += process_.readAllStandardOutput();
    return output_;
}

bool Program::output_contains(const QByteArray& text, int timeout_ms) {
    return channel_contains(QProcess::StandardOutput, text, timeout_ms);
}

bool Program::error_contains(const QByteArray& text, int timeout_ms) {
    return channel_contains(QProcess::StandardError, text, timeout_ms);
}

bool Program::channel_contains(QProcess::ProcessChannel channel, const QByteArray& text,
                               int timeout_ms) {
    QByteArray& seen = channel == QProcess::StandardOutput ? output_ : error_;
    return QTest::qWaitFor(
        [&] {
            seen += channel == QProcess::StandardOutput ? process_.readAllStandardOutput()
                                                        : process_.readAllStandardError();
            return seen.contains(text);
        },
        timeout_ms);
}

void Program::click(QPoint at, const char* button) {
    xdo({"mousemove", "--window", window_, QString::number(at.x()), QString::number(at.y())});
    xdo({"click", button});
}

void Program::click_on_screen(QPoint at, const char* button) {
    xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
    xdo({"click", button});
}

void Program::keys(const QStringList& names) {
    xdo(QStringList{"key", "--delay", "80"} + names);
}

// The same window built in this process, on the same X server with the same settings, tells
// where a control lies inside the tool's window. look runs with the window shown.
void with_twin(const Program& program, const std::function<void(app::LEDColorTest&)>& look) {
    settings::ConfigFile config(program.config_path());
    settings::ParamFile params(program.param_path());
    params.apply_override(config);
    params.fileexists = false;
    config.filepath = program.path("twin.json");
    auto* twin = new app::LEDColorTest(config, params);
    twin->show();
    if (QTest::qWaitForWindowExposed(twin))
        look(*twin);
    delete twin;
    // Until the twin's window has gone from the X server: the program's own has its name.
    QVERIFY2(windows_gone("^CorviluxLib$"), "the twin's window stays on the screen");
}

QPushButton* button_of(QWidget& window, const QString& text) {
    for (auto* b : window.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

colorpage::ColorCheckPage& color_page(app::LEDColorTest& window) {
    return *static_cast<colorpage::ColorCheckPage*>(window.page(app::PageKind::ColorCheckPage));
}

QList<QByteArray> led_commands(const ledsim::PtyHost& host) {
    const QByteArray all = host.received();
    QList<QByteArray> commands;
    const qsizetype begin = all.lastIndexOf(ledlink::BEGIN_COMMAND);
    for (const QByteArray& line : all.mid(begin + ledlink::BEGIN_COMMAND_SIZE).split('\n')) {
        if (line.startsWith("#L"))
            commands << line + '\n';
    }
    return commands;
}

bool commands_arrive(const ledsim::PtyHost& host, int n) {
    return QTest::qWaitFor([&] { return led_commands(host).size() >= n; }, test_support::WAIT_MS);
}

picker::Rgb rgb_of_command(const QByteArray& command) {
    const QList<QByteArray> parts = command.mid(2).trimmed().split(' ');
    return {parts[1].toInt(nullptr, 16), parts[2].toInt(nullptr, 16), parts[3].toInt(nullptr, 16)};
}

}  // namespace e2e
