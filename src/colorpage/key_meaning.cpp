#include "colorpage/key_meaning.h"

namespace colorpage {

namespace {

bool in_hex_color(QChar c) {
    return c == u'#' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
           (c >= u'A' && c <= u'F');
}

// The keys of the color history and the copy key, which act instead of the widget's own
// handling.
KeyAction tool_action(const KeyPress& press) {
    const Qt::KeyboardModifiers mods = press.modifiers & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers control_shift = Qt::ControlModifier | Qt::ShiftModifier;
    if (mods == Qt::ControlModifier && press.key == Qt::Key_Z)
        return KeyAction::Undo;
    if ((mods == control_shift && press.key == Qt::Key_Z) ||
        (mods == Qt::ControlModifier && press.key == Qt::Key_Y))
        return KeyAction::Redo;
    if (mods == control_shift && press.key == Qt::Key_C)
        return KeyAction::Copy;
    if ((mods & ~Qt::ShiftModifier) == 0 &&
        (press.text == QLatin1String("v") || press.text == QLatin1String("V")))
        return KeyAction::Flip;
    return KeyAction::None;
}

}  // namespace

KeyMeaning key_meaning(const KeyPress& press, const KeyFocus& focus, const QString& step_keys) {
    const Qt::KeyboardModifiers mods = press.modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);

    // Control-a in a field selects its text and does nothing else.
    if (press.key == Qt::Key_A && mods == Qt::ControlModifier) {
        if (focus.field == KeyFocus::Spinbox)
            return {KeyAction::SelectAllSpinbox};
        if (focus.field == KeyFocus::LineEdit)
            return {KeyAction::SelectAllEntry};
        return {};
    }

    if (const KeyAction tool = tool_action(press); tool != KeyAction::None) {
        // In an editable combo box the history's keys are the box's own; the copy key is not.
        if (tool != KeyAction::Copy && focus.editable_combo)
            return {};
        return {tool};
    }

    if (press.key == Qt::Key_Escape)
        return {KeyAction::Escape, true};
    // Control-c, not Control-Shift-c (the copy key).
    if (press.key == Qt::Key_C && (press.modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier)
        return {KeyAction::AllOff, true};

    const bool plain = (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    if (!plain || press.text.size() != 1 || !step_keys.contains(press.text[0]))
        return {};
    const QChar c = press.text[0];
    // Typed only: a character of a hex color in the hex field, any in an editable combo box.
    if ((focus.hex_field && in_hex_color(c)) || focus.editable_combo)
        return {};
    // In the hex field a character no hex color holds is a shortcut only.
    return {KeyAction::Step, !focus.hex_field};
}

}  // namespace colorpage
