/*
 * Gathers incoming bytes into lines, carries out the finished ones on an array of LED colours and
 * returns a Command describing each. An unfinished line and its flags stay in the engine between
 * calls to feed, so input may arrive in pieces of any size; BoardLine hands it over byte by byte.
 * Replies are returned in the Command rather than sent. The text helpers at the end convert
 * between raw bytes and a printable escaped form.
 */
#include "ledsim/engine.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace ledsim {

namespace {

// A hex digit's value, either case; -1 for anything else.
int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One hex field of one to three digits, either case, within 0 to max.
std::optional<int> hex_field(QByteArrayView text, int max) {
    // Three digits are needed for a count of 100, which is 256, and the limit keeps value at 4095
    // or less. "1f" gives 1 * 16 + 15 = 31; "1ff" gives 511, which a colour's maximum of 255
    // refuses.
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        const int digit = hex_digit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// Compared as exact text, not by meaning: "#L00 00 00 00 ff" sets the same LEDs but gets no reply.
constexpr QByteArrayView ALL_OFF_LINE("#L00 00 00 00 FF");

}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {}

std::vector<Command> Engine::feed(QByteArrayView bytes) {
    std::vector<Command> done;
    for (const char c : bytes) {
        if (c == '\n') {
            // Damage is tested first, so a line that is both damaged and too long counts as
            // garbled alone. It is not executed even if the bytes that remain happen to form a
            // valid command.
            if (damaged_) {
                Command bad;
                bad.kind = Command::Kind::Garbled;
                bad.line = pending_;
                ++garbled_count_;
                done.push_back(std::move(bad));
            } else if (overlong_) {
                Command bad;
                // The kind is left as a new Command has it, just as execute does for a line it
                // refuses.
                bad.line = pending_;
                ++malformed_count_;
                done.push_back(std::move(bad));
            } else {
                done.push_back(execute(pending_));
            }
            // Cleared after the Command has been made, because execute works on a view of pending_
            // and copies the line from it.
            pending_.clear();
            overlong_ = false;
            damaged_ = false;
        } else if (pending_.size() < MAX_LINE) {
            pending_ += c;
        } else {
            // Bytes past MAX_LINE are dropped until the next line feed, which bounds the memory a
            // line can take; the kept beginning is what gets reported.
            overlong_ = true;
        }
    }
    return done;
}

Command Engine::execute(QByteArrayView line) {
    // One carriage return is removed, so lines ending in CR LF and in LF alone are treated alike.
    if (line.endsWith('\r'))
        line.chop(1);
    Command command;
    command.line = line.toByteArray();

    // Returns a copy of command, so the reply and the LED fields must be filled in before this is
    // called.
    const auto accept = [&](Command::Kind kind) {
        command.kind = kind;
        ++command_count_;
        last_command_ = command.line;
        return command;
    };

    if (line == "#BEGIN") {
        command.reply = reply(options_.begin_reply);
        return accept(Command::Kind::Begin);
    }
    if (line == "#END")
        return accept(Command::Kind::End);
    if (line.startsWith("#L")) {
        // split keeps empty fields, so a doubled space gives more than five and the line is
        // malformed.
        const QList<QByteArray> fields = line.sliced(2).toByteArray().split(' ');
        if (fields.size() == 5) {
            const auto address = hex_field(fields[0], LED_COUNT - 1);
            const auto red = hex_field(fields[1], 255);
            const auto green = hex_field(fields[2], 255);
            const auto blue = hex_field(fields[3], 255);
            const auto count = hex_field(fields[4], LED_COUNT);
            // All fields are checked before an LED changes, so a bad line has no partial effect. A
            // count of 0 is refused.
            if (address && red && green && blue && count && *count >= 1) {
                command.address = *address;
                // A run past the last LED is cut short, not refused: with 256 LEDs, address fe
                // (254) and count 5 give 2.
                command.count = std::min(*count, LED_COUNT - *address);
                command.color = {static_cast<std::uint8_t>(*red), static_cast<std::uint8_t>(*green),
                                 static_cast<std::uint8_t>(*blue)};
                for (int i = 0; i < command.count; ++i)
                    leds_[command.address + i] = command.color;
                if (line == ALL_OFF_LINE)
                    command.reply = reply(options_.off_reply);
                return accept(Command::Kind::Led);
            }
        }
    }
    ++malformed_count_;
    return command;
}

QByteArray Engine::reply(const QByteArray& text) const {
    if (options_.silent)
        return {};
    QByteArray out = text;
    if (options_.no_newline) {
        // Removes the whole run of trailing line-end bytes, including those typed as escapes in
        // the option's text.
        while (out.endsWith('\n') || out.endsWith('\r'))
            out.chop(1);
    }
    return out;
}

QString describe(const Command& command) {
    QString text = escape_bytes(command.line);
    switch (command.kind) {
        case Command::Kind::Begin:
            text += QStringLiteral("  start");
            break;
        case Command::Kind::End:
            text += QStringLiteral("  end");
            break;
        case Command::Kind::Led:
            // The last LED is inclusive: address 254 with count 2 reads "LEDs 254 to 255".
            text += QStringLiteral("  LEDs %1 to %2 = %3, %4, %5")
                        .arg(command.address)
                        .arg(command.address + command.count - 1)
                        .arg(command.color.r)
                        .arg(command.color.g)
                        .arg(command.color.b);
            break;
        case Command::Kind::Malformed:
            text += QStringLiteral("  malformed, ignored");
            break;
        case Command::Kind::Garbled:
            text += QStringLiteral("  garbled (bytes lost), ignored");
            break;
    }
    if (!command.reply.isEmpty())
        text += QStringLiteral(", reply \"%1\"").arg(escape_bytes(command.reply));
    return text;
}

QString escape_bytes(QByteArrayView bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    QString out;
    for (const char c : bytes) {
        // char may be signed; without the cast, a byte of 0x80 or above could give a negative
        // index into HEX.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (byte >= 0x20 && byte <= 0x7e) {
                    out += QLatin1Char(c);
                } else {
                    out += QStringLiteral("\\x");
                    out += QLatin1Char(HEX[byte >> 4]);
                    out += QLatin1Char(HEX[byte & 0x0f]);
                }
        }
    }
    return out;
}

QByteArray decode_escapes(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char next = i + 1 < in.size() ? in[i + 1] : '\0';
        if (in[i] != '\\') {
            out += in[i];
        } else if (next == 'r' || next == 'n' || next == 't' || next == '\\') {
            out += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
            ++i;
        } else if (next == 'x' && i + 3 < in.size() && hex_digit(in[i + 2]) >= 0 &&
                   hex_digit(in[i + 3]) >= 0) {
            out += static_cast<char>(hex_digit(in[i + 2]) * 16 + hex_digit(in[i + 3]));
            // Skips x and both digits; the loop's own step passes the backslash. \x4f becomes 4 *
            // 16 + 15 = 79, the letter O.
            i += 3;
        } else {
            // An unknown or incomplete escape stays literal: the backslash is copied here and what
            // follows it in later rounds.
            out += in[i];
        }
    }
    return out;
}

}  // namespace ledsim
