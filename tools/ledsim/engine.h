#pragma once
// The simulated LED controller's protocol engine: a strip of 256 RGB LEDs driven by the
// line commands "#BEGIN", "#L<address> <red> <green> <blue> <count>" and "#END", each ending
// in a line feed. No I/O here: bytes go in, reply bytes come out.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace ledsim {

inline constexpr int LED_COUNT = 256;
// A line longer than this without a line feed is dropped as malformed; it bounds the memory
// a misbehaving sender can make the engine hold.
inline constexpr int MAX_LINE = 64;

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct EngineOptions {
    // Never reply at all.
    bool silent = false;
    // Replies go out without their line end (carriage return and line feed removed).
    bool no_newline = false;
    // Reply to "#BEGIN".
    QByteArray begin_reply = QByteArrayLiteral("LED controller simulator ready\r\n");
    // Reply to the all-off command "#L00 00 00 00 FF"; may be empty (no reply) or hold any
    // bytes.
    QByteArray off_reply = QByteArrayLiteral("OK\r\n");
};

struct Command {
    // Garbled: a line that lost bytes on its way (see Engine::damage_line()).
    enum class Kind { Begin, Led, End, Malformed, Garbled };
    Kind kind = Kind::Malformed;
    // The line as received, without its line feed (cut at MAX_LINE for a malformed or garbled
    // one).
    QByteArray line;
    // For an LED command: the first LED, how many were set (after clipping) and the color.
    int address = 0;
    int count = 0;
    Rgb color;
    // What the engine answers; empty for none.
    QByteArray reply;
    // Set by the pseudo-terminal host, not by the engine: when the command's last byte came
    // off the line, and how long its first byte waited for the line before it went out (0
    // when the line was free).
    std::chrono::steady_clock::time_point arrived{};
    std::chrono::nanoseconds queued{0};
    // For a garbled line: how many of its bytes the host lost (all the bytes lost at once
    // belong to one line, as the lost line feeds join what is left into one).
    qsizetype lost = 0;
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});

    // Takes received bytes in any pieces and returns the commands completed by them, each
    // with its reply.
    std::vector<Command> feed(QByteArrayView bytes);

    // Carries out one line (without its line feed; a trailing carriage return is ignored).
    Command execute(QByteArrayView line);

    // Bytes of the line being received were lost: when its line feed comes, the line is
    // counted as garbled and carried out not, whatever is left of it.
    void damage_line() { damaged_ = true; }

    const std::array<Rgb, LED_COUNT>& leds() const { return leds_; }
    // Well-formed commands carried out so far.
    int command_count() const { return command_count_; }
    // Lines received whole that were not a command.
    int malformed_count() const { return malformed_count_; }
    // Lines that lost bytes on their way.
    int garbled_count() const { return garbled_count_; }
    // The last well-formed command, without its line feed.
    const QByteArray& last_command() const { return last_command_; }

    EngineOptions& options() { return options_; }
    const EngineOptions& options() const { return options_; }

  private:
    QByteArray reply(const QByteArray& text) const;

    EngineOptions options_;
    std::array<Rgb, LED_COUNT> leds_{};
    int command_count_ = 0;
    int malformed_count_ = 0;
    int garbled_count_ = 0;
    QByteArray last_command_;
    QByteArray pending_;
    bool overlong_ = false;
    bool damaged_ = false;
};

// One line for a person: the command and what it did.
QString describe(const Command& command);

// Bytes as text: printable ASCII as itself, a backslash as "\\", "\r", "\n", "\t", other
// bytes as "\xNN". decode_escapes() reverses it (and accepts lone backslashes as themselves).
QString escape_bytes(QByteArrayView bytes);
QByteArray decode_escapes(const QString& text);

}  // namespace ledsim
