#include "picker/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace picker {

namespace {

// Below 1 Hz or above 1000 Hz a screen's figure is no refresh rate (a virtual screen may say 0).
constexpr double fallback_hz = 60.0;
constexpr double lowest_hz = 1.0;
constexpr double highest_hz = 1000.0;

}  // namespace

FramePacer* FramePacer::pace(QWidget* window) {
    if (auto* pacer = window->findChild<FramePacer*>(QString(), Qt::FindDirectChildrenOnly))
        return pacer;
    return new FramePacer(window);
}

FramePacer* FramePacer::of(const QWidget* widget) {
    return widget->window()->findChild<FramePacer*>(QString(), Qt::FindDirectChildrenOnly);
}

FramePacer::FramePacer(QWidget* window) : QObject(window), window_(window) {
    held_.setSingleShot(true);
    held_.setTimerType(Qt::PreciseTimer);
    connect(&held_, &QTimer::timeout, this, &FramePacer::send_held_request);
    window->installEventFilter(this);
}

std::chrono::nanoseconds FramePacer::frame() const {
    double hz = fallback_hz;
    if (window_) {
        if (const QScreen* screen = window_->screen()) {
            const double reported = screen->refreshRate();
            if (std::isfinite(reported) && reported >= lowest_hz && reported <= highest_hz)
                hz = reported;
        }
    }
    return std::chrono::nanoseconds(std::llround(1e9 / hz));
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest || sending_)
        return false;
    // A window not on the screen paints nothing for this request: no frame has passed.
    if (!window_->isVisible() || !window_->testAttribute(Qt::WA_Mapped)) {
        emit frame_due();
        return false;
    }
    const Clock::time_point now = Clock::now();
    if (now >= next_frame_) {
        held_.stop();
        next_frame_ = now + frame();
        emit frame_due();
        return false;  // the first change after a quiet frame shows at once
    }
    if (!held_.isActive()) {
        // Qt sends no further request while this one is unanswered: the timer answers it.
        held_.start(std::chrono::ceil<std::chrono::milliseconds>(next_frame_ - now));
    }
    return true;
}

void FramePacer::send_held_request() {
    held_.stop();
    if (!window_)
        return;
    // The frames of a burst follow one another at the screen's rate, not at its rate plus the
    // timer's lateness; after a stall the next frame counts from now.
    const Clock::time_point now = Clock::now();
    next_frame_ += frame();
    if (next_frame_ <= now)
        next_frame_ = now + frame();
    emit frame_due();
    const QScopedValueRollback own(sending_, true);
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
}

}  // namespace picker
