#pragma once
// The built program as a user runs it, for the end-to-end tests: copied into a directory of
// its own with its files, started on the test's X server, found and driven through X (xdotool,
// xwininfo, xprop).

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "picker/color.h"

class QPushButton;
class QWidget;

namespace app {
class LEDColorTest;
}
namespace colorpage {
class ColorCheckPage;
}
namespace ledsim {
class PtyHost;
}
namespace picker {
// How QCOMPARE prints a color.
char* toString(const Rgb& c);
}  // namespace picker

namespace e2e {

// Runs a program to its end (15 s at most); its standard output, trimmed.
QByteArray run(const QString& program, const QStringList& args);
void xdo(const QStringList& args);

// The first window whose name matches, or empty when none shows within the time.
QString find_window(const QString& name, int timeout_ms = 10000);
// Whether every window whose name matches has gone from the screen within the time.
bool windows_gone(const QString& name, int timeout_ms = 10000);
// Where the window's contents stand on the screen, as the X server says.
QRect client_rect(const QString& window);
// The frame the window manager draws around the window: left, top, right, bottom. Empty when
// the window manager has drawn none within a few seconds.
QMargins frame_extents(const QString& window);
// Clicks the close button at the right end of the window manager's title bar.
bool click_close_button(const QString& window);

QPoint center_in(const QWidget* w, const QWidget* window);
// A point near the left end of a spin box's text: a click there gives it the focus and
// steps nothing.
QPoint text_of_spin_box(const QWidget* spin, const QWidget* window);

// The real program in a directory of its own, with its settings and parameter files there.
class Program {
  public:
    explicit Program(const QString& tool);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString config_path() const { return path("CorviluxTest_config.json"); }
    QString param_path() const { return path("CorviluxTest_param.json"); }

    // Starts the program, with these variables ("NAME=value") added to its environment, and
    // waits for its window; empty when it did not show.
    QString start(const QStringList& environment = {});
    // Whether the program has ended normally within the time; when it still runs after a wait
    // of WAIT_MS or more, a warning tells where the keys went and what it wrote.
    bool finished(int timeout_ms = 10000);
    // What the program has written to standard error (output) so far.
    QByteArray standard_error();
    QByteArray standard_output();
    // Whether standard output (error) has shown text, waiting up to timeout_ms.
    bool output_contains(const QByteArray& text, int timeout_ms = 10000);
    bool error_contains(const QByteArray& text, int timeout_ms = 10000);

    QString window() const { return window_; }
    // The running program's process id (0 when it does not run).
    qint64 pid() const { return process_.processId(); }
    // Moves the pointer to a point of the window's contents and clicks there.
    void click(QPoint at, const char* button = "1");
    // Clicks a point of the screen.
    void click_on_screen(QPoint at, const char* button = "1");
    void keys(const QStringList& names);

  private:
    // Whether what has come on the channel shows text, reading on up to timeout_ms.
    bool channel_contains(QProcess::ProcessChannel channel, const QByteArray& text, int timeout_ms);

    QTemporaryDir dir_;
    QString exe_;
    QProcess process_;
    QString window_;
    QByteArray output_;
    QByteArray error_;
};

// The same window built in this process, on the same X server with the same settings, tells
// where a control lies inside the tool's window. look runs with the window shown.
void with_twin(const Program& program, const std::function<void(app::LEDColorTest&)>& look);

QPushButton* button_of(QWidget& window, const QString& text);
colorpage::ColorCheckPage& color_page(app::LEDColorTest& window);

// The LED commands the board received after the last start command, in order, each with its
// line feed.
QList<QByteArray> led_commands(const ledsim::PtyHost& host);
// Waits until the board has received n LED commands after the last start command.
bool commands_arrive(const ledsim::PtyHost& host, int n);
// The color an LED command carries.
picker::Rgb rgb_of_command(const QByteArray& command);

}  // namespace e2e
