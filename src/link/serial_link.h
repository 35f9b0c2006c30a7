#pragma once
// The one serial link to the LED controller: 115200 baud, 8 data bits, no parity, one stop
// bit, reads that wait at most 2 seconds, writes that block until the port has taken the bytes.
// Synchronous by design: one write per command, no queue, no thread.

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <memory>
#include <stdexcept>

class QWidget;

namespace ledlink {

// A write or read that failed on a held link. The link has been dropped when this is thrown.
class LinkError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The start exchange gives up after this many bytes without a line feed.
inline constexpr int MAX_START_REPLY = 4096;

class SerialLink {
  public:
    SerialLink();
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // The open port, or nullptr for no link.
    std::unique_ptr<QSerialPort> arduino;
    // The outcome of the last connect: the reply line (CR LF kept), an error text, or empty.
    QString ARDUINO_message;

    bool held() const { return arduino != nullptr; }

    // Logs "connect", drops a held link without the end command, and unless port_name is
    // "NO DEVICE" opens the port, sends "#BEGIN\n" and reads the reply line byte by byte.
    // Failures show a modal error box (parent box_parent, title "Error") and leave no link.
    // True when the reply line arrived.
    bool connect(const QString& port_name, QWidget* box_parent);

    // Logs "disconnect"; with a link held sends "#END\n" and closes the port.
    void disconnect();

    // Writes a command while a link is held and logs it. On failure the port is closed, the
    // link dropped and LinkError thrown.
    void write_command(const QByteArray& command);

    // The all-off exchange: writes "#L00 00 00 00 FF\n", reads one line within 2 s and logs
    // "ARDUINO Feedback: " with it. Does nothing without a link. Throws LinkError as above.
    void all_off_exchange();

    // Drops the link without sending anything.
    void drop();
};

}  // namespace ledlink
