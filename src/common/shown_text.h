#pragma once
// Text that comes from outside the program (a board's reply, a port's name) as it is shown on
// standard output and in the window: seen as it is, never acted on.

#include <QString>
#include <QStringView>

namespace common {

// text with each control character (U+0000 to U+001F, U+007F and U+0080 to U+009F, which a
// terminal may take as controls too) written as "\x" and two lower-case hex digits: a NUL, a
// carriage return or an escape sequence shows as what it is, and moves no cursor.
QString escaped_controls(QStringView text);

// The line without its line end: a closing line feed, and a carriage return just before it.
QStringView without_line_end(QStringView line);

}  // namespace common
