/*
 * Estimates from command sizes and strip length when the next command may go, and queues LED
 * commands until then. Each sent() pushes the free times forward; add() thins the queue that
 * take() empties from the front.
 */
#include "link/pacer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "link/led_command.h"

namespace ledlink {

void Pacer::set_strip_leds(int leds) {
    strip_leds_ = std::max(leds, 0);
}

void Pacer::add(const QByteArray& command) {
    // Nothing waits while the board keeps up: no command to compare with.
    if (const std::optional<LedRange> lit = waiting_.empty() ? std::nullopt : lit_by(command)) {
        const auto superseded = [&](const QByteArray& waiting) {
            const std::optional<LedRange> before = lit_by(waiting);
            return before && lit->covers(*before);
        };
        replaced_ += std::erase_if(waiting_, superseded);
    }
    waiting_.push_back(command);
}

// Needs a waiting command: front() of an empty vector is undefined.
QByteArray Pacer::take() {
    QByteArray command = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    return command;
}

std::vector<QByteArray> Pacer::take_all() {
    return std::exchange(waiting_, {});
}

void Pacer::sent(const QByteArray& command, Clock::time_point now) {
    // Idle time earns no credit: with 1 ms still to carry, 18 more bytes free the line in 2.5625
    // ms.
    line_free_at_ = std::max(now, line_free_at_) +
                    std::chrono::duration_cast<Clock::duration>(line_time(command.size()));
    if (lit_by(command)) {
        // With 255 LEDs, 9.65 ms after the line is free.
        board_free_at_ = line_free_at_ +
                         std::chrono::duration_cast<Clock::duration>(drive_time(strip_leds_)) +
                         BOARD_MARGIN;
    }
}

// Keeps the strip length and the replaced count.
void Pacer::reset(Clock::time_point now) {
    waiting_.clear();
    line_free_at_ = now;
    board_free_at_ = now;
}

}  // namespace ledlink
