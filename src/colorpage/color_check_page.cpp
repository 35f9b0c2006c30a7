#include "colorpage/color_check_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "colorpage/color_math.h"
#include "colorpage/key_bindings.h"
#include "common/diag.h"
#include "common/guard.h"
#include "common/text.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"
#include "settings/config_file.h"
#include "settings/json_values.h"
#include "settings/param_file.h"

namespace colorpage {

using common::_;
using common::guarded;
using picker::Hsv;
using picker::Rgb;
using picker::Spinbox;

namespace {

const QRegularExpression& hex6() {
    static const QRegularExpression re(QStringLiteral("^#[0-9A-F]{6}$"));
    return re;
}
const QRegularExpression& hex8() {
    static const QRegularExpression re(QStringLiteral("^#[0-9A-F]{8}$"));
    return re;
}

// Outer space around a widget in its grid cell, in pixels.
struct Pad {
    int left, right, top, bottom;
};
Pad pad(int x, int y) {
    return {x, x, y, y};
}
Pad pad(int x, int y_top, int y_bottom) {
    return {x, x, y_top, y_bottom};
}
Pad pad2(int x_left, int x_right, int y_top, int y_bottom) {
    return {x_left, x_right, y_top, y_bottom};
}

// Places w in the grid with space around it; alignment 0 lets it fill the cell.
void place(QGridLayout* grid, QWidget* w, int row, int col, Pad p, Qt::Alignment align = {},
           int rowspan = 1, int colspan = 1) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(p.left, p.top, p.right, p.bottom);
    box->setSpacing(0);
    box->addWidget(w);
    // A side that the alignment leaves open is centred, not stretched.
    if (align) {
        if (!(align & Qt::AlignHorizontal_Mask))
            align |= Qt::AlignHCenter;
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignVCenter;
    }
    grid->addWidget(holder, row, col, rowspan, colspan, align);
}

QGridLayout* grid_of(QWidget* w) {
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

QFrame* framed(QFrame::Shadow shadow, int line_width = 2) {
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Box | shadow);
    frame->setLineWidth(line_width / 2 > 0 ? line_width / 2 : 1);
    frame->setMidLineWidth(line_width / 2);
    return frame;
}
// Ridge and groove: a two-pixel border that looks raised or cut in.
QFrame* ridge() {
    return framed(QFrame::Raised);
}
QFrame* groove() {
    return framed(QFrame::Sunken);
}

int char_width(const QWidget* w) {
    return w->fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

void set_width_chars(QWidget* w, int chars) {
    w->setMinimumWidth(char_width(w) * chars + 12);
}

void set_background(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Channel intensity 0..65535 of the toolkit's color lookup, back to 0..255.
int channel_from_16(int c) {
    return picker::round2(c * 255.0 / 65535.0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Small widgets

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

void Swatch::set_color(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
}

void HexEntry::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit return_pressed();
}

void HexEntry::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focus_lost();
}

PaletteCell::PaletteCell(QWidget* parent, const QString& text, const QString& hex_text,
                         std::optional<int> kelvin_number)
    : QFrame(parent), hex(hex_text), kelvin(kelvin_number) {
    setObjectName(QStringLiteral("palettecell"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::ClickFocus);
    label = new ClickLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(char_width(label) * 12, label->fontMetrics().lineSpacing() * 2);
    if (!hex.isEmpty())
        set_background(label, QColor(hex));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(label);
    label->setAccessibleName(text);
}

void PaletteCell::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // The focused look of the palette cells: sunken with a dark border.
    QPalette p = palette();
    for (auto role : {QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Shadow}) {
        p.setColor(role, QColor(QStringLiteral("#4D4D4D")));
    }
    setPalette(p);
    setFrameShadow(QFrame::Sunken);
}

void PaletteCell::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    setPalette(QPalette());
    setFrameShadow(QFrame::Raised);
}

// ---------------------------------------------------------------------------------------------
// Construction

ColorCheckPage::ColorCheckPage(QWidget* parent, Controller* controller_)
    : QFrame(parent),
      controller(controller_),
      hue(0, 360, this),
      saturation(0, 100, this),
      value(0, 100, this),
      red(0, 255, this),
      green(0, 255, this),
      blue(0, 255, this),
      ct(1000, 20000, this),
      lednum(0, 255, this),
      ledcount(1, 256, this),
      c_red(0, 100, this),
      c_green(0, 100, this),
      c_blue(0, 100, this) {
    // The page takes the focus only when a handler gives it (a click anywhere on it must not
    // pull the focus out of a spin box).
    QString start_hex;
    read_start_color(start_hex);

    QWidget* button_row = build_button_row();
    QWidget* bar_frame = build_color_view(start_hex);
    QWidget* square_frame = square->parentWidget();
    QWidget* preview_area = build_preview_and_palette(start_hex);
    QWidget* value_column = build_value_column(start_hex);
    QWidget* panel = build_controller_panel();
    ledcorvalue = QStringLiteral("#FFFFFF");

    // The page grid: rows 0 to 5, row 2 empty, nothing grows.
    auto* grid = grid_of(this);
    place(grid, bar_frame, 0, 0, pad(10, 10, 4), Qt::AlignTop);
    place(grid, square_frame, 1, 0, pad(10, 9, 0), Qt::AlignTop);
    place(grid, value_column, 0, 1, pad2(4, 10, 10, 4), Qt::AlignCenter, 2, 1);
    place(grid, preview_area, 3, 0, pad(10, 4, 10), {}, 1, 2);
    place(grid, panel, 4, 0, pad(10, 0, 10), Qt::AlignCenter, 1, 2);
    place(grid, button_row, 5, 0, pad(10, 0, 10), Qt::AlignCenter, 1, 2);

    make_bindings();
    _update_color_hsv();

    disconnect_check_timer.setSingleShot(true);
    disconnect_check_timer.setInterval(1000);
    QObject::connect(&disconnect_check_timer, &QTimer::timeout, this,
                     guarded([this] { onCheckDisconnectFile(); }));
    onCheckDisconnectFile();
}

ColorCheckPage::~ColorCheckPage() = default;

void ColorCheckPage::read_start_color(QString& start_hex) {
    const settings::ordered_json& stored = controller->config().old_color;
    // Anything that gives no color (an empty or half-typed text, an array of another length,
    // a number, null) starts with white.
    _old_color = {255, 255, 255};
    start_hex = QStringLiteral("#ffffff");
    if (const auto text = settings::json_text(stored)) {
        const QString upper = text->toUpper();
        if (hex8().match(upper).hasMatch()) {
            const auto v = picker::hexa_to_rgb(*text);
            _old_color = {v[0], v[1], v[2]};
            start_hex = text->left(7);
        } else if (hex6().match(upper).hasMatch()) {
            const auto v = picker::hexa_to_rgb(*text);
            _old_color = {v[0], v[1], v[2]};
            start_hex = *text;
        } else if (const QColor color(*text); color.isValid()) {
            const QRgba64 c = color.rgba64();
            _old_color = {channel_from_16(c.red()), channel_from_16(c.green()),
                          channel_from_16(c.blue())};
            start_hex = picker::rgb_to_hexa(_old_color.r, _old_color.g, _old_color.b);
        }
    } else if (stored.is_array() && stored.size() == 3) {
        const auto r = settings::json_whole(stored[0]);
        const auto g = settings::json_whole(stored[1]);
        const auto b = settings::json_whole(stored[2]);
        if (r && g && b && !stored[0].is_string() && !stored[1].is_string() &&
            !stored[2].is_string()) {
            _old_color = {std::clamp(*r, 0, 255), std::clamp(*g, 0, 255), std::clamp(*b, 0, 255)};
            start_hex = picker::rgb_to_hexa(_old_color.r, _old_color.g, _old_color.b);
        }
    }
}

QWidget* ColorCheckPage::build_button_row() {
    auto* row = new QWidget;
    auto* grid = grid_of(row);
    auto* settings_button = new QPushButton(_(QStringLiteral("Einstellungen vornehmen")));
    auto* exit_button = new QPushButton(_(QStringLiteral("Programm Beenden")));
    auto* help_button = new QPushButton(_(QStringLiteral("Hilfe")));
    set_width_chars(settings_button, 25);
    set_width_chars(exit_button, 25);
    place(grid, settings_button, 0, 0, pad(10, 10, 4), Qt::AlignTop);
    place(grid, exit_button, 0, 1, pad(10, 10, 4), Qt::AlignTop);
    place(grid, help_button, 0, 2, pad(10, 10, 4), Qt::AlignTop);
    QObject::connect(settings_button, &QPushButton::clicked, this,
                     guarded([this] { controller->show_frame(PageKind::ConfigurationPage); }));
    QObject::connect(exit_button, &QPushButton::clicked, this, guarded([this] { cancel(); }));
    QObject::connect(help_button, &QPushButton::clicked, this,
                     guarded([this] { controller->show_frame(PageKind::HelpPage); }));
    return row;
}

QWidget* ColorCheckPage::build_color_view(const QString&) {
    const Hsv start = picker::rgb_to_hsv(_old_color.r, _old_color.g, _old_color.b);
    auto* bar_frame = groove();
    auto* square_frame = groove();
    if (settings::json_whole(controller->config().colorview) == 0 &&
        !controller->config().colorview.is_string()) {
        const int h = picker::col2hue(_old_color.r, _old_color.g, _old_color.b);
        bar = new picker::GradientBar(bar_frame, h, 200);
        square = new picker::ColorSquare(square_frame, h, 200, 200, start);
    } else {
        bar = new picker::LightGradientBar(bar_frame, start.h, start.v, 200);
        square = new picker::ColorWheel(square_frame, 0, 200, 200, start);
    }
    for (auto [frame, widget] :
         {std::pair<QFrame*, QWidget*>{bar_frame, bar}, {square_frame, square}}) {
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(widget);
    }
    return bar_frame;
}

QWidget* ColorCheckPage::build_preview_and_palette(const QString& start_hex) {
    auto* area = new QWidget;
    auto* grid = grid_of(area);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    preview_frame = groove();
    auto* preview_grid = grid_of(preview_frame);
    preview_grid->setContentsMargins(2, 2, 2, 2);
    preview_grid->setSpacing(2);
    const QColor swatch(start_hex.left(7));
    old_preview = new Swatch;
    color_preview = new Swatch;
    for (Swatch* s : {old_preview, color_preview}) {
        s->setFixedSize(char_width(s) * 5 + 4, s->fontMetrics().lineSpacing() * 2 + 4);
        s->set_color(swatch.isValid() ? swatch : QColor(Qt::white));
    }
    old_preview->setToolTip(QStringLiteral("Startfarbe"));
    preview_grid->addWidget(old_preview, 0, 0);
    preview_grid->addWidget(color_preview, 0, 1);
    place(grid, preview_frame, 0, 0, pad(0, 2), Qt::AlignTop | Qt::AlignLeft);
    QObject::connect(old_preview, &ClickLabel::pressed, this,
                     guarded([this] { _reset_preview(); }));

    // The palette: four cells to a column, filled column after column.
    auto* palette_frame = new QWidget;
    auto* palette_grid = grid_of(palette_frame);
    const settings::ordered_json& entries = controller->config().palette;
    if (entries.is_array()) {
        int i = 0;
        for (const auto& entry : entries) {
            const auto text = settings::json_text(entry);
            if (!text)
                continue;  // only texts can name a light source
            const std::optional<int> kelvin = palette_kelvin(*text);
            QString hex;
            if (kelvin) {
                const Rgb rgb = _convert_K_to_RGB(*kelvin);
                hex = picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
            }
            auto* cell = new PaletteCell(nullptr, *text, hex, kelvin);
            palette_cells.push_back(cell);
            place(palette_grid, cell, i % 4, i / 4, pad(2, 2));
            QObject::connect(cell->label, &ClickLabel::pressed, this,
                             guarded([this, cell] { _palette_cmd(cell); }));
            ++i;
        }
    }
    grid->addWidget(palette_frame, 0, 1, 2, 1, Qt::AlignTop | Qt::AlignRight);
    return area;
}

QWidget* ColorCheckPage::build_value_column(const QString& start_hex) {
    auto* column = new QWidget;
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    const Hsv start = picker::rgb_to_hsv(_old_color.r, _old_color.g, _old_color.b);

    // A caption and a spin box per row, the caption right-aligned in its cell.
    auto add_row = [this](QGridLayout* grid, int row, const QString& caption, Spinbox*& spin,
                          picker::LimitVar& var, int lower, int upper, int step,
                          Qt::Alignment spin_align) {
        auto* label = new QLabel(_(caption));
        spin = new Spinbox(nullptr, lower, upper, 5, QStringLiteral("spinbox"), &var, {}, step);
        label->setBuddy(spin);
        spin->setAccessibleName(caption);
        place(grid, label, row, 0, pad(4, 4), Qt::AlignRight);
        place(grid, spin, row, 1, pad(4, 4), spin_align);
    };

    auto* hsv_frame = ridge();
    auto* hsv_grid = grid_of(hsv_frame);
    hsv_grid->setContentsMargins(2, 2, 2, 2);
    hsv_grid->setColumnStretch(0, 1);
    add_row(hsv_grid, 0, QStringLiteral("Farbton [F/f]"), s_h, hue, 0, 360, 1, Qt::AlignLeft);
    add_row(hsv_grid, 1, QStringLiteral("Sättigung [S/s]"), s_s, saturation, 0, 100, 1,
            Qt::AlignLeft);
    add_row(hsv_grid, 2, QStringLiteral("Helligkeit [H/h]"), s_v, value, 0, 100, 1, Qt::AlignLeft);
    hue.set(start.h);
    saturation.set(start.s);
    value.set(start.v);

    auto* rgb_frame = ridge();
    auto* rgb_grid = grid_of(rgb_frame);
    rgb_grid->setContentsMargins(2, 2, 2, 2);
    rgb_grid->setColumnStretch(0, 1);
    add_row(rgb_grid, 0, QStringLiteral("Rot (LED 1)[R/r]"), s_red, red, 0, 255, 1, Qt::AlignRight);
    add_row(rgb_grid, 1, QStringLiteral("Grün (LED2) [G/g]"), s_green, green, 0, 255, 1,
            Qt::AlignRight);
    add_row(rgb_grid, 2, QStringLiteral("Blau (LED3) [B/b]"), s_blue, blue, 0, 255, 1,
            Qt::AlignRight);
    red.set(_old_color.r);
    green.set(_old_color.g);
    blue.set(_old_color.b);

    auto* hex_row = new QWidget;
    auto* hex_grid = grid_of(hex_row);
    hex_grid->setColumnStretch(1, 1);
    auto* hex_label = new QLabel(QStringLiteral("HTML"));
    hexa = new HexEntry;
    hexa->setObjectName(QStringLiteral("entry"));
    hexa->setAlignment(Qt::AlignCenter);
    hexa->setMinimumWidth(char_width(hexa) * 10 + 8);
    hexa->setText(start_hex.toUpper());
    hexa->setAccessibleName(QStringLiteral("HTML"));
    hex_label->setBuddy(hexa);
    place(hex_grid, hex_label, 0, 0, pad(4, 4, 1));
    place(hex_grid, hexa, 0, 1, pad(6, 4, 1));

    auto* ct_frame = ridge();
    auto* ct_grid = grid_of(ct_frame);
    ct_grid->setContentsMargins(2, 2, 2, 2);
    ct_grid->setColumnStretch(0, 1);
    add_row(ct_grid, 0, QStringLiteral("Farbtemperature (K) [T/t]"), s_ct, ct, 1000, 20000, 25,
            Qt::AlignRight);
    ct.set(1000);

    auto add_part = [box](QWidget* part, int top, int bottom) {
        auto* holder = new QWidget;
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, top, 0, bottom);
        v->addWidget(part);
        box->addWidget(holder);
    };
    add_part(hsv_frame, 0, 4);
    add_part(rgb_frame, 4, 4);
    add_part(hex_row, 0, 0);
    add_part(ct_frame, 4, 4);
    return column;
}

QWidget* ColorCheckPage::build_controller_panel() {
    const settings::ConfigFile& config = controller->config();
    auto* panel = ridge();
    auto* grid = grid_of(panel);
    grid->setContentsMargins(2, 2, 2, 2);

    auto* heading = new QLabel(_(QStringLiteral("ARDUINO Steuerung")));
    place(grid, heading, 0, 0, pad(4, 4), Qt::AlignCenter, 1, 3);

    arduino_status = new QLabel;
    arduino_status->setAlignment(Qt::AlignCenter);
    set_width_chars(arduino_status, 20);
    set_status(_(QStringLiteral("Nicht verbunden")), QColor(QStringLiteral("lightgray")));

    // The LED address and count.
    auto* led_frame = ridge();
    auto* led_grid = grid_of(led_frame);
    led_grid->setContentsMargins(2, 2, 2, 2);
    led_grid->setColumnStretch(0, 1);
    auto add_led_row = [this, led_grid](int row, const QString& caption, Spinbox*& spin,
                                        picker::LimitVar& var, int lower, int upper) {
        auto* label = new QLabel(_(caption));
        spin = new Spinbox(nullptr, lower, upper, 5, QStringLiteral("spinbox"), &var);
        label->setBuddy(spin);
        spin->setAccessibleName(caption);
        place(led_grid, label, row, 0, pad(4, 4), Qt::AlignRight);
        place(led_grid, spin, row, 1, pad(4, 4), Qt::AlignRight);
    };
    add_led_row(0, QStringLiteral("LED Adresse [+/-]"), s_led, lednum, 0, 255);
    add_led_row(1, QStringLiteral("LED Anzahl [A/a]"), s_ledcount, ledcount, 1, 256);
    lednum.set(std::clamp(settings::json_whole_or(config.lastLed, 0), 0, 255));
    ledcount.set(std::clamp(settings::json_whole_or(config.lastLedCount, 1), 1, 256));

    connect_button = new QPushButton(_(QStringLiteral("Verbinden")));
    disconnect_button = new QPushButton(_(QStringLiteral("Trennen")));
    all_off_button = new QPushButton(_(QStringLiteral("Alle LED aus [CTRL-c]")));
    set_width_chars(connect_button, 15);
    set_width_chars(disconnect_button, 15);
    set_width_chars(all_off_button, 20);
    QObject::connect(connect_button, &QPushButton::clicked, this, guarded([this] { connect(); }));
    QObject::connect(disconnect_button, &QPushButton::clicked, this,
                     guarded([this] { disconnect(); }));
    QObject::connect(all_off_button, &QPushButton::clicked, this, guarded([this] { led_off(); }));
    // A link lost outside a handler (a deferred LED command that failed, a board unplugged
    // while idle) shows at once.
    QObject::connect(&controller->link(), &ledlink::SerialLink::lost, this, guarded([this] {
        set_status(_(QStringLiteral("Nicht Verbunden")), QColor(QStringLiteral("lightgray")));
    }));

    // The color-cast correction.
    auto* cor_frame = ridge();
    auto* cor_grid = grid_of(cor_frame);
    cor_grid->setContentsMargins(2, 2, 2, 2);
    cor_grid->setColumnStretch(0, 1);
    s_ledcor = new QCheckBox(_(QStringLiteral("LED Farbstichkorrektur")));
    s_ledcorvar = settings::json_flag(config.use_led_correction).value_or(false) ? 1 : 0;
    s_ledcor->setChecked(s_ledcorvar == 1);
    QObject::connect(s_ledcor, &QCheckBox::clicked, this, guarded([this](bool checked) {
                         s_ledcorvar = checked ? 1 : 0;
                         cb();
                     }));
    place(cor_grid, s_ledcor, 0, 0, pad(4, 4), Qt::AlignLeft);

    auto* values_frame = ridge();
    auto* values_grid = grid_of(values_frame);
    values_grid->setContentsMargins(2, 2, 2, 2);
    values_grid->setColumnStretch(0, 1);
    place(values_grid, new QLabel(_(QStringLiteral("Farbkorrektur (%)"))), 0, 0, pad(4, 4));
    auto add_cor = [this, values_grid](int col, const QString& caption, int caption_pad,
                                       Spinbox*& spin, picker::LimitVar& var,
                                       const settings::ordered_json& stored, int def) {
        auto* label = new QLabel(_(caption));
        spin = new Spinbox(nullptr, 0, 100, 5, QStringLiteral("spinbox"), &var);
        label->setBuddy(spin);
        spin->setAccessibleName(caption);
        place(values_grid, label, 0, col, pad(caption_pad, 4), Qt::AlignRight);
        place(values_grid, spin, 0, col + 1, pad(4, 4), Qt::AlignRight);
        // The stored text or number as it stands; another type shows the default.
        if (stored.is_string()) {
            var.set(QString::fromStdString(stored.get<std::string>()));
        } else if (const auto n = settings::json_whole(stored)) {
            var.set(*n);
        } else {
            var.set(def);
        }
    };
    add_cor(1, QStringLiteral("Rot"), 4, cs_red, c_red, config.led_correction_r, 100);
    add_cor(3, QStringLiteral("Grün"), 0, cs_green, c_green, config.led_correction_g, 69);
    add_cor(5, QStringLiteral("Blau"), 4, cs_blue, c_blue, config.led_correction_b, 94);
    place(cor_grid, values_frame, 2, 0, pad(10, 10, 4), Qt::AlignLeft, 1, 3);

    place(cor_grid, new QLabel(_(QStringLiteral("ARDUINO:"))), 4, 0, pad(4, 4), Qt::AlignLeft);
    s_ledcorvalue = new QLabel(QStringLiteral(" "));
    s_ledcorvalue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A fixed size, room for the longest values text: the output step changes the text on
    // every pointer motion, and a label of fixed size does not make the window lay out anew.
    s_ledcorvalue->setFixedSize(
        s_ledcorvalue->fontMetrics().horizontalAdvance(QStringLiteral("(888,888,888)  #DDDDDD")) +
            8,
        s_ledcorvalue->fontMetrics().height() + 4);
    place(cor_grid, s_ledcorvalue, 4, 2, pad(4, 4), Qt::AlignLeft);

    place(grid, connect_button, 1, 0, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, disconnect_button, 1, 1, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, arduino_status, 1, 2, pad(4, 10, 4), Qt::AlignCenter);
    place(grid, led_frame, 4, 0, pad(10, 10, 4), Qt::AlignLeft, 1, 2);
    place(grid, all_off_button, 4, 2, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, cor_frame, 5, 0, pad(10, 10, 4), Qt::AlignLeft, 1, 3);
    return panel;
}

void ColorCheckPage::make_bindings() {
    // Spin box commands: arrows, Up and Down keys, and the one-key shortcuts.
    for (Spinbox* s : {s_h, s_s, s_v}) {
        s->set_command(guarded([this] { _update_color_hsv(); }));
        QObject::connect(s, &Spinbox::return_pressed, this,
                         guarded([this, s] { _update_color_hsv(s); }));
        QObject::connect(s, &Spinbox::focus_lost, this,
                         guarded([this, s] { _update_color_hsv(s); }));
    }
    for (Spinbox* s : {s_red, s_green, s_blue}) {
        s->set_command(guarded([this] { _update_color_rgb(); }));
        QObject::connect(s, &Spinbox::return_pressed, this,
                         guarded([this, s] { _update_color_rgb(s); }));
        QObject::connect(s, &Spinbox::focus_lost, this,
                         guarded([this, s] { _update_color_rgb(s); }));
    }
    s_ct->set_command(guarded([this] { _update_ct(); }));
    QObject::connect(s_ct, &Spinbox::return_pressed, this, guarded([this] { _update_ct(s_ct); }));
    QObject::connect(s_ct, &Spinbox::focus_lost, this, guarded([this] { _update_ct(s_ct); }));
    s_led->set_command(guarded([this] { _update_led_num(); }));
    s_ledcount->set_command(guarded([this] { _update_led_count(); }));
    for (Spinbox* s : {cs_red, cs_green, cs_blue})
        s->set_command(guarded([this] { _update_cor_rgb(); }));

    QObject::connect(hexa, &HexEntry::return_pressed, this,
                     guarded([this] { _update_color_hexa(); }));
    QObject::connect(hexa, &HexEntry::focus_lost, this, guarded([this] { _update_color_hexa(); }));

    // The area and the bar move their own marker before they report.
    QObject::connect(square, &picker::ColorArea::pressed, this, guarded([this] { _unfocus(); }));
    QObject::connect(square, &picker::ColorArea::dragged, this,
                     guarded([this] { _change_sel_color(); }));
    QObject::connect(square, &picker::ColorArea::released, this,
                     guarded([this] { _change_sel_color(); }));
    QObject::connect(bar, &picker::ColorBar::pressed, this, guarded([this] { _unfocus(); }));
    QObject::connect(bar, &picker::ColorBar::released, this, guarded([this] { _change_color(); }));

    QWidget* window = controller->main_window() ? controller->main_window() : this->window();
    keys_ = std::make_unique<KeyBindings>(this, window);
}

// ---------------------------------------------------------------------------------------------
// Output and the controller panel

void ColorCheckPage::set_status(const QString& text, const QColor& background) {
    arduino_status->setText(text);
    set_background(arduino_status, background);
}

template <typename Fn>
void ColorCheckPage::on_link(Fn&& fn) {
    try {
        fn();
    } catch (const ledlink::LinkError&) {
        set_status(_(QStringLiteral("Nicht Verbunden")), QColor(QStringLiteral("lightgray")));
        throw;
    }
}

void ColorCheckPage::_update_preview() {
    const QString hex_text = hexa->text();
    const QColor swatch(hex_text);
    if (!swatch.isValid())
        throw ColorError("unknown color name \"" + hex_text.toStdString() + "\"");
    color_preview->set_color(swatch);

    const int count = ledcount.get();
    const int r = red.get(), g = green.get(), b = blue.get();
    const int address = lednum.get();
    const QByteArray command = ledlink::led_command(address, r, g, b, count);

    ledcorvalue = values_text(r, g, b);
    s_ledcorvalue->setText(ledcorvalue.toUpper());

    ledlink::SerialLink& link = controller->link();
    if (link.held())
        on_link([&] { link.write_command(command); });
}

void ColorCheckPage::connect() {
    const bool ok = controller->connect();
    if (ok) {
        set_status(_(QStringLiteral("Verbunden")), QColor(QStringLiteral("green")));
    } else {
        // The attempt has closed any link held before it: the label must not claim one.
        set_status(_(QStringLiteral("Nicht Verbunden")), QColor(QStringLiteral("lightgray")));
    }
    s_ledcorvalue->setText(controller->link().ARDUINO_message().left(40));
}

void ColorCheckPage::disconnect() {
    controller->disconnect();
    set_status(_(QStringLiteral("Nicht Verbunden")), QColor(QStringLiteral("lightgray")));
}

void ColorCheckPage::led_off() {
    ledlink::SerialLink& link = controller->link();
    if (link.held())
        on_link([&] { link.all_off_exchange(); });
}

void ColorCheckPage::cancel() {
    led_off();

    settings::ConfigFile& config = controller->config();
    config.lastLed = lednum.get();
    config.lastLedCount = ledcount.get();
    config.use_led_correction = s_ledcorvar;
    config.led_correction_r = cs_red->get().toStdString();
    config.led_correction_g = cs_green->get().toStdString();
    config.led_correction_b = cs_blue->get().toStdString();
    config.old_color = hexa->text().toStdString();

    settings::ParamFile& params = controller->params();
    if (params.fileexists) {
        params.color = hexa->text().toStdString();
        params.cor_color = ledcorvalue.right(7).toUpper().toStdString();
        params.Lednum = lednum.get();
        params.LedCount = ledcount.get();
        params.save();
    }
    controller->cancel();
}

// ---------------------------------------------------------------------------------------------
// Color editing

namespace {
bool unchanged(const Spinbox* event) {
    return event && event->old_value() == event->get();
}
}  // namespace

void ColorCheckPage::set_fields(Rgb rgb, Hsv hsv) {
    red.set(rgb.r);
    green.set(rgb.g);
    blue.set(rgb.b);
    hue.set(hsv.h);
    saturation.set(hsv.s);
    value.set(hsv.v);
}

void ColorCheckPage::_update_color_hsv(Spinbox* event) {
    if (unchanged(event))
        return;
    const int h = hue.get(), s = saturation.get(), v = value.get();
    const Rgb rgb = picker::hsv_to_rgb(h, s, v);
    red.set(rgb.r);
    green.set(rgb.g);
    blue.set(rgb.b);
    hexa->setText(picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b));
    square->set_hsv({h, s, v});
    bar->set(h, s, v);
    _update_preview();
}

