#include "colorpage/led_output.h"

#include <QColor>
#include <QTime>

#include "colorpage/controller_panel.h"
#include "common/text.h"
#include "link/serial_link.h"

namespace colorpage {

using common::_;

LedOutput::LedOutput(ledlink::SerialLink& link, ControllerPanel& panel)
    : link_(link), panel_(panel) {}

void LedOutput::send(picker::Rgb rgb) {
    // The LED fields show what the command carries.
    panel_.show_leds_in_force();
    const ledlink::LedRange chosen{panel_.led_address(), panel_.led_count()};
    if (link_.held()) {
        switch_off_left_out(chosen);
        link_.write_command(
            ledlink::led_command(chosen.address, rgb.r, rgb.g, rgb.b, chosen.count));
    }
    lit_ = chosen;
}

void LedOutput::switch_off_left_out(const ledlink::LedRange& chosen) {
    if (!panel_.finder_on() || chosen == lit_)
        return;
    for (const ledlink::LedRange& dark : ledlink::left_out(lit_, chosen))
        link_.write_command(ledlink::led_command(dark.address, 0, 0, 0, dark.count));
}

void LedOutput::show_connected() {
    panel_.set_status(_(QStringLiteral("Verbunden")), QColor(QStringLiteral("green")));
}

void LedOutput::show_not_connected() {
    // Capital V, where the panel starts with "Nicht verbunden": intended, both stay as they are.
    panel_.show_not_connected(_(QStringLiteral("Nicht Verbunden")));
}

void LedOutput::show_waiting() {
    panel_.set_status(_(QStringLiteral("Warte auf ARDUINO")), QColor(QStringLiteral("gold")));
    // When it went, for a user who comes back to the window; the port may be longer than the
    // line is wide.
    panel_.show_values(_(QStringLiteral("Verbindung verloren um ")) +
                       QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

}  // namespace colorpage
