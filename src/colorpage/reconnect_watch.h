#pragma once
// The watch for a board that went away (unplugged, restarted, its port failing) to come back,
// so that the page can connect it again without a click: under the same port name, or as the
// one port with the lost board's USB identity.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "link/found_ports.h"

class QFileSystemWatcher;

namespace colorpage {

class ReconnectWatch : public QObject {
    Q_OBJECT
  public:
    // lister: the ports of the machine; configured: the port the settings name now (a
    // different one ends the waiting: the user has chosen another port).
    ReconnectWatch(ledlink::PortLister lister, std::function<QString()> configured,
                   QObject* parent = nullptr);
    ~ReconnectWatch() override;

    // Waits for the board that went from port, known by identity where the system told one.
    void start(const QString& port, const std::optional<ledlink::PortIdentity>& identity);
    void stop();
    bool waiting() const { return waiting_; }
    // The board was there but could not be opened (busy, refused): the next try comes no
    // sooner than RETRY_MS later.
    void retry_later();

    // The pause between two tries to open a port that is there but will not open.
    static constexpr int RETRY_MS = 2000;
    // How often the watch looks whether the port's name is back (a file's existence: cheap).
    static constexpr int LOOK_MS = 500;

  signals:
    // The board is back under name: the page connects it (and calls retry_later() when that
    // fails). The watch goes on until stop().
    void found(const QString& name);
    // The settings name another port now: the waiting ended.
    void abandoned();

  private:
    void look();
    // Whether the ports must be listed on this look: on a change under /dev (where the system
    // makes its device nodes), else every RETRY_MS where no file tells a port's presence.
    bool listing_due() const;

    ledlink::PortLister lister_;
    std::function<QString()> configured_;
    QTimer timer_;
    std::unique_ptr<QFileSystemWatcher> devices_;
    bool devices_changed_ = true;
    bool waiting_ = false;
    QString port_;
    QString configured_port_;
    std::optional<ledlink::PortIdentity> identity_;
    qint64 next_try_ = 0;      // no try before this time (ms since the watch's clock start)
    qint64 last_listing_ = 0;  // when the ports were last listed
    QList<ledlink::FoundPort> listed_;
};

}  // namespace colorpage
