#pragma once
// The color check page: the user chooses a color in several linked ways and every change is
// shown and, while the link is held, sent to the LEDs at once.
//
// The page is the mediator of its parts, which never talk to each other: the color area and
// the bar, the value fields, the palette, the controller panel, the LED output and the two
// watches (the disconnect request, the board that went). The page holds its color in one
// place, color_. A handler works out the new color and hands it to show_color(), which brings
// the fields, the hex field, the area and the bar to it and ends in the output step
// (_update_preview): the current-color swatch, the values line, the history and the LEDs.
// Besides the color, a handler may set what is not a view of it: the kelvin field (the
// palette and the kelvin field's own handler), and the correction the area shows its colors
// through (show_correction(), after the correction's own output step).

#include <QFrame>
#include <memory>
#include <optional>
#include <stdexcept>

#include "colorpage/color_history.h"
#include "colorpage/stored_values.h"
#include "link/found_ports.h"
#include "pages/controller.h"
#include "picker/color.h"

class QFrame;

namespace picker {
class ColorArea;
class ColorBar;
class Spinbox;
}  // namespace picker

namespace colorpage {

class ColorFields;
class ControllerPanel;
class DisconnectWatch;
class KeyBindings;
class LedOutput;
class PaletteCell;
class PaletteWell;
class ReconnectWatch;
class Swatch;

// A hex field text that is no color; ends the output step.
class ColorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ColorCheckPage : public QFrame {
    Q_OBJECT
  public:
    ColorCheckPage(QWidget* parent, pages::Controller* controller);
    ~ColorCheckPage() override;

    // True once the exit or the window's close has begun: from then on no handler acts.
    bool closing() const { return closing_; }

    // The values text of the last output step, "(r,g,b)  #rrggbb".
    QString ledcorvalue() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The output step, after every change of the color or the LEDs: shows the page's color in
    // the current-color swatch and its values in the value label, records it in the color
    // history, and hands it to the LED output. Throws ColorError when the hex field holds no
    // color (a half-typed text): then nothing is shown or sent.
    void _update_preview();
    // The controller panel's buttons. connect() and disconnect() hide QObject's members of the
    // same names; the page's wiring calls QObject::connect explicitly.
    void connect();
    void disconnect();
    void led_off();
    void cancel();

    // Color editing. A handler given the spin box of a Return or loss of focus (source) acts
    // only when that spin box's text differs from its old_value; without one it always acts.
    void _update_color_hsv(picker::Spinbox* source = nullptr);
    void _update_color_rgb(picker::Spinbox* source = nullptr);
    void _update_color_hexa();
    void _change_sel_color();
    void _change_color();
    void _reset_preview();
    void _unfocus();
    void _update_led_num(picker::Spinbox* source = nullptr);
    void _update_led_count(picker::Spinbox* source = nullptr);
    static void _select_all_spinbox(picker::Spinbox* spinbox);
    static void _select_all_entry(QWidget* widget);

    // Color temperature, palette and correction.
    void _palette_cmd(PaletteCell* cell);
    void _update_ct(picker::Spinbox* source = nullptr);
    void cb();
    void _update_cor_rgb(picker::Spinbox* source = nullptr);

    // The color history: back, forward again, and flipping between the current color and the
    // one before it. Each shows the color in every field and runs the output step.
    void undo_color();
    void redo_color();
    void flip_color();

    // One check for the disconnect-request file; arms the next one.
    void onCheckDisconnectFile();

    // The page's color. hsv belongs to rgb as the handler that made it says: the HSV fields
    // that rgb was made from, or rgb_to_hsv(rgb).
    struct Color {
        picker::Rgb rgb;
        picker::Hsv hsv;
    };
    static Color color_of(picker::Rgb rgb);
    // The view a new color comes from: it holds the color already and is not rewritten.
    enum class Source { Elsewhere, RgbFields, HsvFields, Area };
    // How the hex field writes the color: as rgb_to_hexa gives it, or upper-cased.
    enum class HexCase { AsKit, Upper };
    // Makes color the page's color and brings every view to it: the RGB and HSV fields, the hex
    // field, the color area and the bar, all but the source; then runs the output step.
    void show_color(const Color& color, Source source, HexCase hex_case);
    // The color area and the bar: the area at the color, the bar where the area's selection is.
    void show_in_area_and_bar(const Color& color);
    void show_bar_at_selection();
    // The color area shows its colors through the correction in force (none while it is
    // switched off), and the page's color where the area now shows it. Sends nothing.
    void show_correction();
    // The output step sends the RGB fields: a value typed into one of them and not yet entered
    // is taken as the page's color first, as the field's handler takes it.
    void send_rgb_fields();
    // Shows a color of the history, as a palette click shows its color; nothing for none.
    void show_recalled(const std::optional<picker::Rgb>& rgb);

    // Wraps a handler for a signal or a timer: it runs guarded, and not at all once the page
    // is closing.
    template <typename Fn>
    auto handler(Fn fn);
    // Connects a signal of sender to a page handler; the one way the page's handlers are
    // wired.
    template <typename Sender, typename Signal, typename Fn>
    void on(const Sender* sender, Signal signal, Fn fn);

    QWidget* build_color_view();
    QWidget* build_preview_area();
    QWidget* build_button_row();
    // Tab goes through the page as it reads; button_row holds the buttons at its foot.
    void set_tab_order(QWidget* button_row);
    void make_bindings();
    // Serves a disconnect request: all LEDs off, then the link ends.
    void serve_disconnect_request();
    // The link was lost by a failure: the page waits for the board to come back.
    void wait_for_the_board();
    // The board is back under name: connects it as "Verbinden" does, without a box, and sends
    // the color shown. A port that will not open is tried again later; a board that does not
    // answer ends the waiting.
    void reconnect(const QString& name);
    // Remembers the port the link holds now and the identity the system tells of it.
    void remember_connected_port(const QString& name);
    // The all-off exchange, while a link is held.
    void all_off();
    // What the exit stores (stored_values.h).
    StoredValues stored_values() const;

    pages::Controller* controller_;
    picker::Rgb _old_color;
    QString start_hex_;  // the hex text of the start color, as stored

    picker::ColorBar* bar_ = nullptr;
    picker::ColorArea* area_ = nullptr;
    QFrame* preview_frame_ = nullptr;
    Swatch* old_preview_ = nullptr;
    Swatch* color_preview_ = nullptr;
    PaletteWell* palette_ = nullptr;
    ColorFields* fields_ = nullptr;
    ControllerPanel* panel_ = nullptr;
    std::unique_ptr<LedOutput> output_;
    DisconnectWatch* watch_ = nullptr;
    ReconnectWatch* reconnect_ = nullptr;
    // The port of the last link made, and the USB identity the system told of it: what a link
    // lost by a failure waits for.
    QString connected_port_;
    std::optional<ledlink::PortIdentity> connected_identity_;

    Color color_;  // what the LEDs get and every view shows
    ColorHistory history_;

    std::unique_ptr<KeyBindings> keys_;
    bool closing_ = false;
};

}  // namespace colorpage
