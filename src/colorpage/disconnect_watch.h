#pragma once
// The watch for the configuration program's request to let go of the serial port: a regular
// file named DISCONNECT_FILENAME in the working directory at the moment of the check.

#include <QObject>
#include <QTimer>

namespace colorpage {

class DisconnectWatch : public QObject {
    Q_OBJECT
  public:
    // The time from the end of one check to the next.
    static constexpr int INTERVAL_MS = 1000;

    explicit DisconnectWatch(QObject* parent = nullptr);

    // One check now: when the file is there, requested() is served and then the file is
    // deleted (a failure to delete it is ignored, so the next check serves it again). The next
    // check is armed in any case, INTERVAL_MS after this one has ended.
    void check();
    // No further checks until the next check() or arm().
    void stop();
    // The next check in INTERVAL_MS.
    void arm();

  signals:
    void requested();

  private:
    QTimer timer_;
};

}  // namespace colorpage
