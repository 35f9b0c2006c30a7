#pragma once
// What a key press means to the window-wide keys (key_bindings.h), from the key alone and
// from where the keyboard focus is: pure, so that every rule can be read off a table.

#include <QString>
#include <Qt>

namespace colorpage {

// The key as it was pressed.
struct KeyPress {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text;  // what it types, if anything
};

// Where the focus is.
struct KeyFocus {
    enum Field { Other, Spinbox, LineEdit };
    Field field = Other;          // the field the focused widget belongs to
    bool hex_field = false;       // the hex field itself
    bool editable_combo = false;  // in an editable combo box
};

enum class KeyAction {
    None,  // no binding: the focused widget's own
    SelectAllSpinbox,
    SelectAllEntry,
    Undo,
    Redo,
    Flip,
    Copy,
    Escape,
    AllOff,
    Step,  // the one-key shortcut of the key's text
};

struct KeyMeaning {
    KeyAction action = KeyAction::None;
    // Whether the focused widget handles the key first (a typed character lands, then the
    // action runs); otherwise the action takes the key's place.
    bool after_widget = false;
    friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// step_keys: the characters of the one-key shortcuts.
KeyMeaning key_meaning(const KeyPress& press, const KeyFocus& focus, const QString& step_keys);

}  // namespace colorpage
