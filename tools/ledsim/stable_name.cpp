/*
 * Keeps a symbolic link in step with a terminal that comes and goes. Pluggable owns the current
 * PtyHost and a StableName, and points the name at each new host's slave path. The name is checked
 * with lstat, which doesn't follow links, before it is replaced or removed, so anything other than
 * a link stays put. made_ tells the destructor whether a link is still its to remove.
 */
#include "ledsim/stable_name.h"

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace ledsim {

namespace {

[[noreturn]] void fail(const QString& path, const char* what, int error) {
    throw std::runtime_error("ledsim: " + path.toStdString() + ": " + what + ": " +
                             std::strerror(error));
}

// Another name in the same directory, unique within the system for the moment: the new link
// is made there and renamed over the name (a rename within one file system is one step).
QByteArray temporary_beside(const QByteArray& path) {
    static std::atomic<unsigned> counter{0};
    // The pid separates processes and the counter separates calls within one: the second call in
    // process 4120 for "/tmp/led" gives "/tmp/led.new-4120-1".
    return path + ".new-" + QByteArray::number(qint64(getpid())) + '-' +
           QByteArray::number(counter.fetch_add(1));
}

}  // namespace

StableName::StableName(QString path) : path_(std::move(path)) {}

StableName::~StableName() {
    if (!made_)
        return;
    const QByteArray path = path_.toLocal8Bit();
    struct stat st {};
    if (lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        unlink(path.constData());
}

void StableName::point_at(const QString& target) {
    const QByteArray path = path_.toLocal8Bit();
    struct stat st {};
    if (lstat(path.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        fail(path_, "not a symbolic link, left alone", EEXIST);

    const QByteArray temporary = temporary_beside(path);
    if (symlink(target.toLocal8Bit().constData(), temporary.constData()) != 0)
        fail(path_, "cannot make the link", errno);
    if (rename(temporary.constData(), path.constData()) != 0) {
        // Saved first, because unlink() may overwrite errno.
        const int error = errno;
        unlink(temporary.constData());
        fail(path_, "cannot put the link in place", error);
    }
    made_ = true;
}

void StableName::remove() {
    const QByteArray path = path_.toLocal8Bit();
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT) {
            // Cleared here too, so that the destructor leaves alone a link someone else makes here
            // later.
            made_ = false;
            return;
        }
        fail(path_, "cannot look at the name", errno);
    }
    if (!S_ISLNK(st.st_mode))
        fail(path_, "not a symbolic link, left alone", EEXIST);
    // The link may vanish after the lstat above; ENOENT then still means it is gone.
    if (unlink(path.constData()) != 0 && errno != ENOENT)
        fail(path_, "cannot remove the link", errno);
    made_ = false;
}

bool StableName::exists() const {
    struct stat st {};
    return lstat(path_.toLocal8Bit().constData(), &st) == 0;
}

QString StableName::target() const {
    char buffer[4096];
    const ssize_t n = readlink(path_.toLocal8Bit().constData(), buffer, sizeof buffer);
    if (n <= 0)
        return {};
    // readlink() writes no terminating null, so n alone marks the end.
    return QString::fromLocal8Bit(buffer, n);
}

Pluggable::Pluggable(QString name) : name_(std::move(name)) {}

void Pluggable::plug_in(EngineOptions engine, HostOptions host) {
    // If this throws, no new host is made and host_ keeps the old one.
    unplug();
    host_ = std::make_unique<PtyHost>(std::move(engine), std::move(host));
    name_.point_at(host_->slave_path());
}

void Pluggable::unplug() {
    // Also when the board has hung up on its own (HostOptions::hang_up_after_begin): its name
    // goes all the same.
    if (!host_)
        return;
    host_->close_master();
    name_.remove();
}

bool Pluggable::plugged_in() const {
    return host_ && host_->master_open();
}

}  // namespace ledsim
