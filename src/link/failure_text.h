#pragma once
// The words of the link's failures: the error boxes' texts, the reason a port did not open and
// the line for a link that was lost. Pure, so that the wording is testable without a port.
// A port's name stands in a line with its control characters escaped, as the start reply's.

#include <QSerialPort>
#include <QString>
#include <string>

namespace ledlink {

inline const QString COULD_NOT_OPEN =
    QStringLiteral("Serial Interface to ARDUINO could not be opened");
inline const QString OPEN_ERROR_MESSAGE = QStringLiteral("ERROR! Connection could not be opened");
inline const QString NOT_ANSWERING = QStringLiteral("ARDUINO is not answering");

// The reason a port did not open, for the error box and standard error: the system's reason;
// when the system refused access to the device node itself, how to get access on Linux; when
// access was refused although the node is open to the user, that another program holds the
// port (Qt reports both as a permission error).
QString open_failure_reason(QSerialPort::SerialPortError error, const QString& error_string,
                            bool access_denied);

// The informative text of a failed connect's box: the port as chosen (quoted, so that a blank
// at its end shows), then the reason.
QString port_failure_text(const QString& port_name, const QString& reason);

// "Serial Interface to ARDUINO could not be opened: <port>: <reason>", for standard error.
QString open_failure_line(const QString& port_name, const QString& reason);

// For standard error: a start reply that reached MAX_START_REPLY bytes without a line feed.
QString overlong_reply_line(const QString& port_name, int bytes);
// For standard error: a start reply that had no line feed when the exchange's time was up.
QString unended_reply_line(const QString& port_name, int bytes, int seconds);

// "Serial link to ARDUINO lost: <what> on <port> failed (<reason>); the link is closed".
std::string lost_text(const QString& port_name, const char* what, const QString& reason);

// The same for a device that went while the link was idle (the port reported a hang-up).
std::string hung_up_text(const QString& port_name);

// For standard error: the all-off command went out twice and neither was answered.
QString unanswered_all_off_line(const QString& port_name);

}  // namespace ledlink
