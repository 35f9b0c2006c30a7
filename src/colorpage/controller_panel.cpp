#include "colorpage/controller_panel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "colorpage/color_math.h"
#include "colorpage/page_widgets.h"
#include "colorpage/step_keys.h"
#include "common/correction_presets.h"
#include "common/defaults.h"
#include "common/number_text.h"
#include "common/text.h"
#include "pages/page_layout.h"
#include "picker/limit_var.h"
#include "picker/spinbox.h"
#include "picker/wheel_focus.h"
#include "settings/config_file.h"
#include "settings/readers.h"

namespace colorpage {

using pages::grid_of;
using pages::pad;
using pages::place;
using pages::ridge;
using pages::set_width_chars;

using common::_;
using picker::Spinbox;

namespace {

using Preset = common::CorrectionPreset;
constexpr const auto& PRESETS = common::CORRECTION_PRESETS;
using common::OWN_PRESET;

}  // namespace

ControllerPanel::ControllerPanel(const settings::ConfigFile& config, QWidget* parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    QGridLayout* grid = grid_of(this);
    grid->setContentsMargins(2, 2, 2, 2);

    auto* heading = new QLabel(_(QStringLiteral("ARDUINO Steuerung")));
    place(grid, heading, 0, 0, pad(4, 4), Qt::AlignCenter, 1, 3);

    arduino_status_ = new QLabel;
    arduino_status_->setAlignment(Qt::AlignCenter);
    set_width_chars(arduino_status_, 20);
    // Lower-case v, where the page shows "Nicht Verbunden" once a link is gone: intended.
    show_not_connected(_(QStringLiteral("Nicht verbunden")));

    QFrame* led_frame = build_led_frame(config);

    auto* connect_button = connect_button_ = new QPushButton(_(QStringLiteral("Verbinden")));
    auto* disconnect_button = disconnect_button_ = new QPushButton(_(QStringLiteral("Trennen")));
    auto* all_off_button = all_off_button_ =
        new QPushButton(_(QStringLiteral("Alle LED aus [CTRL-c]")));
    set_width_chars(connect_button, 15);
    set_width_chars(disconnect_button, 15);
    set_width_chars(all_off_button, 20);
    connect(connect_button, &QPushButton::clicked, this, &ControllerPanel::connect_clicked);
    connect(disconnect_button, &QPushButton::clicked, this, &ControllerPanel::disconnect_clicked);
    connect(all_off_button, &QPushButton::clicked, this, &ControllerPanel::all_off_clicked);

    QFrame* cor_frame = build_correction_frame(config);

    // The lamp finder under the all-off button: both say which LEDs light, and the two fit in
    // the height of the LED frame beside them. Off at start, and not stored: switching it on
    // sends nothing.
    finder_ = new QCheckBox(_(QStringLiteral("Nur Auswahl leuchtet")));
    finder_->setToolTip(
        _(QString::fromUtf8("Ein Wechsel von LED Adresse [+/-] oder LED Anzahl [A/a]\n"
                            "schaltet zuerst die LEDs aus, die nicht mehr gewählt sind.")));
    auto* led_switches = new QVBoxLayout;
    led_switches->setSpacing(6);
    led_switches->addWidget(all_off_button, 0, Qt::AlignHCenter);
    led_switches->addWidget(finder_, 0, Qt::AlignHCenter);

    place(grid, connect_button, 1, 0, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, disconnect_button, 1, 1, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, arduino_status_, 1, 2, pad(4, 10, 4), Qt::AlignCenter);
    place(grid, led_frame, 4, 0, pad(10, 10, 4), Qt::AlignLeft, 1, 2);
    place(grid, led_switches, 4, 2, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, cor_frame, 5, 0, pad(10, 10, 4), Qt::AlignLeft, 1, 3);
}

QFrame* ControllerPanel::build_led_frame(const settings::ConfigFile& config) {
    QFrame* frame = ridge();
    QGridLayout* grid = framed_grid(frame);
    s_led_ = add_spin_row(grid, 0, 0,
                          {with_keys("LED Adresse ", LED_ADDRESS_KEYS), common::LED_ADDRESS_MIN,
                           common::LED_ADDRESS_MAX});
    s_ledcount_ = add_spin_row(
        grid, 1, 0,
        {with_keys("LED Anzahl ", LED_COUNT_KEYS), common::LED_COUNT_MIN, common::LED_COUNT_MAX});
    s_led_->variable()->set(settings::led_address(config));
    s_ledcount_->variable()->set(settings::led_count(config));
    connect(s_led_, &Spinbox::stepped, this, &ControllerPanel::led_address_stepped);
    connect(s_ledcount_, &Spinbox::stepped, this, &ControllerPanel::led_count_stepped);
    return frame;
}

QFrame* ControllerPanel::build_correction_frame(const settings::ConfigFile& config) {
    QFrame* frame = ridge();
    QGridLayout* grid = framed_grid(frame);

    s_ledcor_ = new QCheckBox(_(QStringLiteral("LED Farbstichkorrektur")));
    s_ledcor_->setChecked(settings::correction_on(config));
    // Toggled, not clicked: the mouse, the keyboard and assistive technology all toggle, and
    // the state and the stored value must never disagree. Connected after the start state is
    // set, so that the start runs nothing.
    connect(s_ledcor_, &QCheckBox::toggled, this, &ControllerPanel::correction_toggled);
    place(grid, s_ledcor_, 0, 0, pad(4, 4), Qt::AlignLeft);
    // The presets over the value label's column, which is wide enough for them: a column of
    // their own would make the panel wider. A combo box is taller than the check box beside
    // it; less space above and below keeps the row as high as the check box makes it.
    place(grid, build_preset_row(), 0, 2, pad(4, 1), Qt::AlignLeft);
    place(grid, build_percentages_frame(config), 2, 0, pad(10, 10, 4), Qt::AlignLeft, 1, 3);
    add_values_line(grid, 4);
    return frame;
}

QBoxLayout* ControllerPanel::build_preset_row() {
    auto* preset_label = new QLabel(_(QStringLiteral("Vorgabe")));
    preset_ = build_preset_box();
    preset_label->setBuddy(preset_);
    for (QWidget* w : {static_cast<QWidget*>(preset_label), static_cast<QWidget*>(preset_)})
        w->setToolTip(
            _(QString::fromUtf8("Setzt die drei Prozentwerte auf einmal;\n"
                                "angeklickt wählen auch die Pfeiltasten und das Mausrad.")));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(preset_label);
    row->addWidget(preset_);
    return row;
}

QFrame* ControllerPanel::build_percentages_frame(const settings::ConfigFile& config) {
    QFrame* frame = ridge();
    QGridLayout* grid = framed_grid(frame);
    place(grid, new QLabel(_(QStringLiteral("Farbkorrektur (%)"))), 0, 0, pad(4, 4));
    // A stored percentage shows in the form it was stored.
    const std::array<QString, 3> stored = settings::correction_texts(config);
    const auto add_cor = [this, grid](int column, const QString& caption, int caption_pad,
                                      const QString& text) {
        Spinbox* spin =
            add_spin_row(grid, 0, column, {caption, 0, 100, 1, Qt::AlignRight, caption_pad});
        spin->variable()->set(text);
        connect(spin, &Spinbox::stepped, this, &ControllerPanel::correction_stepped);
        return spin;
    };
    cs_red_ = add_cor(1, QStringLiteral("Rot"), 4, stored[0]);
    cs_green_ = add_cor(3, QStringLiteral("Grün"), 0, stored[1]);
    cs_blue_ = add_cor(5, QStringLiteral("Blau"), 4, stored[2]);
    // Needs the preset box (build_preset_row comes first): it names the fields' preset.
    for (Spinbox* spin : {cs_red_, cs_green_, cs_blue_})
        connect(spin, &Spinbox::text_changed, this, &ControllerPanel::show_preset);
    show_preset();
    return frame;
}

void ControllerPanel::add_values_line(QGridLayout* grid, int row) {
    auto* values_caption = new QLabel(_(QStringLiteral("ARDUINO:")));
    place(grid, values_caption, row, 0, pad(4, 4), Qt::AlignLeft);
    s_ledcorvalue_ = new ValuesLine;
    s_ledcorvalue_->setText(QStringLiteral(" "));
    // A screen reader names the line by its caption, and reads what it is for from here.
    values_caption->setBuddy(s_ledcorvalue_);
    s_ledcorvalue_->setToolTip(
        _(QString::fromUtf8("Die an den ARDUINO geschickten Werte;\n"
                            "Strg+Umschalt+C kopiert die Farbe, ein Rechtsklick,\n"
                            "die Kontextmenütaste oder Umschalt+F10 öffnet das Kopiermenü.")));
    connect(s_ledcorvalue_, &ValuesLine::menu_requested, this,
            &ControllerPanel::values_menu_requested);
    // A fixed size, room for a connect message and for the longest values text: the output
    // step changes the text on every pointer motion, and a label of fixed size does not make
    // the window lay out anew.
    const QFontMetrics metrics = s_ledcorvalue_->fontMetrics();
    s_ledcorvalue_->setFixedSize(
        std::max(metrics.horizontalAdvance(QString(common::MESSAGE_WIDTH, QLatin1Char('n'))),
                 metrics.horizontalAdvance(QStringLiteral("(888,888,888)  #DDDDDD"))) +
            8,
        metrics.height() + 4);
    place(grid, s_ledcorvalue_, row, 2, pad(4, 4), Qt::AlignLeft);
}

QComboBox* ControllerPanel::build_preset_box() {
    auto* box = new QComboBox;
    box->setAccessibleName(_(QStringLiteral("Vorgabe")));
    picker::wheel_only_with_focus(box);
    for (const Preset& preset : PRESETS)
        box->addItem(_(common::preset_name(preset)));
    box->addItem(_(QString::fromUtf8(OWN_PRESET)));
    // Every change of the entry is a choice, however it is made: mouse, keys, wheel (while the
    // box has the focus) or assistive technology. Showing the fields' preset changes it quietly
    // (show_preset).
    connect(box, &QComboBox::currentIndexChanged, this, &ControllerPanel::apply_preset);
    // A screen reader selects an entry in the closed list, which by itself leaves the box as
    // it was: the box takes that entry. The open list follows the pointer; its choice comes
    // when it closes.
    connect(box->view()->selectionModel(), &QItemSelectionModel::selectionChanged, box,
            [box](const QItemSelection& selected) {
                if (!box->view()->isVisible() && !selected.indexes().isEmpty())
                    box->setCurrentIndex(selected.indexes().constFirst().row());
            });
    return box;
}

void ControllerPanel::apply_preset(int index) {
    if (index < 0 || index >= int(PRESETS.size())) {
        show_preset();  // "Eigene" keeps the fields as they are
        return;
    }
    const std::array<int, 3>& percent = PRESETS[std::size_t(index)].percent;
    cs_red_->variable()->set(percent[0]);
    cs_green_->variable()->set(percent[1]);
    cs_blue_->variable()->set(percent[2]);
    emit correction_stepped();
}

void ControllerPanel::show_preset() {
    const std::array<QString, 3> texts = correction_texts();
    const auto holds = [&texts](const std::array<int, 3>& percent) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (common::parse_whole(texts[c]) != percent[c])
                return false;
        }
        return true;
    };
    const auto found = std::find_if(PRESETS.begin(), PRESETS.end(),
                                    [&](const Preset& preset) { return holds(preset.percent); });
    const QSignalBlocker quiet(preset_);
    preset_->setCurrentIndex(int(found - PRESETS.begin()));  // past the presets: "Eigene"
}

