/*
 * Words the link's failures from a port name and a reason passed in, without touching a port. Each
 * line that names a port passes the name through shown() first; reasons are inserted as they come.
 */
#include "link/failure_text.h"

#include "common/shown_text.h"

namespace ledlink {

namespace {
// A port's name in a log line: whatever it holds, it cannot drive the terminal.
QString shown(const QString& port_name) {
    return common::escaped_controls(port_name);
}
}  // namespace

// The hint needs both conditions: PermissionError also stands for a port that another process has
// open, where joining a group would not help.
QString open_failure_reason(QSerialPort::SerialPortError error, const QString& error_string,
                            bool access_denied) {
    // Only Unix tells a refused device node apart; there the serial ports belong to dialout.
    if (error != QSerialPort::PermissionError || !access_denied)
        return error_string;
    return error_string +
           QStringLiteral(
               "\n\nOn Linux, serial ports belong to the group \"dialout\". Add yourself to it "
               "(sudo usermod -aG dialout $USER), then log out and log in again.");
}

QString open_failure_line(const QString& port_name, const QString& reason) {
    // One arg() call fills all three places, so a "%1" within a name or reason stays as text;
    // chained calls would take it for a place to fill.
    return QStringLiteral("%1: %2: %3").arg(COULD_NOT_OPEN, shown(port_name), reason);
}

QString overlong_reply_line(const QString& port_name, int bytes) {
    return QStringLiteral("ARDUINO start reply on %1 refused: %2 bytes without a line feed")
        .arg(shown(port_name))
        .arg(bytes);
}

// With 12 bytes and 10 seconds the line ends in "12 bytes and no line feed within 10 seconds".
QString unended_reply_line(const QString& port_name, int bytes, int seconds) {
    return QStringLiteral(
               "ARDUINO start reply on %1 refused: %2 bytes and no line feed within %3 seconds")
        .arg(shown(port_name))
        .arg(bytes)
        .arg(seconds);
}

// what must be Latin-1 text ending in a NUL, worded to fit before "on": "write" gives "write on
// COM3 failed".
std::string lost_text(const QString& port_name, const char* what, const QString& reason) {
    return QStringLiteral("Serial link to ARDUINO lost: %1 on %2 failed (%3); the link is closed")
        .arg(QLatin1String(what), shown(port_name), reason)
        .toStdString();
}

std::string hung_up_text(const QString& port_name) {
    return QStringLiteral(
               "Serial link to ARDUINO lost: the device on %1 has gone (hang-up while idle); the "
               "link is closed")
        .arg(shown(port_name))
        .toStdString();
}

}  // namespace ledlink
