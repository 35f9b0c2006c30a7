#include "colorpage/reconnect_watch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include "common/guard.h"

namespace colorpage {

namespace {

// Milliseconds of one steady clock for all watches.
qint64 now_ms() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// Where a name is a path (/dev/ttyACM0, /dev/serial/by-id/...), its existence tells whether
// the port is there; a Windows name (COM8) is found only in the port list.
bool is_path(const QString& port) {
    return QDir::isAbsolutePath(port) && !port.startsWith(QLatin1String("\\\\.\\"));
}

}  // namespace

ReconnectWatch::ReconnectWatch(ledlink::PortLister lister, std::function<QString()> configured,
                               QObject* parent)
    : QObject(parent), lister_(std::move(lister)), configured_(std::move(configured)) {
    timer_.setInterval(LOOK_MS);
    QObject::connect(&timer_, &QTimer::timeout, this, common::guarded([this] { look(); }));
}

ReconnectWatch::~ReconnectWatch() = default;

void ReconnectWatch::start(const QString& port,
                           const std::optional<ledlink::PortIdentity>& identity) {
    port_ = port;
    identity_ = identity;
    configured_port_ = configured_();
    waiting_ = true;
    next_try_ = now_ms();
    last_listing_ = 0;
    listed_.clear();
    devices_changed_ = true;
    if (QDir(QStringLiteral("/dev")).exists() && identity_ && identity_->known()) {
        // A board under a new name appears as a new device node, or a new name beside the
        // lost one (udev's /dev/serial/by-id).
        devices_ = std::make_unique<QFileSystemWatcher>(QStringList{QStringLiteral("/dev")});
        if (is_path(port_))
            devices_->addPath(QFileInfo(port_).absolutePath());
        QObject::connect(devices_.get(), &QFileSystemWatcher::directoryChanged, this,
                         [this] { devices_changed_ = true; });
    }
    timer_.start();
}

void ReconnectWatch::stop() {
    waiting_ = false;
    timer_.stop();
    devices_.reset();
    listed_.clear();
}

void ReconnectWatch::retry_later() {
    next_try_ = now_ms() + RETRY_MS;
}

bool ReconnectWatch::listing_due() const {
    const bool identity_known = identity_ && identity_->known();
    if (is_path(port_) && !identity_known)
        return false;  // the name alone can bring it back, and a file tells that
    if (devices_)
        return devices_changed_;
    return now_ms() - last_listing_ >= RETRY_MS || last_listing_ == 0;
}

void ReconnectWatch::look() {
    if (!waiting_)
        return;
    if (configured_() != configured_port_) {
        stop();
        emit abandoned();
        return;
    }
    if (now_ms() < next_try_)
        return;
    if (listing_due()) {
        devices_changed_ = false;
        last_listing_ = now_ms();
        listed_ = lister_();
    }
    bool present = false;
    if (is_path(port_)) {
        present = QFileInfo::exists(port_);
    } else {
        for (const ledlink::FoundPort& found : listed_)
            present = present || found.name == port_;
    }
    if (const std::optional<QString> name = ledlink::board_again(port_, present, identity_, listed_))
        emit found(*name);
}

}  // namespace colorpage
