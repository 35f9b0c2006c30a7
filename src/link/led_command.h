#pragma once
// The four commands of the LED controller's protocol, byte for byte.

#include <QByteArray>

namespace ledlink {

inline constexpr char BEGIN_COMMAND[] = "#BEGIN\n";
inline constexpr char ALL_OFF_COMMAND[] = "#L00 00 00 00 FF\n";
inline constexpr char END_COMMAND[] = "#END\n";

// "#L" address, red, green, blue and count, each in lower-case hex with at least two digits,
// separated by one blank, ending in a line feed: address 0 to 255, channels 0 to 255, count 1
// to 256 (256 is written 100). Example: led_command(5, 255, 136, 0, 1) == "#L05 ff 88 00 01\n".
QByteArray led_command(int address, int red, int green, int blue, int count);

}  // namespace ledlink
