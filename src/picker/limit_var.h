#pragma once
// A whole-number variable with bounds, shown and edited by one Spinbox.

#include <QObject>
#include <QPointer>
#include <QString>

namespace picker {

class Spinbox;

class LimitVar {
  public:
    LimitVar(int lower, int upper);

    // Sets the text (a whole number or its decimal text) and shows it in the bound spin box
    // without running the spin box's command. The text is kept as given, also outside the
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
    // the bounds, a fraction, no number at all), it becomes get(), shown as set() shows it. A
    // text that stands for get() ("007", "+7") stays as typed.
    void show_value_in_force();

    int lower() const { return lower_; }
    int upper() const { return upper_; }

  private:
    friend class Spinbox;
    // Takes a new text (from set() or from typing) and remembers its number, if any.
    void assign_text(const QString& text);

    int lower_, upper_;
    QString text_;
    QPointer<Spinbox> spinbox_;  // null once the spin box is gone
    int last_valid_;
    bool text_in_force_ = false;  // the text stands for last_valid_
};

}  // namespace picker
