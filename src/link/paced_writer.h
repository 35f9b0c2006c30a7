#pragma once
// The writing of commands in the pace of the line and the board. LED commands wait in the
// pacer and a timer writes them one by one as soon as the board can take them; the other
// commands are written once the board is free, blocking until then. Every command written is
// logged. The writer reports failures as error texts and leaves the link to act on them.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

#include "link/pacer.h"
#include "link/port_io.h"

namespace ledlink {

class PacedWriter {
  public:
    using Clock = std::chrono::steady_clock;
    // Told the error text of a failed write that the timer made: it has no caller to give it.
    using TimerFailure = std::function<void(const QString& failure)>;

    explicit PacedWriter(TimerFailure timer_failure);
    PacedWriter(const PacedWriter&) = delete;
    PacedWriter& operator=(const PacedWriter&) = delete;

    // Writes to io from now on; the line and the board are free, nothing waits.
    void attach(PortIo& io);
    // Hands the port the rest of the last paced command (200 ms at most: a port that has gone
    // takes nothing), forgets the waiting commands and writes nowhere after this.
    void detach();

    // The LEDs of the board's strip; counts from the next command on.
    void set_strip_leds(int leds) { pacer_.set_strip_leds(leds); }
    int strip_leds() const { return pacer_.strip_leds(); }
    bool waiting() const { return pacer_.waiting(); }
    qint64 replaced_count() const { return pacer_.replaced_count(); }

    // How long until the line has carried what it was given and the board can take the next
    // command; zero when it can now, or without a port.
    Clock::duration until_free() const;
    bool busy() const { return until_free() > Clock::duration::zero(); }

    // Queues an LED command (see Pacer::add) and writes what may go now: the rest of the last
    // command as far as the port takes it, then, while the line and the board are free, the
    // oldest waiting command. The timer writes the rest. An error text, empty on success.
    QString add(const QByteArray& command);
    // Writes a command at once, without waiting for the line or the board (the start command:
    // nothing has been sent before it). An error text, empty on success.
    QString write_unpaced(const QByteArray& command);
    // Writes a command once the board can take it, blocking until then (2 s at most for the
    // port). An error text, empty on success.
    QString write_settled(const QByteArray& command);
    // Writes the waiting LED commands one by one, each once the board can take it. The first
    // failure's error text (the commands after it are dropped), empty on success.
    QString flush();

  private:
    QString send_next();
    // The timer: send_next(), its failure told to timer_failure_.
    void send_waiting() noexcept;
    void arm_timer();
    // Writes the whole command before the deadline and logs it.
    QString write(const QByteArray& command, const QDeadlineTimer& deadline);

    PortIo* io_ = nullptr;
    Pacer pacer_;
    QByteArray unsent_;  // what the port has not taken yet of the last paced command
    QTimer timer_;
    TimerFailure timer_failure_;
};

}  // namespace ledlink