void ColorCheckPage::_update_color_rgb(Spinbox* event) {
    if (unchanged(event))
        return;
    const int r = red.get(), g = green.get(), b = blue.get();
    const Hsv hsv = picker::rgb_to_hsv(r, g, b);
    hue.set(hsv.h);
    saturation.set(hsv.s);
    value.set(hsv.v);
    hexa->setText(picker::rgb_to_hexa(r, g, b));
    square->set_hsv(hsv);
    bar->set(hsv.h, hsv.s, hsv.v);
    _update_preview();
}

void ColorCheckPage::_update_color_hexa() {
    const QString text = hexa->text().toUpper();
    hexa->setText(text);
    if (hex6().match(text).hasMatch()) {
        const auto v = picker::hexa_to_rgb(text);
        red.set(v[0]);
        green.set(v[1]);
        blue.set(v[2]);
        const Hsv hsv = picker::rgb_to_hsv(v[0], v[1], v[2]);
        hue.set(hsv.h);
        saturation.set(hsv.s);
        value.set(hsv.v);
        bar->set(hsv.h, hsv.s, hsv.v);
        square->set_hsv(hsv);
    } else {
        _update_color_rgb();
    }
    _update_preview();
}

void ColorCheckPage::_change_sel_color() {
    const picker::Pick pick = square->get();
    set_fields(pick.rgb, pick.hsv);
    hexa->setText(pick.hex.toUpper());
    _update_preview();
}

