#include "colorpage/color_check_page.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <tuple>

#include "colorpage/color_fields.h"
#include "colorpage/color_math.h"
#include "colorpage/controller_panel.h"
#include "colorpage/disconnect_watch.h"
#include "colorpage/key_bindings.h"
#include "colorpage/led_output.h"
#include "colorpage/page_access.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "colorpage/reconnect_watch.h"
#include "colorpage/step_keys.h"
#include "colorpage/stored_values.h"
#include "colorpage/values_menu.h"
#include "common/defaults.h"
#include "common/diag.h"
#include "common/guard.h"
#include "common/text.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "pages/failure_box.h"
#include "pages/page_layout.h"
#include "picker/color_area.h"
#include "picker/frame_pacer.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "settings/readers.h"

namespace colorpage {

using pages::chars_wide;
using pages::Controller;
using pages::grid_of;
using pages::groove;
using pages::pad;
using pages::PageKind;
using pages::place;
using pages::saving;
using pages::set_width_chars;

using common::_;
using picker::Hsv;
using picker::Rgb;
using picker::Spinbox;

// ---------------------------------------------------------------------------------------------
// Construction

template <typename Fn>
auto ColorCheckPage::handler(Fn fn) {
    // The test of closing_ sits inside the wrapped call, so it is made each time the handler runs,
    // not when it is wired. A signal that arrives after the exit began is dropped without touching
    // fn.
    return common::guarded([this, fn = std::move(fn)](auto&&... args) mutable {
        if (!closing_)
            common::call_handler(fn, std::forward<decltype(args)>(args)...);
    });
}

template <typename Sender, typename Signal, typename Fn>
void ColorCheckPage::on(const Sender* sender, Signal signal, Fn fn) {
    // The page is the connection's context object, so Qt ends the connection when the page is
    // destroyed. The explicit QObject:: is needed because the page's own connect() hides the
    // inherited one.
    QObject::connect(sender, signal, this, handler(std::move(fn)));
}

ColorCheckPage::ColorCheckPage(QWidget* parent, Controller* controller)
    : QFrame(parent), controller_(controller) {
    // Before the controls exist: assistive technology may ask about them as they are built.
    install_page_accessibility();
    const settings::ConfigFile& config = controller_->config();
    const settings::StartColor start = settings::start_color(config);
    _old_color = start.rgb;
    start_hex_ = start.hex;

    QWidget* button_row = build_button_row();
    QWidget* bar_frame = build_color_view();
    QWidget* area_frame = area_->parentWidget();
    QWidget* preview_area = build_preview_area();
    fields_ = new ColorFields;
    panel_ = new ControllerPanel(config);
    output_ = std::make_unique<LedOutput>(controller_->link(), *panel_);

    // The page grid: rows 0 to 5, row 2 empty, nothing grows.
    QGridLayout* grid = grid_of(this);
    place(grid, bar_frame, 0, 0, pad(10, 10, 4), Qt::AlignTop);
    place(grid, area_frame, 1, 0, pad(10, 9, 0), Qt::AlignTop);
    place(grid, fields_, 0, 1, QMargins(4, 10, 10, 4), Qt::AlignCenter, 2, 1);
    place(grid, preview_area, 3, 0, pad(10, 4, 10), {}, 1, 2);
    place(grid, panel_, 4, 0, pad(10, 0, 10), Qt::AlignCenter, 1, 2);
    place(grid, button_row, 5, 0, pad(10, 0, 10), Qt::AlignCenter, 1, 2);
    set_tab_order(button_row);

    reconnect_ =
        new ReconnectWatch([this] { return controller_->list_ports(); },
                           [this] { return settings::port_name(controller_->config()); }, this);
    on(reconnect_, &ReconnectWatch::found, [this](const QString& name) { reconnect(name); });
    on(reconnect_, &ReconnectWatch::abandoned, [this] { output_->show_not_connected(); });

    make_bindings();
    // The start values reach the views as every later change does: the stored correction as a
    // toggle brings it, then the start color as a typed hex color, exactly as stored.
    color_ = color_of(_old_color);
    show_correction();
    show_color(color_, Source::Elsewhere, HexCase::Upper);

    watch_ = new DisconnectWatch(this);
    on(watch_, &DisconnectWatch::requested, [this] { serve_disconnect_request(); });
    onCheckDisconnectFile();
}

ColorCheckPage::~ColorCheckPage() {
    // The widgets go while the page still exists: a focused field reports its loss of focus
    // as it goes, and that report must find a closing page.
    closing_ = true;
    // The key bindings were given pointers to the spin boxes and the hex field, so they go before
    // those widgets do.
    keys_.reset();
    // Only direct children are listed, because each one deletes its own descendants. A recursive
    // list would also hold widgets that are already gone by the time their turn comes.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

bool ColorCheckPage::eventFilter(QObject*, QEvent* event) {
    // Watches the main window. Its close control, or the exit's own close: no handler acts any
    // more, also not the loss of focus of the field that had the focus while the window goes.
    if (event->type() == QEvent::Close) {
        closing_ = true;
        watch_->stop();
    }
    // The event is only observed; returning false lets the window handle its close as usual.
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
    QFrame* bar_frame = groove();
    QFrame* area_frame = groove();
    // The hue bar and square for the number 0 only; any other value is the wheel. Both start
    // at red; the page's color comes to them with the other views'.
    if (settings::color_view(controller_->config()) == settings::ColorView::HueSquare) {
        bar_ = new picker::GradientBar(bar_frame, 0, 200);
        area_ = new picker::ColorSquare(area_frame, 0, 200, 200, Hsv{0, 100, 100});
    } else {
        bar_ = new picker::LightGradientBar(bar_frame, 0, 100, 200);
        area_ = new picker::ColorWheel(area_frame, 200, 200, Hsv{0, 100, 100});
    }
    // The area keeps its own room around the gradient, for a cross at the edge.
    for (auto [frame, widget, margin] :
         {std::tuple<QFrame*, QWidget*, int>{bar_frame, bar_, 2}, {area_frame, area_, 0}}) {
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(margin, margin, margin, margin);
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
    old_preview_ = new Swatch(_(QStringLiteral("Startfarbe")));
    old_preview_->make_button();
    color_preview_ = new Swatch(_(QStringLiteral("Aktuelle Farbe")));
    for (Swatch* s : {old_preview_, color_preview_}) {
        s->setFixedSize(chars_wide(s, 5) + 4, s->fontMetrics().lineSpacing() * 2 + 4);
        s->set_color(swatch.isValid() ? swatch : QColor(Qt::white));
    }
    old_preview_->setToolTip(
        _(QStringLiteral("Startfarbe: ein Klick, die Eingabetaste oder die Leertaste stellt sie "
                         "wieder her.")));
    preview_grid->addWidget(old_preview_, 0, 0);
    preview_grid->addWidget(color_preview_, 0, 1);
    place(grid, preview_frame_, 0, 0, pad(0, 2), Qt::AlignTop | Qt::AlignLeft);
    on(old_preview_, &ClickLabel::pressed, [this] { _reset_preview(); });

    palette_ = new PaletteWell(settings::palette_entries(controller_->config()));
    grid->addWidget(palette_, 0, 1, 2, 1, Qt::AlignTop | Qt::AlignRight);
    on(palette_, &PaletteWell::picked, [this](PaletteCell* cell) { _palette_cmd(cell); });
    return area;
}

void ColorCheckPage::set_tab_order(QWidget* button_row) {
    // As the page reads: the color view at the left, the value column beside it, the start
    // color and the palette below (column after column), the controller panel, the buttons.
    QList<QWidget*> chain{bar_, area_};
    chain += fields_->tab_chain();
    chain << old_preview_;
    for (PaletteCell* cell : palette_->cells())
        chain << cell;
    chain += panel_->tab_chain();
    for (QPushButton* button : button_row->findChildren<QPushButton*>())
        chain << button;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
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
       [this](const QPoint& at, bool keys) { show_values_menu(this, at, color_.rgb, keys); });
    // A link lost by a failure (a write or read that failed, a board unplugged while idle)
    // shows at once, and the page waits for the board to come back.
    on(&controller_->link(), &ledlink::SerialLink::lost, [this] { wait_for_the_board(); });

    // The area and the bar move their own marker before they report. A drag of the cross
    // is one step of the color history.
    on(area_, &picker::ColorArea::pressed, [this] {
        history_.begin_group();
        _unfocus();
    });
    on(area_, &picker::ColorArea::dragged, [this] { _change_sel_color(); });
    on(area_, &picker::ColorArea::released, [this] {
        const auto ended = qScopeGuard([this] { history_.end_group(); });
        _change_sel_color();
    });
    on(bar_, &picker::ColorBar::pressed, [this] { _unfocus(); });
    on(bar_, &picker::ColorBar::released, [this] { _change_color(); });

    QWidget* window = controller_->main_window() ? controller_->main_window() : this->window();
    KeyBindings::Actions keys;
    const std::pair<StepKeys, Spinbox*> stepped[] = {
        {HUE_KEYS, fields_->s_h()},          {SATURATION_KEYS, fields_->s_s()},
        {VALUE_KEYS, fields_->s_v()},        {RED_KEYS, fields_->s_red()},
        {GREEN_KEYS, fields_->s_green()},    {BLUE_KEYS, fields_->s_blue()},
        {LED_ADDRESS_KEYS, panel_->s_led()}, {LED_COUNT_KEYS, panel_->s_ledcount()},
        {KELVIN_KEYS, fields_->s_ct()},
    };
    for (const auto& [step_keys, spin] : stepped) {
        keys.steps.push_back({step_keys.up, spin, true});
        keys.steps.push_back({step_keys.down, spin, false});
    }
    keys.escape = [this] { cancel(); };
    keys.all_off = [this] { led_off(); };
    keys.undo = handler([this] { undo_color(); });
    keys.redo = handler([this] { redo_color(); });
    keys.flip = handler([this] { flip_color(); });
    keys.copy = handler([this] { copy_color(color_.rgb, CopyForm::Hex); });
    keys.select_all_spinbox = &ColorCheckPage::_select_all_spinbox;
    keys.select_all_entry = &ColorCheckPage::_select_all_entry;
    keys_ = std::make_unique<KeyBindings>(window, fields_->hexa(), std::move(keys));
    window->installEventFilter(this);
    // A drag changes the color a thousand times a second; the window shows it once a frame.
    picker::FramePacer::pace(window->window());
}

// ---------------------------------------------------------------------------------------------
// The exit

void ColorCheckPage::cancel() {
    if (closing_)
        return;
    // From here on no handler acts, so the all-off stays the last command: not while an error
    // box is open, not while the window goes. An exit that fails leaves the page working.
    closing_ = true;
    watch_->stop();
    reconnect_->stop();
    try {
        try {
            all_off();
        } catch (const ledlink::LinkError& e) {
            // The board went away during the all-off (unplugged, a write or read failed): the
            // exit still stores the page's values and ends.
            common::error_line(std::string_view(e.what()));
        }
        const StoredValues values = stored_values();
        store_in_settings(values, controller_->config());
        saving(this, [this, &values] {
            write_back_params(values, controller_->params());
            controller_->cancel();
        });
    } catch (...) {
        closing_ = false;
        watch_->arm();
        throw;
    }
}

// The color is handed over as the hex field's text together with color_.rgb, because that text may
// be half typed and hold no color.
StoredValues ColorCheckPage::stored_values() const {
    return {panel_->led_address(),
            panel_->led_count(),
            panel_->correction_on(),
            panel_->correction_texts(),
            hex_to_store(fields_->hex_text(), color_.rgb),
            color_.rgb};
}

// ---------------------------------------------------------------------------------------------
// The disconnect request of the configuration program

void ColorCheckPage::onCheckDisconnectFile() {
    // A request that is found comes back through the watch's requested signal, which the
    // constructor ties to serve_disconnect_request().
    watch_->check();
}

void ColorCheckPage::serve_disconnect_request() {
    try {
        all_off();
    } catch (const ledlink::LinkError& e) {
        // The link is gone already; the request is served all the same.
        common::error_line(std::string_view(e.what()));
    }
    // Reached after a successful all-off and after a link error alike; any other exception leaves
    // before this line. It has to follow the all-off, which needs the link.
    disconnect();
}

}  // namespace colorpage
