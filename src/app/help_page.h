#pragma once
// The help page: a fixed German text about the color check page and two buttons that lead to
// the other pages, then a section on the page's further tools. It holds no state and changes
// nothing. The page scrolls within whatever height the window gives it, so that a text taller
// than the other pages never makes the window larger; its texts can be selected and copied.

#include <QFrame>
#include <QString>

#include "pages/controller.h"

class QScrollArea;

namespace app {

// The help text: a line feed, eight blanks and a line feed, the sections, and three line feeds
// after the last sentence.
const QString& help_text();

// The section after the help text: the tools of the color check page that a user does not
// find by looking (the lamp finder, the color history, copying, the correction presets, the
// mouse wheel, the strip's length), one paragraph each under a heading of its own.
const QString& tools_text();

class HelpPage : public QFrame {
    Q_OBJECT
  public:
    HelpPage(QWidget* parent, pages::Controller* controller);

    // As wide as its contents beside a scroll bar; it asks for no height of its own.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    // The page shows from its top.
    void showEvent(QShowEvent* event) override;

  private:
    QScrollArea* scroll_ = nullptr;
};

}  // namespace app
