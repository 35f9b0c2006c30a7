#include "colorpage/key_bindings.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "colorpage/color_check_page.h"
#include "common/guard.h"
#include "picker/spinbox.h"

namespace colorpage {

KeyBindings::KeyBindings(ColorCheckPage* page, QWidget* window) : page_(page), window_(window) {
    qApp->installEventFilter(this);
}

KeyBindings::~KeyBindings() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyBindings::typing_field_has_focus() const {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    if (focused == page_->hexa)
        return true;
    for (const QWidget* w = focused; w; w = w->parentWidget()) {
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            return combo->isEditable();
        if (w->isWindow())
            break;
    }
    return false;
}

bool KeyBindings::run_shortcut(const QString& text) {
    if (text.size() != 1)
        return false;
    using picker::Spinbox;
    struct Binding {
        QChar key;
        Spinbox* ColorCheckPage::*spinbox;
        bool up;
    };
    static const Binding bindings[] = {
        {u'F', &ColorCheckPage::s_h, true},        {u'f', &ColorCheckPage::s_h, false},
        {u'S', &ColorCheckPage::s_s, true},        {u's', &ColorCheckPage::s_s, false},
        {u'H', &ColorCheckPage::s_v, true},        {u'h', &ColorCheckPage::s_v, false},
        {u'R', &ColorCheckPage::s_red, true},      {u'r', &ColorCheckPage::s_red, false},
        {u'G', &ColorCheckPage::s_green, true},    {u'g', &ColorCheckPage::s_green, false},
        {u'B', &ColorCheckPage::s_blue, true},     {u'b', &ColorCheckPage::s_blue, false},
        {u'+', &ColorCheckPage::s_led, true},      {u'-', &ColorCheckPage::s_led, false},
        {u'A', &ColorCheckPage::s_ledcount, true}, {u'a', &ColorCheckPage::s_ledcount, false},
        {u'T', &ColorCheckPage::s_ct, true},       {u't', &ColorCheckPage::s_ct, false},
    };
    for (const Binding& b : bindings) {
        if (b.key != text[0])
            continue;
        Spinbox* spin = page_->*b.spinbox;
        // The spin box runs its own command, which is guarded.
        if (b.up) {
            spin->invoke_buttonup();
        } else {
            spin->invoke_buttondown();
        }
        return true;
    }
    return false;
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
                ColorCheckPage::_select_all_spinbox(spin);
                return true;
            }
            if (qobject_cast<QLineEdit*>(w)) {
                ColorCheckPage::_select_all_entry(w);
                return true;
            }
            if (w->isWindow())
                break;
        }
        return false;
    }

    const bool is_escape = key->key() == Qt::Key_Escape;
    const bool is_all_off = key->key() == Qt::Key_C && mods == Qt::ControlModifier;
    const bool plain = (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    const QString text = key->text();
    const bool shortcut_key =
        plain && text.size() == 1 && QStringLiteral("FfSsHhRrGgBb+-AaTt").contains(text[0]);
    if (!is_escape && !is_all_off && !shortcut_key)
        return false;
    if (shortcut_key && typing_field_has_focus())
        return false;  // the character is typed only

    // Let the focused widget handle the key first, then act.
    QPointer<ColorCheckPage> page(page_);
    delivering_ = true;
    QApplication::sendEvent(watched, event);
    delivering_ = false;
    if (!page)
        return true;

    if (is_escape) {
        common::run_guarded([&] { page->cancel(); });
    } else if (is_all_off) {
        common::run_guarded([&] { page->led_off(); });
    } else {
        run_shortcut(text);
    }
    event->accept();
    return true;
}

}  // namespace colorpage
