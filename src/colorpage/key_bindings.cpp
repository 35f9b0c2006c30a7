#include "colorpage/key_bindings.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/ancestor.h"
#include "common/guard.h"
#include "picker/spinbox.h"

namespace colorpage {

KeyBindings::KeyBindings(QWidget* window, QWidget* typing_field, Actions actions)
    : window_(window), typing_field_(typing_field), actions_(std::move(actions)) {
    // The filter sits on the application because key events go to the focused child, where a
    // filter on the window would not see them.
    qApp->installEventFilter(this);
}

KeyBindings::~KeyBindings() {
    // qApp is null once the application object is gone, which may be before these bindings are
    // destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

namespace {

// A field the user types in: a spin box or a line edit.
bool is_field(const QWidget* w) {
    return qobject_cast<const picker::Spinbox*>(w) || qobject_cast<const QLineEdit*>(w);
}

// Where the focus is, as the key's meaning depends on it.
KeyFocus focus_of(const QWidget* widget, const QWidget* hex_field) {
    KeyFocus focus;
    focus.hex_field = widget && widget == hex_field;
    if (const QWidget* field = common::ancestor_of<const QWidget>(widget, is_field))
        focus.field =
            qobject_cast<const picker::Spinbox*>(field) ? KeyFocus::Spinbox : KeyFocus::LineEdit;
    if (const auto* combo = common::ancestor_of<const QComboBox>(widget))
        focus.editable_combo = combo->isEditable();
    return focus;
}

// The spin box or line edit that widget belongs to.
QWidget* field_of(QWidget* widget) {
    return common::ancestor_of<QWidget>(widget, is_field);
}

}  // namespace

QString KeyBindings::step_keys() const {
    QString keys;
    for (const Step& step : actions_.steps)
        keys += step.key;
    return keys;
}

bool KeyBindings::run_step(const QString& text) {
    if (text.size() != 1)
        return false;
    for (const Step& step : actions_.steps) {
        if (step.key != text[0])
            continue;
        // The spin box reports the step; the handler behind it is guarded.
        if (step.up)
            step.spinbox->invoke_buttonup();
        else
            step.spinbox->invoke_buttondown();
        return true;
    }
    return false;
}

bool KeyBindings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || delivering_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter also sees the event on its way to the QWindow, which is no QWidget; a dialog is a
    // window() of its own.
    if (!widget || !window_ || widget->window() != window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyMeaning meaning = key_meaning({key->key(), key->modifiers(), key->text()},
                                           focus_of(widget, typing_field_), step_keys());
    if (meaning.action == KeyAction::None)
        return false;
    if (meaning.after_widget) {
        // Let the focused widget handle the key first. The key may end the window, and these
        // bindings with it.
        QPointer<KeyBindings> self(this);
        // sendEvent() runs the application's filters again; without the flag this would recurse
        // without end.
        delivering_ = true;
        QApplication::sendEvent(watched, event);
        if (!self)
            return true;
        delivering_ = false;
    }
    act(meaning.action, widget, key->text());
    // An ignored event would go on to the parent widget, where the filter could run the action a
    // second time.
    event->accept();
    return true;
}

void KeyBindings::act(KeyAction action, QWidget* widget, const QString& text) {
    // Each action a copy: it may end these bindings while it runs.
    const auto run = [](std::function<void()> fn) {
        if (fn)
            common::run_guarded(fn);
    };
    switch (action) {
        case KeyAction::None:
            break;
        case KeyAction::SelectAllSpinbox:
            actions_.select_all_spinbox(static_cast<picker::Spinbox*>(field_of(widget)));
            break;
        case KeyAction::SelectAllEntry:
            actions_.select_all_entry(field_of(widget));
            break;
        case KeyAction::Undo:
            run(actions_.undo);
            break;
        case KeyAction::Redo:
            run(actions_.redo);
            break;
        case KeyAction::Flip:
            run(actions_.flip);
            break;
        case KeyAction::Copy:
            run(actions_.copy);
            break;
        case KeyAction::Escape:
            run(actions_.escape);
            break;
        case KeyAction::AllOff:
            run(actions_.all_off);
            break;
        case KeyAction::Step:
            run_step(text);
            break;
    }
}

}  // namespace colorpage
