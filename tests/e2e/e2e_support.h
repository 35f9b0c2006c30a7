#pragma once
// The built program as a user runs it, for the end-to-end tests: copied into a directory of its
// own, started on the virtual X server that run-under-xvfb.sh provides, driven by real X input
// (xdotool), and a twin of its window in the test's own process that tells where a control
// lies.

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "ledsim/pty_host.h"
#include "settings/config_file.h"
#include "settings/param_file.h"

namespace e2e {

inline QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(15000);
    return p.readAllStandardOutput().trimmed();
}

inline void xdo(const QStringList& args) {
    run("xdotool", args);
}

// The first window whose name matches, or empty when none shows within the time.
inline QString find_window(const QString& name, int timeout_ms = 10000) {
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

// Where the window's contents stand on the screen, as the X server says.
inline QRect client_rect(const QString& window) {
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
inline QMargins frame_extents(const QString& window) {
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
inline bool click_close_button(const QString& window) {
    const QRect client = client_rect(window);
    const QMargins frame = frame_extents(window);
    if (frame.top() <= 0)
        return false;
    xdo({"mousemove", QString::number(client.right() - 8),
         QString::number(client.top() - frame.top() / 2)});
    xdo({"click", "1"});
    return true;
}

inline QPoint center_in(const QWidget* w, const QWidget* window) {
    return w->mapTo(window, w->rect().center());
}

// The real program in a directory of its own, with its settings and parameter files there.
class Program {
  public:
    explicit Program(const QString& tool) {
        exe_ = dir_.filePath("CorviluxTest");
        QFile::copy(tool, exe_);
        QFile::setPermissions(exe_, QFile::permissions(tool));
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString config_path() const { return path("CorviluxTest_config.json"); }
    QString param_path() const { return path("CorviluxTest_param.json"); }

    // Starts the program and waits for its window; empty when it did not show.
    QString start() {
        process_.setWorkingDirectory(dir_.path());
        process_.start(exe_, {});
        if (!process_.waitForStarted())
            return {};
        window_ = find_window("^CorviluxLib$");
        if (!window_.isEmpty()) {
            xdo({"windowactivate", "--sync", window_});
            QTest::qWait(300);
        }
        return window_;
    }
    bool finished(int timeout_ms = 10000) {
        return process_.waitForFinished(timeout_ms) &&
               process_.exitStatus() == QProcess::NormalExit;
    }
    QByteArray standard_error() { return process_.readAllStandardError(); }
    bool output_contains(const QByteArray& text, int timeout_ms = 5000) {
        for (int waited = 0; waited <= timeout_ms; waited += 50) {
            output_ += process_.readAllStandardOutput();
            if (output_.contains(text))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    QString window() const { return window_; }
    // Moves the pointer to a point of the window's contents and clicks there.
    void click(QPoint at, const char* button = "1") {
        xdo({"mousemove", "--window", window_, QString::number(at.x()), QString::number(at.y())});
        xdo({"click", button});
    }
    void keys(const QStringList& names) { xdo(QStringList{"key", "--delay", "80"} + names); }

  private:
    QTemporaryDir dir_;
    QString exe_;
    QProcess process_;
    QString window_;
    QByteArray output_;
};

// The same window built in this process, on the same X server with the same settings, tells
// where a control lies inside the tool's window. look runs with the window shown.
inline void with_twin(const Program& program, const std::function<void(app::LEDColorTest&)>& look) {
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
    QTest::qWait(200);  // until the twin's window has gone from the X server
}

inline QPushButton* button_of(QWidget& window, const QString& text) {
    for (auto* b : window.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

inline colorpage::ColorCheckPage& color_page(app::LEDColorTest& window) {
    return *static_cast<colorpage::ColorCheckPage*>(window.page(app::PageKind::ColorCheckPage));
}

// A point near the left end of a spin box's text: a click there gives it the focus and
// steps nothing.
inline QPoint text_of_spin_box(const QWidget* spin, const QWidget* window) {
    return spin->mapTo(window, QPoint(8, spin->height() / 2));
}

// Scrolls the twin's page to the top or to the end, where the window scrolls.
inline void scroll_twin(app::LEDColorTest& twin, bool to_end) {
    if (auto* scroll = twin.findChild<QScrollArea*>()) {
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(to_end ? bar->maximum() : 0);
        QApplication::processEvents();
    }
}

// Notches of the mouse wheel where the pointer is: 4 up, 5 down.
inline void wheel_notches(const char* button, int notches) {
    for (int i = 0; i < notches; ++i) {
        xdo({"click", button});
        QTest::qWait(30);
    }
}

// Escape ends the program: the board has received expected and then the all-off, nothing
// more.
inline void escape_ends_with_all_off(Program& program, const ledsim::PtyHost& host,
                                     const QByteArray& expected) {
    program.keys({"Escape"});
    QVERIFY(program.finished());
    const QByteArray all = expected + "#L00 00 00 00 FF\n";
    QVERIFY(host.wait_for_received(all.size(), 2000));
    QTest::qWait(200);
    QCOMPARE(host.received(), all);
}

}  // namespace e2e
