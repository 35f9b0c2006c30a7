// The color check page's output step and its link: what is sent, connecting, and what the
// page shows when the link is lost.

#include <QColor>

#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/color_math.h"
#include "colorpage/controller_panel.h"
#include "colorpage/led_output.h"
#include "colorpage/page_widgets.h"
#include "colorpage/reconnect_watch.h"
#include "common/defaults.h"
#include "common/text.h"
#include "link/failure_text.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "pages/controller.h"
#include "pages/window_actions.h"
#include "settings/readers.h"

namespace colorpage {

using common::_;
using picker::Rgb;

void ColorCheckPage::_update_preview() {
    // A half-typed hex text holds the step: nothing is shown or sent until it is a color.
    const QString hex_text = fields_->hex_text();
    if (!QColor(hex_text).isValid())
        throw ColorError("unknown color name \"" + hex_text.toStdString() + "\"");
    const Rgb rgb = color_.rgb;
    color_preview_->set_color(QColor(rgb.r, rgb.g, rgb.b));
    panel_->show_values(ledcorvalue().toUpper());
    history_.record(rgb);
    output_->send(rgb);
}

QString ColorCheckPage::ledcorvalue() const {
    return values_text(color_.rgb.r, color_.rgb.g, color_.rgb.b);
}

void ColorCheckPage::connect() {
    reconnect_->stop();
    const bool held_before = controller_->link().held();
    if (controller_->connect()) {
        output_->show_connected();
        remember_connected_port(settings::port_name(controller_->config()));
    } else if (held_before) {
        // The attempt has closed the link held before it: the label must not claim one.
        output_->show_not_connected();
    }
    panel_->show_values(message_text(controller_->link().ARDUINO_message()));
}

void ColorCheckPage::disconnect() {
    // The user's "Trennen" and the configuration program's request: the port is left alone
    // until the next "Verbinden".
    controller_->disconnect();
    reconnect_->stop();
    output_->show_not_connected();
}

void ColorCheckPage::remember_connected_port(const QString& name) {
    connected_port_ = name;
    connected_identity_ = ledlink::identity_of(name, controller_->list_ports());
}

void ColorCheckPage::wait_for_the_board() {
    if (connected_port_.isEmpty()) {
        output_->show_not_connected();
        return;
    }
    reconnect_->start(connected_port_, connected_identity_);
    output_->show_waiting();
}

void ColorCheckPage::reconnect(const QString& name) {
    ledlink::SerialLink& link = controller_->link();
    std::optional<ledlink::ConnectFailure> failure;
    const bool connected = pages::connect_quietly(
        link, controller_->config(), name, [&](const ledlink::ConnectFailure& f) { failure = f; });
    if (connected) {
        reconnect_->stop();
        connected_port_ = name;
        output_->show_connected();
        // The LEDs show again what the page shows.
        send_rgb_fields();
        const QString again = _(QStringLiteral("Wieder verbunden: "));
        panel_->show_values(
            again +
            message_text(link.ARDUINO_message()).left(common::MESSAGE_WIDTH - again.size()));
        return;
    }
    if (failure && failure->text == ledlink::NOT_ANSWERING) {
        // A port that opens to a board that does not answer: as after a failed "Verbinden".
        reconnect_->stop();
        output_->show_not_connected();
        panel_->show_values(message_text(link.ARDUINO_message()));
        return;
    }
    // There, but busy or refused, or gone again: a later look tries again.
    reconnect_->retry_later();
}

void ColorCheckPage::led_off() {
    if (!closing_)
        all_off();
}

void ColorCheckPage::all_off() {
    ledlink::SerialLink& link = controller_->link();
    bool answered = true;
    if (link.held())
        answered = link.all_off_exchange();
    if (!answered)
        panel_->show_values(_(QStringLiteral("ARDUINO antwortet nicht auf \"Alle LED aus\"")));
}

}  // namespace colorpage
