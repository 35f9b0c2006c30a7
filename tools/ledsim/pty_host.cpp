/*
 * Carries bytes between a pseudo-terminal and a BoardLine on one thread, which works in turns and
 * sleeps in ppoll() between them. What it reads from the master goes into board_ with its arrival
 * time; later turns release what is due, and the replies pass through scheduled_ and then unsent
 * back to the master. mutex_ guards the board, the schedule and the flags that other threads reach
 * through the public methods. Callbacks and the terminal's reads and writes run without it. Once
 * the thread runs, the terminal's descriptors are closed only by that thread as it ends or after
 * it has been joined.
 */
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
#include <optional>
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

// A terminal does not tell when bytes were written, only when they are read: the host reads
// them as the line's start. On a loaded machine an ordinary thread may wake milliseconds late
// and take bytes written apart as one piece, which a real converter would not. So the host asks
// for real-time priority (it sleeps in poll() between bytes); where that is not allowed it runs
// as it is.
void ask_for_real_time() {
    sched_param priority{};
    // The lowest real-time priority already runs ahead of all ordinary threads. The result of the
    // request below is ignored, as a refusal changes only the timing.
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
}

// The time from now until the given moment, for ppoll(); none for max().
std::optional<timespec> time_until(std::chrono::steady_clock::time_point at) {
    // No value makes ppoll() wait without limit, until a descriptor or the wake pipe stirs. A
    // moment already past gives zero, so ppoll() only looks and returns. With 1.5 s left the
    // result is 1 s and 500,000,000 ns. Nanoseconds matter here: at 115200 baud a byte takes about
    // 87 microseconds, far below the milliseconds of poll().
    if (at == std::chrono::steady_clock::time_point::max())
        return std::nullopt;
    const auto left = std::max(std::chrono::steady_clock::duration::zero(),
                               at - std::chrono::steady_clock::now());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return timeout;
}

}  // namespace

PtyHost::PtyHost(EngineOptions engine, HostOptions host)
    : host_options_(std::move(host)),
      board_(std::move(engine), host_options_.baud, host_options_.leds) {
    // None of the host's descriptors may pass to a program it starts (a test starts the tool):
    // a copy of the master there would keep the terminal from hanging up when the board goes.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        // The destructor does not run when a constructor throws, so the master is closed by hand.
        close(master_);
        fail("grantpt/unlockpt");
    }
    // The pointer refers to storage that a later ptsname() call may overwrite, so slave_path_
    // takes a copy and name is not used beyond the constructor.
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
    // With a blocking master, a program that does not read its port would stall the thread in
    // write(), and with it the line's timing.
    set_nonblocking(master_);
    set_nonblocking(wake_pipe_[0]);
    // Before the thread starts: the program may open the terminal at once.
    if (host_options_.reset_ms > 0)
        opened_ = watch_opens(name);
    master_open_ = true;
    // Comes last, as run() uses the descriptors and the watch without further checks that they are
    // set up.
    thread_ = std::thread([this] { run(); });
}

// The wake pipe and the watch are closed only after the join, because the thread polls them until
// it ends. After close_master() there is no thread left to join, and close_fds() finds nothing to
// close.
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
    // The mutex keeps the FIONREAD queries of other threads from using a descriptor that is being
    // closed. Setting both to -1 makes a second call harmless.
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

// This and the other getters return copies: a reference would be read after the mutex is released,
// while the host's thread goes on changing the board.
QByteArray PtyHost::received() const {
    std::lock_guard lock(mutex_);
    return board_.received();
}

bool PtyHost::wait_for_received(qsizetype size, int timeout_ms) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting and after each wake-up, so bytes already there
    // return at once and a stray wake-up does not count as success.
    return received_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                      [&] { return board_.received().size() >= size; });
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
    // Replies already in scheduled_ are finished bytes and go out unchanged.
    board_.engine().options() = options;
}

// Ends the thread first and closes the terminal afterwards, so no read or write can meet a closed
// descriptor. The board's counters and history stay readable. Must not be called from a callback:
// the host's thread cannot join itself.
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
    return {board_.history().begin(), board_.history().end()};
}

std::chrono::nanoseconds PtyHost::longest_queued() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(board_.longest_queued());
}

qsizetype PtyHost::ignored_bytes() const {
    std::lock_guard lock(mutex_);
    return board_.ignored();
}

// Takes no lock itself, since the callers hold the mutex and it is not recursive. With the
// terminal closed or the query failing, only the bytes waiting in the board's line count.
qsizetype PtyHost::backlog() const {
    int in_terminal = 0;
    if (master_ < 0 || ioctl(master_, FIONREAD, &in_terminal) != 0)
        in_terminal = 0;
    return board_.waiting() + in_terminal;
}

qsizetype PtyHost::line_backlog() const {
    std::lock_guard lock(mutex_);
    return backlog();
}

bool PtyHost::idle() const {
    std::lock_guard lock(mutex_);
    return backlog() == 0 && board_.settled_at(Clock::now());
}

void PtyHost::set_baud(int baud) {
    {
        std::lock_guard lock(mutex_);
        board_.set_baud(baud);
    }
    // The thread may be asleep until a moment worked out from the old rate; waking it makes the
    // next turn work it out anew.
    wake();
}

void PtyHost::set_delay_ms(int delay_ms) {
    // Needs no wake-up: the delay is read only when a reply is scheduled.
    std::lock_guard lock(mutex_);
    host_options_.delay_ms = delay_ms;
}

qsizetype PtyHost::lost_bytes() const {
    std::lock_guard lock(mutex_);
    return board_.lost();
}

