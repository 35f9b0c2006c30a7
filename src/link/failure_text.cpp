#include "link/failure_text.h"

#include "common/shown_text.h"

namespace ledlink {

namespace {
// A port's name in a log line: whatever it holds, it cannot drive the terminal.
QString shown(const QString& port_name) {
    return common::escaped_controls(port_name);
}
}  // namespace

QString open_failure_reason(QSerialPort::SerialPortError error, const QString& error_string,
                            bool access_denied) {
    if (error != QSerialPort::PermissionError)
        return error_string;
    // A device node the user may open that still refuses: another program holds the port (Qt
    // locks a port it opens, and so does the configuration program's uploader).
    if (!access_denied)
        return QStringLiteral(
                   "The port is in use by another program (a second CorviluxTest, or the "
                   "configuration program while it uploads to the board). Close that program "
                   "or let it release the port, then connect again.\n\n(%1)")
            .arg(error_string);
    // Only Unix tells a refused device node apart; there the serial ports belong to dialout.
    return error_string +
           QStringLiteral(
               "\n\nOn Linux, serial ports belong to the group \"dialout\". Add yourself to it "
               "(sudo usermod -aG dialout $USER), then log out and log in again.");
}

QString port_failure_text(const QString& port_name, const QString& reason) {
    return QStringLiteral("Port \"%1\": %2").arg(port_name, reason);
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

QString unanswered_all_off_line(const QString& port_name) {
    return QStringLiteral(
               "ARDUINO on %1 did not answer the all-off command, sent twice: the LEDs may still "
               "be lit")
        .arg(shown(port_name));
}

std::string hung_up_text(const QString& port_name) {
    return QStringLiteral(
               "Serial link to ARDUINO lost: the device on %1 has gone (hang-up while idle); the "
               "link is closed")
        .arg(shown(port_name))
        .toStdString();
}

}  // namespace ledlink
