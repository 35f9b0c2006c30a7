#include "link/led_command.h"

#include <cstdio>

namespace ledlink {

QByteArray led_command(int address, int red, int green, int blue, int count) {
    // "%02x" zero-fills to two digits and grows to three for a count of 256.
    char text[40];
    const int n = std::snprintf(text, sizeof text, "#L%02x %02x %02x %02x %02x\n", address, red,
                                green, blue, count);
    return QByteArray(text, n);
}

}  // namespace ledlink