void ColorCheckPage::_change_color() {
    square->set_hue(bar->get());
    const picker::Pick pick = square->get();
    set_fields(pick.rgb, pick.hsv);
    hexa->setText(pick.hex.toUpper());
    _update_preview();
}

void ColorCheckPage::_reset_preview() {
    preview_frame->setFocus(Qt::MouseFocusReason);
    preview_frame->setFrameShadow(QFrame::Sunken);
    const QString hex = picker::rgb_to_hexa(_old_color.r, _old_color.g, _old_color.b);
    const Hsv hsv = picker::rgb_to_hsv(_old_color.r, _old_color.g, _old_color.b);
    set_fields(_old_color, hsv);
    hexa->setText(hex.toUpper());
    bar->set(hsv.h, hsv.s, hsv.v);
    square->set_hsv(hsv);
    _update_preview();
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

void ColorCheckPage::_update_led_num(Spinbox* event) {
    if (unchanged(event))
        return;
    lednum.get();
    _update_preview();
}

void ColorCheckPage::_update_led_count(Spinbox* event) {
    if (unchanged(event))
        return;
    ledcount.get();
    _update_preview();
}

void ColorCheckPage::_select_all_spinbox(Spinbox* spinbox) {
    spinbox->select_all_text();
}

void ColorCheckPage::_select_all_entry(QWidget* widget) {
    if (auto* spin = qobject_cast<Spinbox*>(widget)) {
        spin->select_all_text();
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->selectAll();
    }
}

// ---------------------------------------------------------------------------------------------
// Color temperature, palette and correction

Rgb ColorCheckPage::corrected(Rgb rgb) const {
    if (s_ledcorvar != 1)
        return rgb;
    return {correct_channel(rgb.r, correction_percent(cs_red->get())),
            correct_channel(rgb.g, correction_percent(cs_green->get())),
            correct_channel(rgb.b, correction_percent(cs_blue->get()))};
}

void ColorCheckPage::_palette_cmd(PaletteCell* cell) {
    cell->setFocus(Qt::MouseFocusReason);
    cell->setFrameShadow(QFrame::Sunken);
    if (!cell->kelvin)
        return;  // an entry without a kelvin number has no color to send

    const QRgba64 c = QColor(cell->hex).rgba64();
    ct.set(*cell->kelvin);
    const Rgb rgb = corrected(
        {channel_from_16(c.red()), channel_from_16(c.green()), channel_from_16(c.blue())});
    const QString color = picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
    const Hsv hsv = picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b);
    set_fields(rgb, hsv);
    hexa->setText(color.toUpper());
    bar->set(hsv.h, hsv.s, hsv.v);
    square->set_hsv(hsv);
    _update_preview();
}

