#include "ledsim/pty_host.h"

#include "ledsim/open_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// One byte at 8N1: a start bit, eight data bits, a stop bit.
std::chrono::steady_clock::duration byte_time(int baud) {
    if (baud <= 0)
        return std::chrono::steady_clock::duration::zero();
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::nanoseconds(10'000'000'000LL / baud));
}

constexpr std::size_t HISTORY = 65536;

}  // namespace

PtyHost::PtyHost(EngineOptions engine, HostOptions host)
    : host_options_(std::move(host)),
      engine_(std::move(engine)),
      byte_time_(byte_time(host_options_.baud)),
      drive_time_(std::max(0, host_options_.leds) * LED_DRIVE_TIME) {
    // None of the host's descriptors may pass to a program it starts (a test starts the tool):
    // a copy of the master there would keep the terminal from hanging up when the board goes.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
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
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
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
    if (pipe2(wake_pipe_, O_CLOEXEC) != 0) {
        close(slave_);
        close(master_);
        fail("pipe");
    }
    set_nonblocking(master_);
    set_nonblocking(wake_pipe_[0]);
    // Before the thread starts: the program may open the terminal at once.
    if (host_options_.reset_ms > 0)
        opened_ = watch_opens(name);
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
    if (opened_ >= 0)
        close(opened_);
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

qsizetype PtyHost::sent_to_program() const {
    std::lock_guard lock(mutex_);
    return sent_;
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

std::vector<Command> PtyHost::history() const {
    std::lock_guard lock(mutex_);
    return {history_.begin(), history_.end()};
}

std::chrono::nanoseconds PtyHost::longest_queued() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(longest_queued_);
}

qsizetype PtyHost::ignored_bytes() const {
    std::lock_guard lock(mutex_);
    return ignored_;
}

qsizetype PtyHost::backlog() const {
    int in_terminal = 0;
    if (master_ < 0 || ioctl(master_, FIONREAD, &in_terminal) != 0)
        in_terminal = 0;
    return line_size_ + in_terminal;
}

qsizetype PtyHost::line_backlog() const {
    std::lock_guard lock(mutex_);
    return backlog();
}

bool PtyHost::idle() const {
    std::lock_guard lock(mutex_);
    return backlog() == 0 && uart_.isEmpty() && Clock::now() >= busy_until_;
}

void PtyHost::set_baud(int baud) {
    {
        std::lock_guard lock(mutex_);
        byte_time_ = byte_time(baud);
    }
    wake();
}

void PtyHost::set_delay_ms(int delay_ms) {
    std::lock_guard lock(mutex_);
    host_options_.delay_ms = delay_ms;
}

qsizetype PtyHost::lost_bytes() const {
    std::lock_guard lock(mutex_);
    return lost_;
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
int PtyHost::garbled_count() const {
    std::lock_guard lock(mutex_);
    return engine_.garbled_count();
}
QByteArray PtyHost::last_command() const {
    std::lock_guard lock(mutex_);
    return engine_.last_command();
}

PtyHost::Clock::time_point PtyHost::release(Clock::time_point now, std::vector<Command>& done) {
    for (;;) {
        Clock::time_point next = Clock::time_point::max();  // when the next byte comes off
        if (!line_.empty()) {
            // A byte goes out on the line once it is there and the line is free; it has come
            // off the line a byte time later.
            next = std::max(line_.front().entered, line_free_) + byte_time_;
        }
        if (!uart_.isEmpty() && busy_until_ <= std::min(next, now)) {
            drain_uart(done);
            continue;
        }
        if (next > now)
            return uart_.isEmpty() ? next : std::min(next, busy_until_);

        Chunk& chunk = line_.front();
        const char byte = chunk.bytes[chunk.taken++];
        const Clock::time_point entered = chunk.entered;
        if (chunk.taken == chunk.bytes.size())
            line_.pop_front();
        --line_size_;
        const Clock::time_point start = next - byte_time_;
        line_free_ = next;
        received_ += byte;
        if (next < reset_until_) {
            // The board is restarting: what comes now is lost.
            ++ignored_;
            continue;
        }
        if (at_line_start_) {
            line_queued_ = start - entered;
            at_line_start_ = false;
        }
        if (byte == '\n')
            at_line_start_ = true;
        if (next < busy_until_) {
            // The board drives its strip and reads nothing: the UART keeps what it has room
            // for, and once it has lost a byte it keeps nothing more until it is read (so that
            // what it holds stays ahead of the loss).
            if (uart_.size() < UART_BUFFER && overrun_ == 0) {
                uart_ += byte;
            } else {
                ++overrun_;
                ++lost_;
            }
            continue;
        }
        deliver(byte, next, done);
    }
}

void PtyHost::deliver(char byte, Clock::time_point at, std::vector<Command>& done) {
    for (Command& command : engine_.feed(QByteArrayView(&byte, 1))) {
        command.arrived = at;
        command.queued = std::chrono::duration_cast<std::chrono::nanoseconds>(line_queued_);
        longest_queued_ = std::max(longest_queued_, line_queued_);
        if (command.kind == Command::Kind::Garbled) {
            command.lost = damage_;
            damage_ = 0;
        }
        if (command.kind == Command::Kind::Led && drive_time_ > Clock::duration::zero())
            busy_until_ = at + drive_time_;
        history_.push_back(command);
        if (history_.size() > HISTORY)
            history_.pop_front();
        done.push_back(std::move(command));
    }
}

void PtyHost::drain_uart(std::vector<Command>& done) {
    // Read in order once the strip is done. Should one of them end an LED command, the board
    // drives its strip again and the rest stay in the UART.
    const Clock::time_point read_at = busy_until_;
    while (!uart_.isEmpty()) {
        const char byte = uart_.front();
        uart_.remove(0, 1);
        deliver(byte, read_at, done);
        if (busy_until_ != read_at)
            return;
    }
    if (overrun_ > 0) {
        engine_.damage_line();
        damage_ = overrun_;
        overrun_ = 0;
    }
}

void PtyHost::run() {
    // A terminal does not tell when bytes were written, only when they are read: the host
    // reads them as the line's start. On a loaded machine an ordinary thread may wake
    // milliseconds late and take bytes written apart as one piece, which a real converter
    // would not. So the host asks for real-time priority (it sleeps in poll() between bytes);
    // where that is not allowed it runs as it is.
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);

    QByteArray unsent;  // due bytes the terminal has not taken yet
    for (;;) {
        Clock::time_point wake_at = Clock::time_point::max();
        std::vector<Command> commands;
        bool room = true;
        bool moved = false;
        {
            std::lock_guard lock(mutex_);
            const qsizetype before = received_.size();
            if (stop_ || close_requested_)
                return;
            const auto now = Clock::now();
            while (!scheduled_.empty() && scheduled_.front().due <= now) {
                unsent += scheduled_.front().bytes;
                scheduled_.pop_front();
            }
            wake_at = release(now, commands);
            moved = received_.size() != before;
            if (!scheduled_.empty())
                wake_at = std::min(wake_at, scheduled_.front().due);
            const auto due = now + std::chrono::milliseconds(host_options_.delay_ms);
            for (const Command& command : commands) {
                if (!command.reply.isEmpty()) {
                    scheduled_.push_back({due, command.reply});
                    wake_at = std::min(wake_at, due);
                }
            }
            room = line_size_ < host_options_.line_buffer;
        }
        if (moved)
            received_changed_.notify_all();
        if (!commands.empty()) {
            bool hang_up = false;
            for (const Command& command : commands) {
                if (host_options_.on_command)
                    host_options_.on_command(command);
                if (host_options_.hang_up_after_begin && command.kind == Command::Kind::Begin)
                    hang_up = true;
            }
            if (hang_up) {
                close_fds();
                return;
            }
            continue;  // replies may be due at once
        }

        if (!unsent.isEmpty()) {
            const ssize_t n = write(master_, unsent.constData(), unsent.size());
            if (n > 0) {
                unsent.remove(0, n);
                std::lock_guard lock(mutex_);
                sent_ += n;
            }
        }

        timespec timeout{};
        timespec* wait = nullptr;
        if (wake_at != Clock::time_point::max()) {
            const auto left = std::max(Clock::duration::zero(), wake_at - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            wait = &timeout;
        }
        pollfd fds[3] = {
            {wake_pipe_[0], POLLIN, 0},
            {master_, short((room ? POLLIN : 0) | (unsent.isEmpty() ? 0 : POLLOUT)), 0},
            {opened_, POLLIN, 0},
        };
        if (ppoll(fds, opened_ >= 0 ? 3 : 2, wait, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wake_pipe_[0], drain, sizeof drain) > 0) {
            }
        }
        if (opened_ >= 0 && (fds[2].revents & POLLIN)) {
            if (opened_since(opened_)) {
                {
                    std::lock_guard lock(mutex_);
                    reset_until_ = Clock::now() + std::chrono::milliseconds(host_options_.reset_ms);
                }
                if (host_options_.on_open)
                    host_options_.on_open();
            }
        }
        if (!room || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;

        char buffer[4096];
        qsizetype want = sizeof buffer;
        {
            std::lock_guard lock(mutex_);
            want = std::min<qsizetype>(want, host_options_.line_buffer - line_size_);
        }
        const ssize_t n = want > 0 ? read(master_, buffer, static_cast<size_t>(want)) : 0;
        if (n <= 0) {
            // Only when no slave descriptor is open, which the host's own prevents; do not
            // spin on it should it happen anyway.
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                poll(nullptr, 0, 10);
            continue;
        }
        std::lock_guard lock(mutex_);
        line_.push_back({Clock::now(), QByteArray(buffer, n)});
        line_size_ += n;
    }
}

}  // namespace ledsim
