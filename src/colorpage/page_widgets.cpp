/*
 * Turns raw mouse, key, focus and context-menu events into a few signals and leaves acting on them
 * to whoever connects. Handlers that extend a Qt widget call the base class first and emit last,
 * while keys a control claims are accepted and never reach the base. A swatch keeps its color in a
 * member and paints it itself, whereas labels given a background go through the palette. The focus
 * rings share one drawing routine and one color source, so they look alike across the controls.
 */
#include "colorpage/page_widgets.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

#include "common/defaults.h"
#include "common/text.h"
#include "pages/page_layout.h"
#include "picker/marker.h"
#include "picker/spinbox.h"

namespace colorpage {

using pages::grid_of;
using pages::pad;
using pages::place;

QGridLayout* framed_grid(QFrame* frame) {
    QGridLayout* grid = grid_of(frame);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setColumnStretch(0, 1);
    return grid;
}

picker::Spinbox* add_spin_row(QGridLayout* grid, int row, int column, const SpinRow& spin_row) {
    auto* label = new QLabel(common::_(spin_row.caption));
    auto* spin = new picker::Spinbox(nullptr, spin_row.lower, spin_row.upper, 5,
                                     QLatin1String(common::SPINBOX_NAME), nullptr, spin_row.step);
    label->setBuddy(spin);
    spin->setAccessibleName(spin_row.caption);
    place(grid, label, row, column, pad(spin_row.caption_pad, 4), Qt::AlignRight);
    place(grid, spin, row, column + 1, pad(4, 4), spin_row.spin_align);
    return spin;
}

// Works on a copy of the palette, so the other roles keep their values. Auto-fill is needed
// because a child widget otherwise lets its parent's background show through.
void set_own_background(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::WindowText,
               picker::contrast_color({color.red(), color.green(), color.blue()}));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void draw_focus_frame(QPainter& painter, const QRect& rect, const QWidget* widget,
                      bool on_any_color) {
    const QColor ring = focus_color(widget);
    picker::draw_focus_frame(painter, rect, ring);
    if (on_any_color) {
        const int w = picker::focus_frame_width;
        const QColor c = ring.toRgb();
        painter.save();
        painter.setPen(picker::contrast_color({c.red(), c.green(), c.blue()}));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // hence the extra -1. With a frame width of 2 and a 40 pixel wide rect, the line covers
        // columns 2 to 37, directly inside the ring.
        painter.drawRect(rect.adjusted(w, w, -w - 1, -w - 1));
        painter.restore();
    }
}

QColor focus_color(const QWidget* widget) {
    // As the color area and the bar frame their focus.
    return picker::focus_frame_color(widget->palette(), QPalette::Window);
}

bool is_click_key(const QKeyEvent* event) {
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so it is masked out; Shift+Return or Ctrl+Space
    // still do not count.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return !event->isAutoRepeat() && mods == Qt::NoModifier &&
           (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

Swatch::Swatch(const QString& caption, QWidget* parent) : ClickLabel(parent), caption_(caption) {}

void Swatch::set_color(const QColor& color) {
    // The color starts as white, so setting white first does nothing.
    if (color == color_)
        return;
    color_ = color;
    update();
    // The name follows the color; told only to a listening screen reader, since a drag
    // recolors the swatch on every pointer motion.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QString Swatch::spoken_name() const {
    // Only the color is upper-cased, and HexRgb leaves out any alpha.
    return caption_ + u' ' + color_.name(QColor::HexRgb).toUpper();
}

void Swatch::make_button() {
    // The focus policy doubles as the button flag: is_button() reads it, so changing it elsewhere
    // also switches the click keys.
    setFocusPolicy(Qt::StrongFocus);
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    if (hasFocus())
        draw_focus_frame(painter, rect(), this, true);
}

void Swatch::keyPressEvent(QKeyEvent* event) {
    if (is_button() && is_click_key(event)) {
        event->accept();
        press();
        return;
    }
    ClickLabel::keyPressEvent(event);
}

ValuesLine::ValuesLine(QWidget* parent) : QLabel(parent) {
    // It shows what the board sent: as written, never as markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Must follow the interaction flags: QLabel sets its focus policy to click only when text
    // becomes selectable by mouse, which would take away Tab.
    setFocusPolicy(Qt::StrongFocus);
    // The text clear of the focus frame.
    setIndent(6);
}

void ValuesLine::request_menu() {
    // The label's lower edge, moved right by the indent, so the menu lines up with the text.
    emit menu_requested(mapToGlobal(QPoint(indent(), height())), true);
}

bool ValuesLine::event(QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        // A context menu from the keyboard comes on some platforms before the key itself,
        // on others not at all; the key opens it (keyPressEvent), this is the mouse's.
        auto* menu_event = static_cast<QContextMenuEvent*>(event);
        // Reported as handled, or QLabel would open its own menu besides this one.
        if (menu_event->reason() == QContextMenuEvent::Keyboard)
            return true;
        emit menu_requested(menu_event->globalPos(), false);
        return true;
    }
    return QLabel::event(event);
}

void ValuesLine::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        event->accept();
        request_menu();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ValuesLine::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        // Created after the base has finished painting, so the frame lies on top of the text.
        QPainter painter(this);
        draw_focus_frame(painter, rect(), this);
    }
}

void HexEntry::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit return_pressed();
}

void HexEntry::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup returns the focus when it closes, so the edit is still going on.
    if (event->reason() != Qt::PopupFocusReason)
        emit focus_lost();
}

}  // namespace colorpage
