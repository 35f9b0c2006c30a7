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

}  // namespace ledlink
