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

// "Feedback from ARDUINO: " and the start reply as it came, its closing line feed (and a
// carriage return just before it) as they are, but for the control characters before them
// (common::escaped_controls: a carriage return within the line among them): so that what a
// board or another device on the port sends cannot drive the user's terminal.
QString start_feedback_line(const QByteArray& reply);

// "connected to: " and the port's name, its control characters escaped as in the start reply.
QString connected_line(const QString& port_name);

}  // namespace ledlink
