#pragma once
// A window painted at most once per frame of its screen. A pointer that reports a thousand
// positions a second changes the color as often, and Qt paints the changed widgets after each
// event: sixteen times for every frame the screen can show. The widgets keep taking every
// change at once (their texts, colors and markers are current for whoever reads them); only
// the painting of the window is held back to the next frame, where one paint shows all the
// changes of that frame. After the last change the window is painted within a frame, so it
// never rests on a stale picture.
//
// The pacer holds back Qt's update requests (the event that paints a window's changed widgets)
// that come within a frame of the last paint, and sends one when the frame is over. The first
// change after a quiet frame is painted at once, as without the pacer: a key press or a click
// shows no later than before. Exposing the window (showing it, uncovering it) is painted by Qt
// directly and is never held back.
//
// This leans on how Qt's widgets ask for paints (Qt 6.4, QWidgetRepaintManager): a window has
// at most one update request outstanding, and Qt posts no other until that one has been
// delivered. A request the pacer holds back is therefore the window's only one, and the pacer
// must send it (send_held_request) or the window is never painted again. On a Qt upgrade,
// test_frame_pacer shows whether this still holds.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QWidget;

namespace picker {

class FramePacer : public QObject {
    Q_OBJECT
  public:
    // Paces the painting of window, a top-level widget, from now on: the pacer is a child of
    // the window and goes with it. A second call for the same window gives the same pacer.
    static FramePacer* pace(QWidget* window);
    // The pacer of the window that widget is in; null where that window is not paced.
    static FramePacer* of(const QWidget* widget);

    // One frame of the window's screen: one over the refresh rate Qt reports for it, or over
    // 60 Hz where it reports none that can be right.
    std::chrono::nanoseconds frame() const;

  signals:
    // Just before each update request that the pacer lets through or sends. A widget that
    // holds back a change that is dear to apply (the text of a line edit) applies it here, into
    // the paint that follows, and asks for that paint with update() when it holds the change
    // back.
    void frame_due();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit FramePacer(QWidget* window);
    // Sends the update request held back, which Qt then answers with the paint.
    void send_held_request();

    using Clock = std::chrono::steady_clock;

    QPointer<QWidget> window_;
    Clock::time_point next_frame_{};  // a paint asked for earlier is held back until then
    QTimer held_;                     // runs while a paint is held back
    bool sending_ = false;            // the update request is the pacer's own
};

}  // namespace picker