void ColorCheckPage::_update_ct(Spinbox* event) {
    if (unchanged(event))
        return;
    const Rgb rgb = corrected(_convert_K_to_RGB(ct.get()));
    const Hsv hsv = picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b);
    set_fields(rgb, hsv);
    hexa->setText(picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b));
    square->set_hsv(hsv);
    bar->set(hsv.h, hsv.s, hsv.v);
    _update_preview();
}

void ColorCheckPage::cb() {
    common::diag_line(std::string_view("update checkbutton"));
    _update_cor_rgb();
}

void ColorCheckPage::_update_cor_rgb(Spinbox* event) {
    if (unchanged(event))
        return;
    const QString r = cs_red->get(), g = cs_green->get(), b = cs_blue->get();
    settings::ConfigFile& config = controller->config();
    config.led_correction_r = r.toStdString();
    config.led_correction_g = g.toStdString();
    config.led_correction_b = b.toStdString();
    _update_preview();
    if (s_ledcorvar == 1) {
        square->set_colorcorrection(correction_percent(r), correction_percent(g),
                                    correction_percent(b));
    } else {
        square->set_colorcorrection(100, 100, 100);
    }
}

// ---------------------------------------------------------------------------------------------
// The disconnect request of the configuration program

void ColorCheckPage::onCheckDisconnectFile() {
    // The next check is armed whatever happens in this one: a failure on the link must not
    // end the watch for the rest of the run.
    struct Rearm {
        QTimer& timer;
        ~Rearm() { timer.start(); }
    } rearm{disconnect_check_timer};

    const QFileInfo request(QString::fromLatin1(settings::DISCONNECT_FILENAME));
    if (!request.isFile())
        return;
    try {
        led_off();
    } catch (const ledlink::LinkError& e) {
        // The link is gone already; the request is served all the same.
        common::error_line(std::string_view(e.what()));
    }
    disconnect();
    QFile::remove(request.filePath());
}

}  // namespace colorpage
