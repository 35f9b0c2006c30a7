#pragma once
// The window-wide keys of the color check page. They act whichever page is shown and whichever
// widget of the main window has the focus, after that widget has handled the key: a typed
// character lands first, then the shortcut acts.
//
// Two exceptions. While the hex field has the focus, a character that a hex color can hold
// (0-9, a-f, A-F, #) goes into the field only, and every other shortcut key acts without being
// typed there. While an editable combo box has the focus, a key that types a character goes
// into that box only (port names such as /dev/ttyACM0). Escape (the exit) and Control-c (all
// LEDs off) act everywhere.
//
// The keys of the color history and the copy key (Control-z, Control-Shift-z, Control-y, v
// and V, Control-Shift-c) act instead of the focused widget's own handling: no v is typed and
// a field's own undo does not run. While an editable combo box has the focus, the history's
// keys are that box's own (typing a port name, undoing in it).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "colorpage/key_meaning.h"

namespace picker {
class Spinbox;
}

namespace colorpage {

class KeyBindings : public QObject {
    Q_OBJECT
  public:
    // A one-key shortcut: the key steps the spin box up or down, as its arrow does.
    struct Step {
        QChar key;
        picker::Spinbox* spinbox;
        bool up;
    };
    struct Actions {
        std::vector<Step> steps;
        std::function<void()> escape;   // the exit
        std::function<void()> all_off;  // Control-c
        std::function<void()> undo;     // Control-z
        std::function<void()> redo;     // Control-Shift-z, Control-y
        std::function<void()> flip;     // v, V
        std::function<void()> copy;     // Control-Shift-c
        // Control-a in a spin box, or in another entry field: selects its text.
        void (*select_all_spinbox)(picker::Spinbox*) = nullptr;
        void (*select_all_entry)(QWidget*) = nullptr;
    };

    // Watches the key presses of window; typing_field is the hex field.
    KeyBindings(QWidget* window, QWidget* typing_field, Actions actions);
    ~KeyBindings() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Carries out what a key means (key_meaning.h); widget has the focus, text is the key's.
    void act(KeyAction action, QWidget* widget, const QString& text);
    // Runs the one-key shortcut for text; false when text is none.
    bool run_step(const QString& text);
    // The characters of the one-key shortcuts.
    QString step_keys() const;

    QPointer<QWidget> window_;
    QPointer<QWidget> typing_field_;
    Actions actions_;
    bool delivering_ = false;
};

}  // namespace colorpage
