// The color check page's handlers of color editing: the fields, the color area and the bar,
// the history, the palette, the color temperature and the correction. Each works out the new
// color and hands it to show_color(), which brings every view to it and ends in the output step.

#include <QApplication>
#include <QScopeGuard>

#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/color_math.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "colorpage/stored_values.h"
#include "common/ancestor.h"
#include "common/defaults.h"
#include "common/diag.h"
#include "pages/controller.h"
#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"

namespace colorpage {

using picker::Hsv;
using picker::Rgb;
using picker::Spinbox;

namespace {

// The changed test of the spin box handlers: a Return or loss of focus acts only when the
// text differs from the one before the edit; arrows and keys (no source) always act.
bool unchanged(const Spinbox* source) {
    return source && source->old_value() == source->get();
}

QString hex_of(Rgb rgb) {
    return picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Color editing

ColorCheckPage::Color ColorCheckPage::color_of(Rgb rgb) {
    return {rgb, picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b)};
}

void ColorCheckPage::show_color(const Color& color, Source source, HexCase hex_case) {
    color_ = color;
    // The source shows the color already; a typed text there shows the value in force.
    if (source == Source::RgbFields)
        fields_->show_rgb_in_force();
    else
        fields_->set_rgb(color.rgb);
    if (source == Source::HsvFields)
        fields_->show_hsv_in_force();
    else
        fields_->set_hsv(color.hsv);
    const QString hex = hex_of(color.rgb);
    fields_->set_hex_text(hex_case == HexCase::Upper ? hex.toUpper() : hex);
    if (source == Source::Area)
        show_bar_at_selection();
    else
        show_in_area_and_bar(color);
    _update_preview();
}

void ColorCheckPage::show_in_area_and_bar(const Color& color) {
    area_->set_color(color.rgb, color.hsv);
    show_bar_at_selection();
}

void ColorCheckPage::show_bar_at_selection() {
    // The bar shows the area's own part of the selection (its hue or brightness), so that a
    // release where the bar's cursor stands leaves the area where it is.
    const Hsv selection = area_->selection();
    bar_->set(selection.h, selection.s, selection.v);
}

void ColorCheckPage::send_rgb_fields() {
    if (fields_->rgb() != color_.rgb)
        _update_color_rgb();
    else
        _update_preview();
}

void ColorCheckPage::_update_color_hsv(Spinbox* source) {
    if (unchanged(source))
        return;
    const Hsv hsv = fields_->hsv();
    show_color({picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v), hsv}, Source::HsvFields, HexCase::AsKit);
}

void ColorCheckPage::_update_color_rgb(Spinbox* source) {
    if (unchanged(source))
        return;
    show_color(color_of(fields_->rgb()), Source::RgbFields, HexCase::AsKit);
}

void ColorCheckPage::_update_color_hexa() {
    const QString text = fields_->hex_text().toUpper();
    fields_->set_hex_text(text);
    if (picker::is_hex_color(text)) {
        const auto v = picker::hexa_to_rgb(text);
        show_color(color_of({v[0], v[1], v[2]}), Source::Elsewhere, HexCase::Upper);
        return;
    }
    // No hex color: the fields are rebuilt from the RGB fields, and the output step runs once
    // more. The second output step is intended: it sends the same command again.
    _update_color_rgb();
    _update_preview();
}

void ColorCheckPage::_change_sel_color() {
    const picker::Pick pick = area_->get();
    show_color({pick.rgb, pick.hsv}, Source::Area, HexCase::Upper);
}

void ColorCheckPage::_change_color() {
    area_->set_hue(bar_->get());
    const picker::Pick pick = area_->get();
    show_color({pick.rgb, pick.hsv}, Source::Area, HexCase::Upper);
}

void ColorCheckPage::_reset_preview() {
    // The swatch takes the keyboard focus in its frame's stead, so that the keys that used it
    // work on and Tab goes on from there.
    old_preview_->setFocus(Qt::MouseFocusReason);
    // From the groove it starts with to a sunken relief of the same width, and so it stays.
    preview_frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    preview_frame_->setLineWidth(2);
    show_color(color_of(_old_color), Source::Elsewhere, HexCase::Upper);
}

void ColorCheckPage::_unfocus() {
    QWidget* focused = QApplication::focusWidget();
    // The bar and the area take the focus with the click itself, for the arrow keys after it;
    // what had it before has lost it already (a palette cell is raised again).
    if (!focused || focused == this || focused == area_ || focused == bar_)
        return;
    if (common::ancestor_of<QWidget>(focused, [](const QWidget* w) {
            const QString name = w->objectName();
            return name.contains(QLatin1String(common::SPINBOX_NAME)) ||
                   name.contains(QLatin1String(common::ENTRY_NAME));
        }))
        return;
    setFocus(Qt::MouseFocusReason);
}

void ColorCheckPage::_update_led_num(Spinbox* source) {
    if (!unchanged(source))
        send_rgb_fields();
}

void ColorCheckPage::_update_led_count(Spinbox* source) {
    if (!unchanged(source))
        send_rgb_fields();
}

void ColorCheckPage::_select_all_spinbox(Spinbox* spinbox) {
    spinbox->select_all_text();
}

void ColorCheckPage::_select_all_entry(QWidget* widget) {
    if (auto* spin = qobject_cast<Spinbox*>(widget))
        spin->select_all_text();
    else if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->selectAll();
}

// ---------------------------------------------------------------------------------------------
// The color history and the clipboard

void ColorCheckPage::show_recalled(const std::optional<Rgb>& rgb) {
    if (!rgb)
        return;
    show_color(color_of(*rgb), Source::Elsewhere, HexCase::Upper);
}

void ColorCheckPage::undo_color() {
    show_recalled(history_.back());
}

void ColorCheckPage::redo_color() {
    show_recalled(history_.forward());
}

void ColorCheckPage::flip_color() {
    show_recalled(history_.flip());
}

// ---------------------------------------------------------------------------------------------
// Color temperature, palette and correction

void ColorCheckPage::_palette_cmd(PaletteCell* cell) {
    cell->setFocus(Qt::MouseFocusReason);
    cell->setFrameShadow(QFrame::Sunken);
    if (!cell->kelvin())
        return;  // an entry without a kelvin number has no color to send

    fields_->set_kelvin(*cell->kelvin());
    const Rgb rgb = panel_->correction().apply(picker::rgb_of(QColor(cell->hex())));
    show_color(color_of(rgb), Source::Elsewhere, HexCase::Upper);
}

void ColorCheckPage::_update_ct(Spinbox* source) {
    if (unchanged(source))
        return;
    fields_->show_kelvin_in_force();
    const Rgb rgb = panel_->correction().apply(_convert_K_to_RGB(fields_->kelvin()));
    show_color(color_of(rgb), Source::Elsewhere, HexCase::AsKit);
}

void ColorCheckPage::cb() {
    // The line "update checkbutton" before the output step's own lines: intended.
    common::diag_line(std::string_view("update checkbutton"));
    _update_cor_rgb();
}

void ColorCheckPage::_update_cor_rgb(Spinbox* source) {
    if (unchanged(source))
        return;
    store_correction_texts(panel_->correction_texts(), controller_->config());
    send_rgb_fields();
    show_correction();
}

void ColorCheckPage::show_correction() {
    // The area shows its colors through the correction in force; the page's color stays.
    area_->set_colorcorrection(panel_->correction());
    show_in_area_and_bar(color_);
}

}  // namespace colorpage
