#pragma once
// The controller panel of the color check page: connect and disconnect with the link's status,
// the LED address and count, all LEDs off, the color-cast correction and the values sent. It
// shows what it is given and reports what the user does.

#include <QFrame>
#include <QString>
#include <array>

#include "picker/correction.h"

namespace picker {
class Spinbox;
}
namespace settings {
class ConfigFile;
}

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace colorpage {

class ValuesLine;

class ControllerPanel : public QFrame {
    Q_OBJECT
  public:
    // Starts with the stored LED address and count, the correction switch and the three
    // correction percentages (a stored text as it stands).
    explicit ControllerPanel(const settings::ConfigFile& config, QWidget* parent = nullptr);

    int led_address() const;  // 0 to 255
    int led_count() const;    // 1 to 256
    // Where the LEDs are used: the address and count fields show the values in force when
    // their texts stand for others (out of range, a fraction, no number).
    void show_leds_in_force();
    bool correction_on() const;
    // Whether only the chosen LEDs are to be lit (the lamp finder); off at start.
    bool finder_on() const;
    // The texts of the red, green and blue correction fields, as typed.
    std::array<QString, 3> correction_texts() const;
    // The correction to show and send: the fields' percentages while the switch is on (a text
    // that is no whole number from 0 up counts as 100), none while it is off.
    picker::Correction correction() const;

    // The status label: its text on a background of its own.
    void set_status(const QString& text, const QColor& background);
    // The status label's text on the background of no link.
    void show_not_connected(const QString& text);
    // The value label behind "ARDUINO:".
    void show_values(const QString& text);

    // The LED fields, for the window-wide keys that step them.
    picker::Spinbox* s_led() const { return s_led_; }
    picker::Spinbox* s_ledcount() const { return s_ledcount_; }
    // The controls that take the focus by Tab, in the order Tab goes.
    QList<QWidget*> tab_chain() const;

  signals:
    void connect_clicked();
    void disconnect_clicked();
    void all_off_clicked();
    // The correction switch changed, however it was toggled.
    void correction_toggled(bool on);
    // A correction, LED address or LED count spin box was stepped by its arrows or a key, or
    // a correction preset was chosen.
    void correction_stepped();
    void led_address_stepped();
    void led_count_stepped();
    // The copy menu of the value label was asked for (a right-click, the context-menu key or
    // Shift+F10), at this global position.
    void values_menu_requested(const QPoint& global, bool by_keyboard);

  private:
    QFrame* build_led_frame(const settings::ConfigFile& config);
    QFrame* build_correction_frame(const settings::ConfigFile& config);
    // The caption "Vorgabe" and the preset box, side by side.
    QBoxLayout* build_preset_row();
    QComboBox* build_preset_box();
    // The three correction percentages under their caption, in a frame of their own.
    QFrame* build_percentages_frame(const settings::ConfigFile& config);
    // The caption "ARDUINO:" and the values line behind it, in that row of grid.
    void add_values_line(QGridLayout* grid, int row);
    // Sets the correction fields to the chosen preset's percentages.
    void apply_preset(int index);
    // The preset box names the preset the correction fields hold, or "Eigene".
    void show_preset();

    picker::Spinbox* s_led_ = nullptr;
    picker::Spinbox* s_ledcount_ = nullptr;
    picker::Spinbox* cs_red_ = nullptr;
    picker::Spinbox* cs_green_ = nullptr;
    picker::Spinbox* cs_blue_ = nullptr;
    QCheckBox* s_ledcor_ = nullptr;
    QCheckBox* finder_ = nullptr;
    QComboBox* preset_ = nullptr;
    QLabel* arduino_status_ = nullptr;
    ValuesLine* s_ledcorvalue_ = nullptr;
    QPushButton* connect_button_ = nullptr;
    QPushButton* disconnect_button_ = nullptr;
    QPushButton* all_off_button_ = nullptr;
};

}  // namespace colorpage
