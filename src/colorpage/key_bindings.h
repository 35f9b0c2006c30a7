#pragma once
// The window-wide keys of the color check page. They act whichever page is shown and whichever
// widget of the main window has the focus, after that widget has handled the key: a typed
// character lands first, then the shortcut acts.
//
// One exception: while the hex field or an editable combo box has the focus, a key that types
// a character goes into that field only (hex digits a, b and f, port names such as
// /dev/ttyACM0). Escape (the exit) and Control-c (all LEDs off) act everywhere.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace colorpage {

class ColorCheckPage;

class KeyBindings : public QObject {
    Q_OBJECT
  public:
    KeyBindings(ColorCheckPage* page, QWidget* window);
    ~KeyBindings() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs the one-key shortcut for text; false when text is none.
    bool run_shortcut(const QString& text);
    bool typing_field_has_focus() const;

    ColorCheckPage* page_;
    QPointer<QWidget> window_;
    bool delivering_ = false;
};

}  // namespace colorpage
