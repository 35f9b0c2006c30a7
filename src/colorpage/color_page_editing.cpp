// The color check page's handlers of color editing: the fields, the color area and the bar,
// the history, the palette, the color temperature and the correction. Each rewrites what its
// source does not hold through show_color(), which ends in the output step.

#include <QApplication>
#include <QScopeGuard>

#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/color_math.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "colorpage/stored_values.h"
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

void ColorCheckPage::show_color(Rgb rgb, Hsv hsv, const QString& hex, unsigned where) {
    if (where & RgbFields)
        fields_->set_rgb(rgb);
    if (where & HsvFields)
        fields_->set_hsv(hsv);
    fields_->set_hex_text(hex);
    if (where & Area)
        area_->set_hsv(hsv);
    if (where & Bar)
        bar_->set(hsv.h, hsv.s, hsv.v);
    _update_preview();
}

void ColorCheckPage::_update_color_hsv(Spinbox* source) {
    if (unchanged(source))
        return;
    fields_->show_hsv_in_force();
    const Hsv hsv = fields_->hsv();
    const Rgb rgb = picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v);
    show_color(rgb, hsv, hex_of(rgb), RgbFields | Area | Bar);
}

void ColorCheckPage::_update_color_rgb(Spinbox* source) {
    if (unchanged(source))
        return;
    const Rgb rgb = fields_->rgb();
    const Hsv hsv = picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b);
    show_color(rgb, hsv, hex_of(rgb), HsvFields | Area | Bar);
}

void ColorCheckPage::_update_color_hexa() {
    const QString text = fields_->hex_text().toUpper();
    fields_->set_hex_text(text);
    if (picker::is_hex_color(text)) {
        const auto v = picker::hexa_to_rgb(text);
        const Rgb rgb{v[0], v[1], v[2]};
        show_color(rgb, picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b), text,
                   RgbFields | HsvFields | Area | Bar);
        return;
    }
    // No hex color: the fields are rebuilt from the RGB fields, and the output step runs once
    // more. The second output step is intended: it sends the same command again.
    _update_color_rgb();
    _update_preview();
}

void ColorCheckPage::_change_sel_color() {
    const picker::Pick pick = area_->get();
    show_color(pick.rgb, pick.hsv, pick.hex.toUpper(), RgbFields | HsvFields);
}

void ColorCheckPage::_change_color() {
    area_->set_hue(bar_->get());
    const picker::Pick pick = area_->get();
    show_color(pick.rgb, pick.hsv, pick.hex.toUpper(), RgbFields | HsvFields);
}

void ColorCheckPage::_reset_preview() {
    preview_frame_->setFocus(Qt::MouseFocusReason);
    // From the groove it starts with to a sunken relief of the same width, and so it stays.
    preview_frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    preview_frame_->setLineWidth(2);
    show_color(_old_color, picker::rgb_to_hsv(_old_color.r, _old_color.g, _old_color.b),
               hex_of(_old_color).toUpper(), RgbFields | HsvFields | Area | Bar);
}

void ColorCheckPage::_unfocus() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused == this)
        return;
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name.contains(QLatin1String("spinbox")) || name.contains(QLatin1String("entry")))
            return;
    }
    setFocus(Qt::MouseFocusReason);
}

void ColorCheckPage::_update_led_num(Spinbox* source) {
    if (!unchanged(source))
        _update_preview();
}

void ColorCheckPage::_update_led_count(Spinbox* source) {
    if (!unchanged(source))
        _update_preview();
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
    show_color(*rgb, picker::rgb_to_hsv(rgb->r, rgb->g, rgb->b), hex_of(*rgb).toUpper(),
               RgbFields | HsvFields | Area | Bar);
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
    show_color(rgb, picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b), hex_of(rgb).toUpper(),
               RgbFields | HsvFields | Area | Bar);
}

void ColorCheckPage::_update_ct(Spinbox* source) {
    if (unchanged(source))
        return;
    fields_->show_kelvin_in_force();
    const Rgb rgb = panel_->correction().apply(_convert_K_to_RGB(fields_->kelvin()));
    show_color(rgb, picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b), hex_of(rgb),
               RgbFields | HsvFields | Area | Bar);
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
    _update_preview();
    area_->set_colorcorrection(panel_->correction());
}

}  // namespace colorpage
