#pragma once
// The one-key shortcuts that step a field, each pair in one place: the first key steps up, the
// second down. The fields' captions show them in square brackets, and the window-wide key
// bindings act on them.

#include <QString>

namespace colorpage {

struct StepKeys {
    char16_t up, down;
};

inline constexpr StepKeys HUE_KEYS{u'F', u'f'};
inline constexpr StepKeys SATURATION_KEYS{u'S', u's'};
inline constexpr StepKeys VALUE_KEYS{u'H', u'h'};
inline constexpr StepKeys RED_KEYS{u'R', u'r'};
inline constexpr StepKeys GREEN_KEYS{u'G', u'g'};
inline constexpr StepKeys BLUE_KEYS{u'B', u'b'};
inline constexpr StepKeys LED_ADDRESS_KEYS{u'+', u'-'};
inline constexpr StepKeys LED_COUNT_KEYS{u'A', u'a'};
inline constexpr StepKeys KELVIN_KEYS{u'T', u't'};

// A field's caption followed by its keys in square brackets: "Farbton " with the hue's keys
// gives "Farbton [F/f]".
inline QString with_keys(const char* caption, StepKeys keys) {
    return QString::fromUtf8(caption) + u'[' + QChar(keys.up) + u'/' + QChar(keys.down) + u']';
}

}  // namespace colorpage
