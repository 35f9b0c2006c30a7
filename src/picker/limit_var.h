#pragma once
// A whole-number variable with bounds, shown and edited by one Spinbox.

#include <QObject>
#include <QString>

namespace picker {

class Spinbox;

class LimitVar {
  public:
    // owner only documents who keeps the variable alive; it is not used otherwise.
    LimitVar(int lower, int upper, QObject* owner = nullptr);

    // Sets the text (a whole number or its decimal text) and shows it in the bound spin box
    // without running the spin box's command.
    void set(int value);
    void set(const QString& text);

    // A whole number within the bounds, whatever the text holds.
    int get() const;

    // The text as it stands.
    QString text() const { return text_; }

    int lower() const { return lower_; }
    int upper() const { return upper_; }

  private:
    friend class Spinbox;
    int lower_, upper_;
    QString text_;
    Spinbox* spinbox_ = nullptr;
};

}  // namespace picker