QList<QWidget*> ControllerPanel::tab_chain() const {
    // The link first, then the LEDs, then the correction, as the panel reads; the values line
    // last, below them all.
    return {connect_button_, disconnect_button_, s_led_,  s_ledcount_, all_off_button_,
            finder_,         s_ledcor_,          preset_, cs_red_,     cs_green_,
            cs_blue_,        s_ledcorvalue_};
}

int ControllerPanel::led_address() const {
    return s_led_->variable()->get();
}

int ControllerPanel::led_count() const {
    return s_ledcount_->variable()->get();
}

void ControllerPanel::show_leds_in_force() {
    s_led_->variable()->show_value_in_force();
    s_ledcount_->variable()->show_value_in_force();
}

bool ControllerPanel::correction_on() const {
    return s_ledcor_->isChecked();
}

bool ControllerPanel::finder_on() const {
    return finder_->isChecked();
}

std::array<QString, 3> ControllerPanel::correction_texts() const {
    return {cs_red_->get(), cs_green_->get(), cs_blue_->get()};
}

picker::Correction ControllerPanel::correction() const {
    if (!correction_on())
        return {};
    const std::array<QString, 3> texts = correction_texts();
    return {
        {correction_percent(texts[0]), correction_percent(texts[1]), correction_percent(texts[2])}};
}

void ControllerPanel::show_not_connected(const QString& text) {
    set_status(text, QColor(QStringLiteral("lightgray")));
}

void ControllerPanel::set_status(const QString& text, const QColor& background) {
    arduino_status_->setText(text);
    // A label's name is its text: a screen reader alone on "Verbunden" would not say what is
    // connected, and a fixed name would hide the state.
    arduino_status_->setAccessibleName(_(QStringLiteral("Verbindungsstatus")) +
                                       QStringLiteral(": ") + text);
    set_own_background(arduino_status_, background);
}

void ControllerPanel::show_values(const QString& text) {
    s_ledcorvalue_->setText(text);
}

}  // namespace colorpage
