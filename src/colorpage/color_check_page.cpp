#include "colorpage/color_check_page.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "colorpage/color_fields.h"
#include "colorpage/color_math.h"
#include "colorpage/controller_panel.h"
#include "colorpage/disconnect_watch.h"
#include "colorpage/failure_box.h"
#include "colorpage/key_bindings.h"
#include "colorpage/page_layout.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "common/diag.h"
#include "common/guard.h"
#include "common/text.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "picker/color_area.h"
#include "picker/frame_pacer.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"
#include "settings/config_file.h"
#include "settings/json_values.h"
#include "settings/param_file.h"

namespace colorpage {

using common::_;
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

// A color as the configuration program takes it: "#RRGGBB", or "R,G,B" in decimal.
QString color_text(Rgb rgb, ColorCheckPage::CopyForm form) {
    if (form == ColorCheckPage::CopyForm::Hex)
        return hex_of(rgb).toUpper();
    return QStringLiteral("%1,%2,%3").arg(rgb.r).arg(rgb.g).arg(rgb.b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

template <typename Fn>
auto ColorCheckPage::handler(Fn fn) {
    return common::guarded([this, fn = std::move(fn)](auto&&... args) mutable {
        if (closing_)
            return;
        if constexpr (std::is_invocable_v<Fn&, decltype(args)...>) {
            fn(std::forward<decltype(args)>(args)...);
        } else if constexpr (std::is_invocable_v<Fn&>) {
            fn();
        }
    });
}

template <typename Sender, typename Signal, typename Fn>
void ColorCheckPage::on(const Sender* sender, Signal signal, Fn fn) {
    QObject::connect(sender, signal, this, handler(std::move(fn)));
}

ColorCheckPage::ColorCheckPage(QWidget* parent, Controller* controller)
    : QFrame(parent), controller_(controller) {
    const settings::ConfigFile& config = controller_->config();
    const StartColor start = start_color(config.old_color);
    _old_color = start.rgb;
    start_hex_ = start.hex;
    const Hsv start_hsv = picker::rgb_to_hsv(_old_color.r, _old_color.g, _old_color.b);

    QWidget* button_row = build_button_row();
    QWidget* bar_frame = build_color_view();
    QWidget* square_frame = square_->parentWidget();
    QWidget* preview_area = build_preview_area();
    fields_ = new ColorFields(start_hsv, _old_color, start_hex_.toUpper());
    panel_ = new ControllerPanel(config);

    // The page grid: rows 0 to 5, row 2 empty, nothing grows.
    QGridLayout* grid = grid_of(this);
    place(grid, bar_frame, 0, 0, pad(10, 10, 4), Qt::AlignTop);
    place(grid, square_frame, 1, 0, pad(10, 9, 0), Qt::AlignTop);
    place(grid, fields_, 0, 1, QMargins(4, 10, 10, 4), Qt::AlignCenter, 2, 1);
    place(grid, preview_area, 3, 0, pad(10, 4, 10), {}, 1, 2);
    place(grid, panel_, 4, 0, pad(10, 0, 10), Qt::AlignCenter, 1, 2);
    place(grid, button_row, 5, 0, pad(10, 0, 10), Qt::AlignCenter, 1, 2);

    make_bindings();
    _update_color_hsv();

    watch_ = new DisconnectWatch(this);
    on(watch_, &DisconnectWatch::requested, [this] { serve_disconnect_request(); });
    onCheckDisconnectFile();
}

ColorCheckPage::~ColorCheckPage() {
    // The widgets go while the page still exists: a focused field reports its loss of focus
    // as it goes, and that report must find a closing page.
    closing_ = true;
    keys_.reset();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

bool ColorCheckPage::eventFilter(QObject*, QEvent* event) {
    // Watches the main window. Its close control, or the exit's own close: no handler acts any
    // more, also not the loss of focus of the field that had the focus while the window goes.
    if (event->type() == QEvent::Close) {
        closing_ = true;
        watch_->stop();
    }
    return false;
}

QWidget* ColorCheckPage::build_button_row() {
    auto* row = new QWidget;
    QGridLayout* grid = grid_of(row);
    auto* settings_button = new QPushButton(_(QStringLiteral("Einstellungen vornehmen")));
    auto* exit_button = new QPushButton(_(QStringLiteral("Programm Beenden")));
    auto* help_button = new QPushButton(_(QStringLiteral("Hilfe")));
    set_width_chars(settings_button, 25);
    set_width_chars(exit_button, 25);
    place(grid, settings_button, 0, 0, pad(10, 10, 4), Qt::AlignTop);
    place(grid, exit_button, 0, 1, pad(10, 10, 4), Qt::AlignTop);
    place(grid, help_button, 0, 2, pad(10, 10, 4), Qt::AlignTop);
    on(settings_button, &QPushButton::clicked,
       [this] { controller_->show_frame(PageKind::ConfigurationPage); });
    on(exit_button, &QPushButton::clicked, [this] { cancel(); });
    on(help_button, &QPushButton::clicked, [this] { controller_->show_frame(PageKind::HelpPage); });
    return row;
}

QWidget* ColorCheckPage::build_color_view() {
    const Hsv start = picker::rgb_to_hsv(_old_color.r, _old_color.g, _old_color.b);
    QFrame* bar_frame = groove();
    QFrame* square_frame = groove();
    // The hue bar and square for the number 0 only; any other value is the wheel.
    if (settings::json_number(controller_->config().colorview) == 0.0) {
        const int h = picker::col2hue(_old_color.r, _old_color.g, _old_color.b);
        bar_ = new picker::GradientBar(bar_frame, h, 200);
        square_ = new picker::ColorSquare(square_frame, h, 200, 200, start);
    } else {
        bar_ = new picker::LightGradientBar(bar_frame, start.h, start.v, 200);
        square_ = new picker::ColorWheel(square_frame, 200, 200, start);
    }
    for (auto [frame, widget] :
         {std::pair<QFrame*, QWidget*>{bar_frame, bar_}, {square_frame, square_}}) {
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(widget);
    }
    return bar_frame;
}

QWidget* ColorCheckPage::build_preview_area() {
    auto* area = new QWidget;
    QGridLayout* grid = grid_of(area);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    preview_frame_ = groove();
    QGridLayout* preview_grid = grid_of(preview_frame_);
    preview_grid->setContentsMargins(2, 2, 2, 2);
    preview_grid->setSpacing(2);
    const QColor swatch(start_hex_.left(7));
    old_preview_ = new Swatch;
    color_preview_ = new Swatch;
    for (Swatch* s : {old_preview_, color_preview_}) {
        s->setFixedSize(chars_wide(s, 5) + 4, s->fontMetrics().lineSpacing() * 2 + 4);
        s->set_color(swatch.isValid() ? swatch : QColor(Qt::white));
    }
    old_preview_->setToolTip(QStringLiteral("Startfarbe"));
    preview_grid->addWidget(old_preview_, 0, 0);
    preview_grid->addWidget(color_preview_, 0, 1);
    place(grid, preview_frame_, 0, 0, pad(0, 2), Qt::AlignTop | Qt::AlignLeft);
    on(old_preview_, &ClickLabel::pressed, [this] { _reset_preview(); });

    palette_ = new PaletteWell(controller_->config().palette);
    grid->addWidget(palette_, 0, 1, 2, 1, Qt::AlignTop | Qt::AlignRight);
    on(palette_, &PaletteWell::picked, [this](PaletteCell* cell) { _palette_cmd(cell); });
    return area;
}

void ColorCheckPage::make_bindings() {
    on(fields_, &ColorFields::hsv_edited, [this](Spinbox* source) { _update_color_hsv(source); });
    on(fields_, &ColorFields::rgb_edited, [this](Spinbox* source) { _update_color_rgb(source); });
    on(fields_, &ColorFields::kelvin_edited, [this](Spinbox* source) { _update_ct(source); });
    on(fields_, &ColorFields::hex_entered, [this] { _update_color_hexa(); });

    on(panel_, &ControllerPanel::connect_clicked, [this] { connect(); });
    on(panel_, &ControllerPanel::disconnect_clicked, [this] { disconnect(); });
    on(panel_, &ControllerPanel::all_off_clicked, [this] { led_off(); });
    on(panel_, &ControllerPanel::led_address_stepped, [this] { _update_led_num(); });
    on(panel_, &ControllerPanel::led_count_stepped, [this] { _update_led_count(); });
    on(panel_, &ControllerPanel::correction_stepped, [this] { _update_cor_rgb(); });
    on(panel_, &ControllerPanel::correction_toggled, [this] { cb(); });
    on(panel_, &ControllerPanel::values_menu_requested,
       [this](const QPoint& global) { show_values_menu(global); });
    // A link lost outside a handler (a deferred LED command that failed, a board unplugged
    // while idle) shows at once.
    on(&controller_->link(), &ledlink::SerialLink::lost, [this] { show_not_connected(); });

    // The area and the bar move their own marker before they report. A drag of the cross
    // is one step of the color history.
    on(square_, &picker::ColorArea::pressed, [this] {
        history_.begin_group();
        _unfocus();
    });
    on(square_, &picker::ColorArea::dragged, [this] { _change_sel_color(); });
    on(square_, &picker::ColorArea::released, [this] {
        const auto ended = qScopeGuard([this] { history_.end_group(); });
        _change_sel_color();
    });
    on(bar_, &picker::ColorBar::pressed, [this] { _unfocus(); });
    on(bar_, &picker::ColorBar::released, [this] { _change_color(); });

    QWidget* window = controller_->main_window() ? controller_->main_window() : this->window();
    KeyBindings::Actions keys;
    keys.steps = {
        {u'F', fields_->s_h(), true},       {u'f', fields_->s_h(), false},
        {u'S', fields_->s_s(), true},       {u's', fields_->s_s(), false},
        {u'H', fields_->s_v(), true},       {u'h', fields_->s_v(), false},
        {u'R', fields_->s_red(), true},     {u'r', fields_->s_red(), false},
        {u'G', fields_->s_green(), true},   {u'g', fields_->s_green(), false},
        {u'B', fields_->s_blue(), true},    {u'b', fields_->s_blue(), false},
        {u'+', panel_->s_led(), true},      {u'-', panel_->s_led(), false},
        {u'A', panel_->s_ledcount(), true}, {u'a', panel_->s_ledcount(), false},
        {u'T', fields_->s_ct(), true},      {u't', fields_->s_ct(), false},
    };
    keys.escape = [this] { cancel(); };
    keys.all_off = [this] { led_off(); };
    keys.undo = handler([this] { undo_color(); });
    keys.redo = handler([this] { redo_color(); });
    keys.flip = handler([this] { flip_color(); });
    keys.copy = handler([this] { copy_color(CopyForm::Hex); });
    keys.select_all_spinbox = &ColorCheckPage::_select_all_spinbox;
    keys.select_all_entry = &ColorCheckPage::_select_all_entry;
    keys_ = std::make_unique<KeyBindings>(window, fields_->hexa(), std::move(keys));
    window->installEventFilter(this);
    // A drag changes the color a thousand times a second; the window shows it once a frame.
    picker::FramePacer::pace(window->window());
}

// ---------------------------------------------------------------------------------------------
// Output and the controller panel

void ColorCheckPage::show_not_connected() {
    // Capital V, where the panel starts with "Nicht verbunden": intended, both stay as they are.
    panel_->set_status(_(QStringLiteral("Nicht Verbunden")), QColor(QStringLiteral("lightgray")));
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
    const QString hex_text = fields_->hex_text();
    const QColor swatch(hex_text);
    if (!swatch.isValid())
        throw ColorError("unknown color name \"" + hex_text.toStdString() + "\"");
    color_preview_->set_color(swatch);
    // The fields the command is made of show what it carries.
    fields_->show_rgb_in_force();
    panel_->show_leds_in_force();

    const int count = panel_->led_count();
    const Rgb rgb = fields_->rgb();
    const int address = panel_->led_address();
    const QByteArray command = ledlink::led_command(address, rgb.r, rgb.g, rgb.b, count);

    shown_rgb_ = rgb;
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

int ColorCheckPage::s_ledcorvar() const {
    return panel_->correction_on() ? 1 : 0;
}

QString ColorCheckPage::ledcorvalue() const {
    return values_text(shown_rgb_.r, shown_rgb_.g, shown_rgb_.b);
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
    panel_->show_values(controller_->link().ARDUINO_message().left(40));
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
    if (link.held())
        on_link([&] { link.all_off_exchange(); });
}

void ColorCheckPage::cancel() {
    if (closing_)
        return;
    // From here on no handler acts, so the all-off stays the last command: not while an error
    // box is open, not while the window goes. An exit that fails leaves the page working.
    closing_ = true;
    watch_->stop();
    try {
        all_off();
        store_state();
        saving(this, [this] {
            write_back_params();
            controller_->cancel();
        });
    } catch (...) {
        closing_ = false;
        watch_->arm();
        throw;
    }
}

void ColorCheckPage::store_state() {
    settings::ConfigFile& config = controller_->config();
    config.lastLed = panel_->led_address();
    config.lastLedCount = panel_->led_count();
    config.use_led_correction = s_ledcorvar();
    store_correction_texts();
    config.old_color = hex_to_store().toStdString();
}

QString ColorCheckPage::hex_to_store() const {
    const QString text = fields_->hex_text();
    if (picker::is_hex_color(text))
        return text;
    // Half typed: the edit counts as abandoned, the color last shown and sent is stored.
    return hex_of(shown_rgb_);
}

void ColorCheckPage::write_back_params() {
    settings::ParamFile& params = controller_->params();
    if (!params.fileexists)
        return;
    params.color = hex_to_store().toStdString();
    params.cor_color = hex_of(shown_rgb_).toUpper().toStdString();
    params.Lednum = panel_->led_address();
    params.LedCount = panel_->led_count();
    params.save();
}

// ---------------------------------------------------------------------------------------------
// Color editing

void ColorCheckPage::show_color(Rgb rgb, Hsv hsv, const QString& hex, unsigned where) {
    if (where & RgbFields)
        fields_->set_rgb(rgb);
    if (where & HsvFields)
        fields_->set_hsv(hsv);
    fields_->set_hex_text(hex);
    if (where & Area)
        square_->set_hsv(hsv);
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
    const picker::Pick pick = square_->get();
    show_color(pick.rgb, pick.hsv, pick.hex.toUpper(), RgbFields | HsvFields);
}

void ColorCheckPage::_change_color() {
    square_->set_hue(bar_->get());
    const picker::Pick pick = square_->get();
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

void ColorCheckPage::copy_color(CopyForm form) {
    QGuiApplication::clipboard()->setText(color_text(shown_rgb_, form));
}

void ColorCheckPage::show_values_menu(const QPoint& global) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (CopyForm form : {CopyForm::Hex, CopyForm::Decimal}) {
        const QString text = _(QStringLiteral("%1 kopieren")).arg(color_text(shown_rgb_, form));
        on(menu->addAction(text), &QAction::triggered, [this, form] { copy_color(form); });
    }
    menu->popup(global);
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
    store_correction_texts();
    _update_preview();
    square_->set_colorcorrection(panel_->correction());
}

void ColorCheckPage::store_correction_texts() {
    const std::array<QString, 3> texts = panel_->correction_texts();
    settings::ConfigFile& config = controller_->config();
    config.led_correction_r = texts[0].toStdString();
    config.led_correction_g = texts[1].toStdString();
    config.led_correction_b = texts[2].toStdString();
}

// ---------------------------------------------------------------------------------------------
// The disconnect request of the configuration program

void ColorCheckPage::onCheckDisconnectFile() {
    watch_->check();
}

void ColorCheckPage::serve_disconnect_request() {
    try {
        all_off();
    } catch (const ledlink::LinkError& e) {
        // The link is gone already; the request is served all the same.
        common::error_line(std::string_view(e.what()));
    }
    disconnect();
}

}  // namespace colorpage
