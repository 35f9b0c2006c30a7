#include "link/led_command.h"

#include <algorithm>
#include <cstdio>

#include "common/defaults.h"

namespace ledlink {

QByteArray led_command(int address, int red, int green, int blue, int count) {
    // Each field brought into what the protocol can name first, so that no argument can make
    // a longer command: zero-filled to two hex digits, three for a count of 256.
    QByteArray text = QByteArrayLiteral("#L");
    const auto field = [&text](int value, int lowest, int highest) {
        const QByteArray digits = QByteArray::number(std::clamp(value, lowest, highest), 16);
        if (digits.size() < 2)
            text += '0';
        text += digits;
    };
    field(address, common::LED_ADDRESS_MIN, common::LED_ADDRESS_MAX);
    for (const int channel : {red, green, blue}) {
        text += ' ';
        field(channel, 0, 255);
    }
    text += ' ';
    field(count, common::LED_COUNT_MIN, common::LED_COUNT_MAX);
    text += '\n';
    return text;
}

std::optional<LedRange> lit_by(const QByteArray& command) {
    unsigned address = 0, red = 0, green = 0, blue = 0, count = 0;
    char end = 0;
    if (std::sscanf(command.constData(), "#L%2x %2x %2x %2x %3x%c", &address, &red, &green, &blue,
                    &count, &end) != 6 ||
        end != '\n')
        return std::nullopt;
    return LedRange{int(address), int(count)};
}

std::vector<LedRange> left_out(const LedRange& before, const LedRange& now) {
    std::vector<LedRange> ranges;
    const auto add = [&ranges](int from, int to) {
        if (from < to && from <= common::LED_ADDRESS_MAX)
            ranges.push_back({from, to - from});
    };
    // Below the new range, and above it.
    add(before.address, std::min(before.end(), now.address));
    add(std::max(before.address, now.end()), before.end());
    return ranges;
}

}  // namespace ledlink
