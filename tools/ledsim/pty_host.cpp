#include "ledsim/pty_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace ledsim {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("ledsim: ") + what + ": " + std::strerror(errno));
}

void set_nonblocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        fail("fcntl");
}

}  // namespace

PtyHost::PtyHost(EngineOptions engine, HostOptions host)
    : host_options_(std::move(host)), engine_(std::move(engine)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        close(master_);
        fail("grantpt/unlockpt");
    }
    const char* name = ptsname(master_);
    if (!name) {
        close(master_);
        fail("ptsname");
    }
    slave_path_ = QString::fromLocal8Bit(name);
    slave_ = open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        close(master_);
        fail("open slave");
    }
    // Raw: no echo, no line editing, no translation of carriage returns or line feeds.
    termios tio{};
    if (tcgetattr(slave_, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave_, TCSANOW, &tio);
    }
    if (pipe(wake_pipe_) != 0) {
        close(slave_);
        close(master_);
        fail("pipe");
    }
    set_nonblocking(master_);
    set_nonblocking(wake_pipe_[0]);
    master_open_ = true;
    thread_ = std::thread([this] { run(); });
}

PtyHost::~PtyHost() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake();
    if (thread_.joinable())
        thread_.join();
    close_fds();
    close(wake_pipe_[0]);
    close(wake_pipe_[1]);
}

void PtyHost::close_fds() {
    std::lock_guard lock(mutex_);
    if (master_ >= 0)
        close(master_);
    if (slave_ >= 0)
        close(slave_);
    master_ = slave_ = -1;
    master_open_ = false;
}

void PtyHost::wake() {
    const char byte = 1;
    [[maybe_unused]] const auto n = write(wake_pipe_[1], &byte, 1);
}

QByteArray PtyHost::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool PtyHost::wait_for_received(qsizetype size, int timeout_ms) const {
    std::unique_lock lock(mutex_);
    return received_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                      [&] { return received_.size() >= size; });
}

void PtyHost::send(const QByteArray& bytes) {
    {
        std::lock_guard lock(mutex_);
        scheduled_.push_back({Clock::now(), bytes});
    }
    wake();
}

qsizetype PtyHost::queued_for_program() const {
    std::lock_guard lock(mutex_);
    int queued = 0;
    if (slave_ < 0 || ioctl(slave_, FIONREAD, &queued) != 0)
        return -1;
    return queued;
}

void PtyHost::set_engine_options(const EngineOptions& options) {
    std::lock_guard lock(mutex_);
    engine_.options() = options;
}

void PtyHost::close_master() {
    {
        std::lock_guard lock(mutex_);
        close_requested_ = true;
    }
    wake();
    if (thread_.joinable())
        thread_.join();
    close_fds();
}

bool PtyHost::master_open() const {
    std::lock_guard lock(mutex_);
    return master_open_;
}

std::array<Rgb, LED_COUNT> PtyHost::leds() const {
    std::lock_guard lock(mutex_);
    return engine_.leds();
}
int PtyHost::command_count() const {
    std::lock_guard lock(mutex_);
    return engine_.command_count();
}
int PtyHost::malformed_count() const {
    std::lock_guard lock(mutex_);
    return engine_.malformed_count();
}
QByteArray PtyHost::last_command() const {
    std::lock_guard lock(mutex_);
    return engine_.last_command();
}

void PtyHost::run() {
    QByteArray unsent;  // due bytes the terminal has not taken yet
    for (;;) {
        int timeout_ms = -1;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || close_requested_)
                return;
            const auto now = Clock::now();
            while (!scheduled_.empty() && scheduled_.front().due <= now) {
                unsent += scheduled_.front().bytes;
                scheduled_.pop_front();
            }
            if (!scheduled_.empty()) {
                const auto wait =
                    std::chrono::ceil<std::chrono::milliseconds>(scheduled_.front().due - now);
                timeout_ms = static_cast<int>(wait.count());
            }
        }

        if (!unsent.isEmpty()) {
            const ssize_t n = write(master_, unsent.constData(), unsent.size());
            if (n > 0)
                unsent.remove(0, n);
        }

        pollfd fds[2] = {{wake_pipe_[0], POLLIN, 0},
                         {master_, short(POLLIN | (unsent.isEmpty() ? 0 : POLLOUT)), 0}};
        if (poll(fds, 2, timeout_ms) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wake_pipe_[0], drain, sizeof drain) > 0) {
            }
        }
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;

        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            // Only when no slave descriptor is open, which the host's own prevents; do not
            // spin on it should it happen anyway.
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                poll(nullptr, 0, 10);
            continue;
        }

        std::vector<Command> commands;
        {
            std::lock_guard lock(mutex_);
            received_.append(buffer, n);
            commands = engine_.feed(QByteArrayView(buffer, n));
            const auto due = Clock::now() + std::chrono::milliseconds(host_options_.delay_ms);
            for (const Command& command : commands) {
                if (!command.reply.isEmpty())
                    scheduled_.push_back({due, command.reply});
            }
        }
        received_changed_.notify_all();

        for (const Command& command : commands) {
            if (host_options_.on_command)
                host_options_.on_command(command);
            if (host_options_.hang_up_after_begin && command.kind == Command::Kind::Begin) {
                close_fds();
                return;
            }
        }
    }
}

}  // namespace ledsim
