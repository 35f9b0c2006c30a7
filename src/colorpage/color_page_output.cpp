// The color check page's output step and its link: what is sent, connecting, and what the
// page shows when the link is lost.

#include <QColor>

#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/color_math.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "common/text.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "pages/controller.h"

namespace colorpage {

using common::_;
using picker::Rgb;

void ColorCheckPage::show_not_connected() {
    // Capital V, where the panel starts with "Nicht verbunden": intended, both stay as they are.
    panel_->show_not_connected(_(QStringLiteral("Nicht Verbunden")));
}

template <typename Fn>
void ColorCheckPage::on_link(Fn&& fn) {
    try {
        fn();
    } catch (const ledlink::LinkError&) {
        show_not_connected();
        throw;
    }
}

void ColorCheckPage::_update_preview() {
    // A half-typed hex text holds the step: nothing is shown or sent until it is a color.
    const QString hex_text = fields_->hex_text();
    if (!QColor(hex_text).isValid())
        throw ColorError("unknown color name \"" + hex_text.toStdString() + "\"");
    const Rgb rgb = color_.rgb;
    color_preview_->set_color(QColor(rgb.r, rgb.g, rgb.b));
    // The LED fields show what the command carries.
    panel_->show_leds_in_force();

    const int count = panel_->led_count();
    const int address = panel_->led_address();
    const QByteArray command = ledlink::led_command(address, rgb.r, rgb.g, rgb.b, count);

    panel_->show_values(ledcorvalue().toUpper());
    history_.record(rgb);

    const ledlink::LedRange chosen{address, count};
    ledlink::SerialLink& link = controller_->link();
    if (link.held()) {
        on_link([&] {
            switch_off_left_out(chosen);
            link.write_command(command);
        });
    }
    lit_ = chosen;
}

QString ColorCheckPage::ledcorvalue() const {
    return values_text(color_.rgb.r, color_.rgb.g, color_.rgb.b);
}

void ColorCheckPage::switch_off_left_out(const ledlink::LedRange& chosen) {
    if (!panel_->finder_on() || chosen == lit_)
        return;
    for (const ledlink::LedRange& dark : ledlink::left_out(lit_, chosen))
        controller_->link().write_command(ledlink::led_command(dark.address, 0, 0, 0, dark.count));
}

void ColorCheckPage::connect() {
    const bool held_before = controller_->link().held();
    if (controller_->connect()) {
        panel_->set_status(_(QStringLiteral("Verbunden")), QColor(QStringLiteral("green")));
    } else if (held_before) {
        // The attempt has closed the link held before it: the label must not claim one.
        show_not_connected();
    }
    panel_->show_values(message_text(controller_->link().ARDUINO_message()));
}

void ColorCheckPage::disconnect() {
    controller_->disconnect();
    show_not_connected();
}

void ColorCheckPage::led_off() {
    if (!closing_)
        all_off();
}

void ColorCheckPage::all_off() {
    ledlink::SerialLink& link = controller_->link();
    bool answered = true;
    if (link.held())
        on_link([&] { answered = link.all_off_exchange(); });
    if (!answered)
        panel_->show_values(_(QStringLiteral("ARDUINO antwortet nicht auf \"Alle LED aus\"")));
}

}  // namespace colorpage
