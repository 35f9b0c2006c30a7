#include "colorpage/disconnect_watch.h"

#include <QFileInfo>

#include "settings/param_file.h"

namespace colorpage {

DisconnectWatch::DisconnectWatch(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(INTERVAL_MS);
    connect(&timer_, &QTimer::timeout, this, &DisconnectWatch::check);
}

void DisconnectWatch::check() {
    // Armed whatever happens in this check: a failure while it is served must not end the
    // watch for the rest of the run.
    struct Rearm {
        QTimer& timer;
        ~Rearm() { timer.start(); }
    } rearm{timer_};

    const QFileInfo request(QString::fromLatin1(settings::DISCONNECT_FILENAME));
    if (!request.isFile())
        return;
    emit requested();
    QFile::remove(request.filePath());
}

void DisconnectWatch::stop() {
    timer_.stop();
}

void DisconnectWatch::arm() {
    timer_.start();
}

}  // namespace colorpage
