#pragma once
// The diagnostic lines of the link, as pure functions, so that their exact text is testable
// without a port.

#include <QByteArray>
#include <QString>

namespace ledlink {

// "Message send to ARDUINO: " and one more blank before the command; the command keeps its own
// line feed, so the written line is followed by an empty one.
QString sent_line(const QByteArray& command);

// The all-off reply for the log: the closing line feed (and a carriage return just before it)
// left out; printable ASCII (0x20 to 0x7e) as itself, a backslash as "\\", every other byte as
// "\x" and two lower-case hex digits.
QString escaped_reply(const QByteArray& reply);

// "ARDUINO Feedback: " followed by escaped_reply(reply).
QString feedback_line(const QByteArray& reply);

// "Feedback from ARDUINO: " and the start reply as it came, its CR LF end included, but for
// the control characters (below 0x20 but CR and LF, 0x7f, and 0x80 to 0x9f, which a terminal
// may take as controls too): each as "\x" and two lower-case hex digits, so that what a board
// or another device on the port sends cannot drive the user's terminal.
QString start_feedback_line(const QByteArray& reply);

}  // namespace ledlink
