#pragma once
// The help page: a fixed German text about the color check page and two buttons that lead to
// the other pages. It holds no state and changes nothing.

#include <QFrame>
#include <QString>

#include "pages/controller.h"

namespace app {

// The help text: a line feed, eight blanks and a line feed, the sections, and three line feeds
// after the last sentence.
const QString& help_text();

class HelpPage : public QFrame {
    Q_OBJECT
  public:
    HelpPage(QWidget* parent, pages::Controller* controller);
};

}  // namespace app