bool PtyHost::master_open() const {
    std::lock_guard lock(mutex_);
    return master_open_;
}

std::array<Rgb, LED_COUNT> PtyHost::leds() const {
    std::lock_guard lock(mutex_);
    return board_.engine().leds();
}
int PtyHost::command_count() const {
    std::lock_guard lock(mutex_);
    return board_.engine().command_count();
}
int PtyHost::malformed_count() const {
    std::lock_guard lock(mutex_);
    return board_.engine().malformed_count();
}
int PtyHost::garbled_count() const {
    std::lock_guard lock(mutex_);
    return board_.engine().garbled_count();
}
QByteArray PtyHost::last_command() const {
    std::lock_guard lock(mutex_);
    return board_.engine().last_command();
}

void PtyHost::run() {
    ask_for_real_time();
    QByteArray unsent;  // due bytes the terminal has not taken yet
    for (;;) {
        const std::optional<Turn> turn = take_turn(unsent);
        if (!turn)
            return;
        if (turn->moved)
            received_changed_.notify_all();
        if (!turn->commands.empty()) {
            // Called after take_turn() has released the mutex, so other threads can read the
            // host's state while a callback runs.
            if (report(turn->commands)) {
                close_fds();
                return;
            }
            continue;  // replies may be due at once
        }
        write_replies(unsent);

        std::optional<timespec> timeout = time_until(turn->wake_at);
        // Each event is asked for only when it can be acted on. POLLIN without room, or POLLOUT
        // with nothing to send, would make ppoll() return at once again and again.
        pollfd fds[3] = {
            {wake_pipe_[0], POLLIN, 0},
            {master_, short((turn->room ? POLLIN : 0) | (unsent.isEmpty() ? 0 : POLLOUT)), 0},
            {opened_, POLLIN, 0},
        };
        if (ppoll(fds, opened_ >= 0 ? 3 : 2, timeout ? &*timeout : nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            // Empties the pipe, or the next ppoll() would return at once. The loop ends because
            // the read end is non-blocking.
            while (read(wake_pipe_[0], drain, sizeof drain) > 0) {
            }
        }
        // Comes before the terminal is read, so that the restart is in force when bytes written
        // right after the opening are taken.
        if (opened_ >= 0 && (fds[2].revents & POLLIN))
            notice_open();
        if (turn->room && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            read_terminal();
    }
}

std::optional<PtyHost::Turn> PtyHost::take_turn(QByteArray& unsent) {
    Turn turn;
    std::lock_guard lock(mutex_);
    const qsizetype before = board_.received().size();
    if (stop_ || close_requested_)
        return std::nullopt;
    const auto now = Clock::now();
    while (!scheduled_.empty() && scheduled_.front().due <= now) {
        unsent += scheduled_.front().bytes;
        scheduled_.pop_front();
    }
    turn.wake_at = board_.release(now, turn.commands);
    turn.moved = board_.received().size() != before;
    if (!scheduled_.empty())
        turn.wake_at = std::min(turn.wake_at, scheduled_.front().due);
    // The delay counts from this turn, not from the command's arrival, and all replies of one turn
    // share the same due time. With a delay of 0 they are due already, and the next turn moves
    // them to unsent.
    const auto due = now + std::chrono::milliseconds(host_options_.delay_ms);
    for (const Command& command : turn.commands) {
        if (!command.reply.isEmpty()) {
            scheduled_.push_back({due, command.reply});
            turn.wake_at = std::min(turn.wake_at, due);
        }
    }
    turn.room = board_.waiting() < host_options_.line_buffer;
    return turn;
}

bool PtyHost::report(const std::vector<Command>& commands) const {
    bool hang_up = false;
    for (const Command& command : commands) {
        if (host_options_.on_command)
            host_options_.on_command(command);
        if (host_options_.hang_up_after_begin && command.kind == Command::Kind::Begin)
            hang_up = true;
    }
    return hang_up;
}

void PtyHost::write_replies(QByteArray& unsent) {
    if (unsent.isEmpty())
        return;
    const ssize_t n = write(master_, unsent.constData(), unsent.size());
    if (n > 0) {
        // The terminal may take only part; the rest stays in front for the next turn, which keeps
        // the bytes in order.
        unsent.remove(0, n);
        std::lock_guard lock(mutex_);
        sent_ += n;
    }
}

void PtyHost::notice_open() {
    if (!opened_since(opened_))
        return;
    {
        std::lock_guard lock(mutex_);
        board_.restart_until(Clock::now() + std::chrono::milliseconds(host_options_.reset_ms));
    }
    if (host_options_.on_open)
        host_options_.on_open();
}

void PtyHost::read_terminal() {
    char buffer[4096];
    qsizetype want = sizeof buffer;
    {
        std::lock_guard lock(mutex_);
        // Keeps the board from holding more than line_buffer bytes: with 1,048,576 allowed and
        // 1,048,000 waiting, at most 576 are read. Only this thread adds bytes, so the room cannot
        // shrink before take().
        want = std::min<qsizetype>(want, host_options_.line_buffer - board_.waiting());
    }
    const ssize_t n = want > 0 ? read(master_, buffer, static_cast<size_t>(want)) : 0;
    if (n <= 0) {
        // Only when no slave descriptor is open, which the host's own prevents; do not spin on
        // it should it happen anyway.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            poll(nullptr, 0, 10);
        return;
    }
    std::lock_guard lock(mutex_);
    // The whole piece gets one arrival time, taken after the read.
    board_.take(Clock::now(), QByteArray(buffer, n));
}

}  // namespace ledsim
