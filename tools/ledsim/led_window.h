#pragma once
// The simulator's window: what a user watches instead of a board. A strip of 256 lamps with
// their addresses, the port to open, the last command and the counters.

#include <QWidget>
#include <array>

#include "ledsim/engine.h"

class QLabel;

namespace ledsim {

class PtyHost;

// The 256 lamps, 32 to a row, each with its address (decimal) beneath it.
class LampStrip : public QWidget {
    Q_OBJECT
  public:
    explicit LampStrip(QWidget* parent = nullptr);
    void set_leds(const std::array<Rgb, LED_COUNT>& leds);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<Rgb, LED_COUNT> leds_{};
};

class LedWindow : public QWidget {
    Q_OBJECT
  public:
    explicit LedWindow(QWidget* parent = nullptr);
    // The host whose state is shown; set once, before any refresh. With a name (a stable name
    // that points at the host's terminal) the window offers the name as the port to open.
    void attach(const PtyHost& host, const QString& name = {});
    // Reads the host's state and shows it; call on the GUI thread.
    void refresh();

  private:
    const PtyHost* host_ = nullptr;
    QLabel* port_ = nullptr;
    LampStrip* strip_ = nullptr;
    QLabel* last_command_ = nullptr;
    QLabel* counters_ = nullptr;
};

}  // namespace ledsim
