#pragma once
// A spin box bound to a LimitVar. The text is free (a typed value outside the bounds stays as
// typed); the arrows step within the bounds and then run the command. The mouse wheel steps it
// only while it has the keyboard focus (see wheel_focus.h).

#include <QAbstractSpinBox>
#include <QString>
#include <functional>
#include <memory>

#include "picker/limit_var.h"

namespace picker {

class Spinbox : public QAbstractSpinBox {
    Q_OBJECT
    // What assistive technology reads and sets through Qt's spin box interface (the value
    // interface of AT-SPI and of UI Automation), which looks for these properties by name.
    Q_PROPERTY(double value READ shown_value WRITE step_to)
    Q_PROPERTY(int minimum READ lower)
    Q_PROPERTY(int maximum READ upper)
    Q_PROPERTY(int stepSize READ step)
  public:
    // width in characters; name is the widget name (common::SPINBOX_NAME on every page); step
    // is what an arrow adds or takes away. The variable is shared with the caller, who may keep
    // it for a shorter or a longer time than the spin box lives; without one the spin box makes
    // its own with the same bounds.
    Spinbox(QWidget* parent, int lower, int upper, int width_chars, const QString& name,
            std::shared_ptr<LimitVar> variable = nullptr, int step = 1);
    ~Spinbox() override;

    QString get() const;
    void delete_text();                              // delete(0, "end")
    void insert(int position, const QString& text);  // past the end appends
    void select_all_text();

    // The text before the current edit: taken when the spin box gets the focus, after a step,
    // after the variable sets a new value, and after each Return or loss of focus has been
    // handled. The value in force shown in place of a typed text keeps it.
    QString old_value() const { return old_value_; }

    // As a click on the up or down arrow: step within the bounds and report stepped().
    void invoke_buttonup();
    void invoke_buttondown();

    LimitVar* variable() const { return variable_.get(); }

    // The number the field shows (a typed one outside the bounds too), or the value in force
    // while its text is no number.
    double shown_value() const;
    // As arrow steps that end at value: the value brought into the bounds, then the command.
    void step_to(double value);
    int lower() const { return lower_; }
    int upper() const { return upper_; }
    int step() const { return step_; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // The spin box's command: once after each arrow step (mouse, Up and Down keys,
    // invoke_buttonup/down), after the variable holds the new value.
    void stepped();
    // Return or Enter was pressed; old_value is refreshed after the handlers ran.
    void return_pressed();
    // The spin box lost the keyboard focus; old_value is refreshed after the handlers ran.
    void focus_lost();
    // The text shown has changed, typed or set through the variable.
    void text_changed(const QString& text);

  protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void show_variable_text(LimitVar::Shown how);  // after each change of the variable
    void flush_display();  // puts a pending variable text into the line edit
    void on_edited(const QString& text);

    const std::shared_ptr<LimitVar> variable_;
    int step_;
    int width_chars_;
    int lower_, upper_;
    QString old_value_;
    bool display_pending_ = false;
};

}  // namespace picker
