/*
 * Builds the column of value fields and carries values between them and the page. A user's edit
 * leaves through report() as a signal for its group; the page then reads the group with a getter
 * and writes the others with the setters. Getters and setters both go through each spin box's
 * variable, not its text. No field is connected to another here, so the receiver of a signal has
 * to bring the other groups into step.
 */
#include "colorpage/color_fields.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "colorpage/page_widgets.h"
#include "colorpage/step_keys.h"
#include "common/defaults.h"
#include "pages/page_layout.h"
#include "picker/limit_var.h"
#include "picker/spinbox.h"

namespace colorpage {

using pages::chars_wide;
using pages::grid_of;
using pages::pad;
using pages::place;
using pages::ridge;

using picker::Spinbox;

ColorFields::ColorFields(QWidget* parent) : QWidget(parent) {
    QFrame* hsv_frame = ridge();
    QGridLayout* hsv_grid = framed_grid(hsv_frame);
    // The HSV spin boxes sit at the left of their column, the others at the right.
    const auto hsv_row = [hsv_grid](int row, const QString& caption, int upper) {
        return add_spin_row(hsv_grid, row, 0, {caption, 0, upper, 1, Qt::AlignLeft});
    };
    s_h_ = hsv_row(0, with_keys("Farbton ", HUE_KEYS), 360);
    s_s_ = hsv_row(1, with_keys("Sättigung ", SATURATION_KEYS), 100);
    s_v_ = hsv_row(2, with_keys("Helligkeit ", VALUE_KEYS), 100);

    QFrame* rgb_frame = ridge();
    QGridLayout* rgb_grid = framed_grid(rgb_frame);
    s_red_ = add_spin_row(rgb_grid, 0, 0, {with_keys("Rot (LED 1)", RED_KEYS), 0, 255});
    s_green_ = add_spin_row(rgb_grid, 1, 0, {with_keys("Grün (LED2) ", GREEN_KEYS), 0, 255});
    s_blue_ = add_spin_row(rgb_grid, 2, 0, {with_keys("Blau (LED3) ", BLUE_KEYS), 0, 255});

    auto* hex_row = new QWidget;
    QGridLayout* hex_grid = grid_of(hex_row);
    // The entry takes the extra width when the column is wider than the row needs; the label keeps
    // its own.
    hex_grid->setColumnStretch(1, 1);
    auto* hex_label = new QLabel(QStringLiteral("HTML"));
    hexa_ = new HexEntry;
    // The page's _unfocus() looks for this name on the focused widget and its ancestors and then
    // leaves the focus alone. Without it, that handler would take the focus out of the hex field.
    hexa_->setObjectName(QLatin1String(common::ENTRY_NAME));
    hexa_->setAlignment(Qt::AlignCenter);
    hexa_->setMinimumWidth(chars_wide(hexa_, 10) + 8);
    hexa_->setAccessibleName(QStringLiteral("HTML"));
    hex_label->setBuddy(hexa_);
    place(hex_grid, hex_label, 0, 0, pad(4, 4, 1));
    place(hex_grid, hexa_, 0, 1, pad(6, 4, 1));

    QFrame* ct_frame = ridge();
    QGridLayout* ct_grid = framed_grid(ct_frame);
    s_ct_ =
        add_spin_row(ct_grid, 0, 0,
                     {with_keys("Farbtemperature (K) ", KELVIN_KEYS), KELVIN_MIN, KELVIN_MAX, 25});
    // Comes after the spin box is made, because set_kelvin() reads the limits from its variable.
    set_kelvin(KELVIN_MIN);

    // Stacked from top to bottom, each stretched to the column's width.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each part with the space above and below it. HSV's 4 below and RGB's 4 above make a gap of
    // 8; the hex row adds none, as its label and entry bring their own padding.
    const std::tuple<QWidget*, int, int> parts[] = {
        {hsv_frame, 0, 4}, {rgb_frame, 4, 4}, {hex_row, 0, 0}, {ct_frame, 4, 4}};
    for (const auto& [part, top, bottom] : parts) {
        auto* cell = new QVBoxLayout;
        cell->setContentsMargins(0, top, 0, bottom);
        cell->addWidget(part);
        // Adding the cell also makes this widget the parent of the part in it, so the parts are
        // deleted along with it.
        column->addLayout(cell);
    }

    for (Spinbox* s : {s_h_, s_s_, s_v_})
        report(s, &ColorFields::hsv_edited);
    for (Spinbox* s : {s_red_, s_green_, s_blue_})
        report(s, &ColorFields::rgb_edited);
    report(s_ct_, &ColorFields::kelvin_edited);
    connect(hexa_, &HexEntry::return_pressed, this, &ColorFields::hex_entered);
    // This signal names no source, so the page handles each loss of focus, even when the text has
    // not changed.
    connect(hexa_, &HexEntry::focus_lost, this, &ColorFields::hex_entered);
}

// The source decides whether the page's changed test applies: null for a step, which always acts,
// and the spin box itself for Return or loss of focus, so that its text can be compared with the
// one before the edit. The member pointer selects the group's signal.
void ColorFields::report(Spinbox* spin, void (ColorFields::*edited)(Spinbox*)) {
    connect(spin, &Spinbox::stepped, this, [this, edited] { emit(this->*edited)(nullptr); });
    connect(spin, &Spinbox::return_pressed, this,
            [this, spin, edited] { emit(this->*edited)(spin); });
    connect(spin, &Spinbox::focus_lost, this, [this, spin, edited] { emit(this->*edited)(spin); });
}

picker::Rgb ColorFields::rgb() const {
    return {s_red_->variable()->get(), s_green_->variable()->get(), s_blue_->variable()->get()};
}

picker::Hsv ColorFields::hsv() const {
    return {s_h_->variable()->get(), s_s_->variable()->get(), s_v_->variable()->get()};
}

int ColorFields::kelvin() const {
    return s_ct_->variable()->get();
}

// Passes the channels on as they are, without the clamp that set_kelvin() makes.
void ColorFields::set_rgb(picker::Rgb rgb) {
    s_red_->variable()->set(rgb.r);
    s_green_->variable()->set(rgb.g);
    s_blue_->variable()->set(rgb.b);
}

void ColorFields::set_hsv(picker::Hsv hsv) {
    s_h_->variable()->set(hsv.h);
    s_s_->variable()->set(hsv.s);
    s_v_->variable()->set(hsv.v);
}

void ColorFields::set_kelvin(int kelvin) {
    picker::LimitVar* ct = s_ct_->variable();
    // A palette entry can name a temperature beyond the field's range: 25000 is set as 20000, 500
    // as 1000.
    ct->set(std::clamp(kelvin, ct->lower(), ct->upper()));
}

// The page calls this in place of set_rgb() when the edit came from these fields.
void ColorFields::show_rgb_in_force() {
    for (Spinbox* s : {s_red_, s_green_, s_blue_})
        s->variable()->show_value_in_force();
}

void ColorFields::show_hsv_in_force() {
    for (Spinbox* s : {s_h_, s_s_, s_v_})
        s->variable()->show_value_in_force();
}

void ColorFields::show_kelvin_in_force() {
    s_ct_->variable()->show_value_in_force();
}

// The raw text, perhaps half typed; the page checks it before using it as a color.
QString ColorFields::hex_text() const {
    return hexa_->text();
}

void ColorFields::set_hex_text(const QString& text) {
    hexa_->setText(text);
}

QList<QWidget*> ColorFields::tab_chain() const {
    return {s_h_, s_s_, s_v_, s_red_, s_green_, s_blue_, hexa_, s_ct_};
}

}  // namespace colorpage
