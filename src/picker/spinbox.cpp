#include "picker/spinbox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <cmath>

#include "picker/frame_pacer.h"
#include "picker/limit_var.h"
#include "picker/wheel_focus.h"

namespace picker {

Spinbox::Spinbox(QWidget* parent, int lower, int upper, int width_chars, const QString& name,
                 std::shared_ptr<LimitVar> variable, int step)
    : QAbstractSpinBox(parent),
      variable_(variable
                    ? std::move(variable)
                    : std::make_shared<LimitVar>(std::min(lower, upper), std::max(lower, upper))),
      step_(step),
      width_chars_(std::max(width_chars, 1)),
      lower_(std::min(lower, upper)),
      upper_(std::max(lower, upper)) {
    variable_->on_set([this](LimitVar::Shown how) { show_variable_text(how); });
    setObjectName(name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    wheel_only_with_focus(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, &Spinbox::on_edited);
    show_variable_text(LimitVar::Shown::NewValue);
}

// The variable lives on where the caller keeps it: it must not call a spin box that is gone.
Spinbox::~Spinbox() {
    variable_->on_set({});
}

QString Spinbox::get() const {
    return display_pending_ ? variable_->text() : lineEdit()->text();
}

void Spinbox::delete_text() {
    flush_display();
    lineEdit()->clear();
}

void Spinbox::insert(int position, const QString& text) {
    flush_display();
    QString current = get();
    const int at = std::clamp(position, 0, static_cast<int>(current.size()));
    current.insert(at, text);
    lineEdit()->setText(current);
    lineEdit()->setCursorPosition(at + static_cast<int>(text.size()));
}

void Spinbox::select_all_text() {
    flush_display();
    lineEdit()->selectAll();
}

void Spinbox::invoke_buttonup() {
    stepBy(1);
}

void Spinbox::invoke_buttondown() {
    stepBy(-1);
}

double Spinbox::shown_value() const {
    bool number = false;
    const double shown = get().trimmed().toDouble(&number);
    return number && std::isfinite(shown) ? shown : variable_->get();
}

void Spinbox::step_to(double value) {
    if (isReadOnly() || !std::isfinite(value))
        return;
    variable_->set(int(std::clamp<double>(std::trunc(value), lower_, upper_)));
    emit stepped();
}

void Spinbox::stepBy(int steps) {
    if (steps == 0 || isReadOnly())
        return;
    // Step from the number the variable stands for, so that a text outside the bounds or no
    // number at all steps from the nearest value inside them.
    const long long from = std::clamp(variable_->get(), lower_, upper_);
    const long long to =
        std::clamp<long long>(from + static_cast<long long>(steps) * step_, lower_, upper_);
    variable_->set(static_cast<int>(to));
    emit stepped();
}

QSize Spinbox::sizeHint() const {
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int h = lineEdit()->sizeHint().height();
    const int w = fm.horizontalAdvance(QLatin1Char('0')) * width_chars_ + 2;  // + the cursor
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(w, h), this);
}

QSize Spinbox::minimumSizeHint() const {
    return sizeHint();
}

QValidator::State Spinbox::validate(QString& /*input*/, int& /*pos*/) const {
    // Free text: what the user types stays as typed; the variable brings it into range.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled Spinbox::stepEnabled() const {
    // Both arrows always work, also at a bound: a step there keeps the value and still runs
    // the command, as every arrow step does.
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

void Spinbox::keyPressEvent(QKeyEvent* event) {
    flush_display();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit return_pressed();
        old_value_ = get();
        emit editingFinished();
        // As a line edit does: the key goes on to the parents.
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void Spinbox::focusInEvent(QFocusEvent* event) {
    flush_display();
    old_value_ = get();
    QAbstractSpinBox::focusInEvent(event);
}

void Spinbox::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // A context menu takes the focus only for a moment; the edit goes on after it.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    emit focus_lost();
    old_value_ = get();
}

void Spinbox::showEvent(QShowEvent* event) {
    // Before the first paint after showing, which may come straight from the window system.
    flush_display();
    QAbstractSpinBox::showEvent(event);
}

void Spinbox::show_variable_text(LimitVar::Shown how) {
    // Laying out the text of a line edit is the dearest part of a color change, and a drag
    // changes five fields on every motion event, so the text is shown later: with the next
    // frame of a paced window, or else at the next turn of the event loop. get() and old_value
    // give the new text at once.
    if (how == LimitVar::Shown::NewValue)
        old_value_ = variable_->text();
    if (display_pending_)
        return;
    if (lineEdit()->text() == variable_->text())
        return;
    display_pending_ = true;
    // A hidden field gets no paint to ask for: it takes the text at the next turn, so that its
    // line edit has it for whoever reads it there.
    if (FramePacer* pacer = isVisible() ? FramePacer::of(this) : nullptr) {
        connect(pacer, &FramePacer::frame_due, this, &Spinbox::flush_display, Qt::UniqueConnection);
        lineEdit()->update();  // asks for the frame
        return;
    }
    QMetaObject::invokeMethod(this, &Spinbox::flush_display, Qt::QueuedConnection);
}

void Spinbox::flush_display() {
    if (!display_pending_)
        return;
    display_pending_ = false;
    if (lineEdit()->text() != variable_->text())
        lineEdit()->setText(variable_->text());
}

void Spinbox::on_edited(const QString& text) {
    if (variable_->text() != text)
        variable_->take_typed(text);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, shown_value());
        QAccessible::updateAccessibility(&changed);
    }
    emit text_changed(text);
}

}  // namespace picker
