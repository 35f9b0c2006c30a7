#pragma once
// The four commands of the LED controller's protocol, byte for byte, and the LEDs an LED
// command lights.

#include <QByteArray>
#include <optional>
#include <vector>

namespace ledlink {

inline constexpr char BEGIN_COMMAND[] = "#BEGIN\n";
// The start command's bytes on the line (the array's closing zero is not sent).
inline constexpr qsizetype BEGIN_COMMAND_SIZE = sizeof BEGIN_COMMAND - 1;
inline constexpr char ALL_OFF_COMMAND[] = "#L00 00 00 00 FF\n";
inline constexpr char END_COMMAND[] = "#END\n";
// The all-off command's count is one byte: it reaches addresses 0 to 254. On a strip of 256
// LEDs the last one needs a command of its own.
inline constexpr int ALL_OFF_REACHES = 255;

// "#L" address, red, green, blue and count, each in lower-case hex with at least two digits,
// separated by one blank, ending in a line feed: address 0 to 255, channels 0 to 255, count 1
// to 256 (256 is written 100); a value outside its range is brought to the nearer end. Example:
// led_command(5, 255, 136, 0, 1) == "#L05 ff 88 00 01\n".
QByteArray led_command(int address, int red, int green, int blue, int count);

// The LEDs from address on, count of them.
struct LedRange {
    int address = 0;
    int count = 1;

    int end() const { return address + count; }
    // Whether every LED of other is one of these.
    bool covers(const LedRange& other) const {
        return address <= other.address && other.end() <= end();
    }
    friend bool operator==(const LedRange&, const LedRange&) = default;
};

// The LEDs an LED command lights; none for anything else.
std::optional<LedRange> lit_by(const QByteArray& command);

// The LEDs of before that now does not hold, as ranges that an LED command can name (address
// 0 to 255, count 1 to 256), in address order. LEDs above address 255 cannot be named and are
// left out.
std::vector<LedRange> left_out(const LedRange& before, const LedRange& now);

}  // namespace ledlink
