#pragma once
// A whole-number variable with bounds, shown and edited by one Spinbox.

#include <QString>
#include <functional>

namespace picker {

class LimitVar {
  public:
    LimitVar(int lower, int upper);

    // Sets the text (a whole number or its decimal text) and shows it (see on_set()) without
    // running the spin box's command. The text is kept as given, also outside the
    // bounds; get() brings it into range.
    void set(int value);
    void set(const QString& text);

    // A whole number within the bounds, whatever the text holds: a number outside the bounds
    // gives the nearer bound, a decimal fraction is truncated toward zero ("12.7" gives 12),
    // and a text that is no number (empty included) gives the last number the text held,
    // brought into range; the lower bound before there was any.
    int get() const;

    // The text as it stands.
    QString text() const { return text_; }

    // Where a value is used: when the text stands for another number than get() (one out of
    // the bounds, a fraction, no number at all), it becomes get(). A text that stands for get()
    // ("007", "+7") stays as typed. Unlike set(), this ends no edit: the spin box keeps the
    // text the edit began from, so that its Return and loss of focus still see the edit.
    void show_value_in_force();

    int lower() const { return lower_; }
    int upper() const { return upper_; }

    // A text typed into the spin box that shows the variable: taken as set() takes it, not
    // shown again.
    void take_typed(const QString& text);
    // How a new text came: set() sets a new value, show_value_in_force() shows the one in force.
    enum class Shown { NewValue, ValueInForce };
    // What shows the text after each change: the bound spin box's; an empty one unbinds it.
    void on_set(std::function<void(Shown)> show) { show_ = std::move(show); }

  private:
    void shown(Shown how);

    int lower_, upper_;
    QString text_;
    std::function<void(Shown)> show_;
    int last_valid_;
    bool text_in_force_ = false;  // the text stands for last_valid_
};

}  // namespace picker
