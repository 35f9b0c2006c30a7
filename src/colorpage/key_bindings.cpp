#include "colorpage/key_bindings.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "common/guard.h"
#include "picker/spinbox.h"

namespace colorpage {

KeyBindings::KeyBindings(QWidget* window, QWidget* typing_field, Actions actions)
    : window_(window), typing_field_(typing_field), actions_(std::move(actions)) {
    qApp->installEventFilter(this);
}

KeyBindings::~KeyBindings() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyBindings::in_editable_combo(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            return combo->isEditable();
        if (w->isWindow())
            break;
    }
    return false;
}

bool KeyBindings::in_hex_color(QChar c) {
    return c == u'#' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
           (c >= u'A' && c <= u'F');
}

bool KeyBindings::types_only(const QWidget* w, QChar c) const {
    return (w && w == typing_field_ && in_hex_color(c)) || in_editable_combo(w);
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

const std::function<void()>* KeyBindings::tool_action(const QKeyEvent& key) const {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers control_shift = Qt::ControlModifier | Qt::ShiftModifier;
    if (mods == Qt::ControlModifier && key.key() == Qt::Key_Z)
        return &actions_.undo;
    if ((mods == control_shift && key.key() == Qt::Key_Z) ||
        (mods == Qt::ControlModifier && key.key() == Qt::Key_Y))
        return &actions_.redo;
    if (mods == control_shift && key.key() == Qt::Key_C)
        return &actions_.copy;
    if ((mods & ~Qt::ShiftModifier) == 0 &&
        (key.text() == QLatin1String("v") || key.text() == QLatin1String("V")))
        return &actions_.flip;
    return nullptr;
}

bool KeyBindings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || delivering_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget->window() != window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);

    // Control-a in a field selects its text and does nothing else.
    if (key->key() == Qt::Key_A && mods == Qt::ControlModifier) {
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (auto* spin = qobject_cast<picker::Spinbox*>(w)) {
                actions_.select_all_spinbox(spin);
                return true;
            }
            if (qobject_cast<QLineEdit*>(w)) {
                actions_.select_all_entry(w);
                return true;
            }
            if (w->isWindow())
                break;
        }
        return false;
    }

    if (const std::function<void()>* action = tool_action(*key)) {
        const bool edits_text = action != &actions_.copy;
        if (edits_text && in_editable_combo(widget))
            return false;  // the box's own
        // A copy: the action may end these bindings while it runs.
        const std::function<void()> run = *action;
        if (run)
            common::run_guarded(run);
        event->accept();
        return true;
    }

    const bool is_escape = key->key() == Qt::Key_Escape;
    // Control-c, not Control-Shift-c (the copy key).
    const bool is_all_off =
        key->key() == Qt::Key_C && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    const bool plain = (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    const QString text = key->text();
    const bool step_key = plain && text.size() == 1 &&
                          std::any_of(actions_.steps.begin(), actions_.steps.end(),
                                      [&](const Step& s) { return s.key == text[0]; });
    if (!is_escape && !is_all_off && !step_key)
        return false;
    if (step_key && types_only(widget, text[0]))
        return false;  // the character is typed only
    if (step_key && widget == typing_field_) {
        // No hex color holds this character: in the hex field it is a shortcut only.
        run_step(text);
        event->accept();
        return true;
    }

    // Let the focused widget handle the key first, then act. The key may end the window, and
    // these bindings with it.
    QPointer<KeyBindings> self(this);
    delivering_ = true;
    QApplication::sendEvent(watched, event);
    if (!self)
        return true;
    delivering_ = false;

    if (is_escape || is_all_off) {
        // A copy: the exit may end these bindings while it runs.
        const std::function<void()> action = is_escape ? actions_.escape : actions_.all_off;
        common::run_guarded(action);
    } else {
        run_step(text);
    }
    event->accept();
    return true;
}

}  // namespace colorpage
