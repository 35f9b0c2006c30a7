#pragma once
// Input and output on an open serial port: the one part of the link that differs between
// platforms. Two ways of doing it sit behind one interface: Qt's portable buffered calls
// (what Windows uses, built and tested everywhere) and, on Unix, writes straight to the
// port's descriptor. The link and the exchanges see only this interface.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>
#include <memory>

namespace ledlink {

enum class ReadOutcome { Byte, TimedOut, Failed };

class PortIo {
  public:
    virtual ~PortIo() = default;

    // Hands the port what it takes now of pending and removes that from pending; the rest
    // waits for a later push. An error text, empty when nothing failed.
    virtual QString push(QByteArray& pending) = 0;
    // Pushes pending until the port has taken all of it, until the deadline at most. An error
    // text, empty on success.
    virtual QString push_all(QByteArray& pending, const QDeadlineTimer& deadline) = 0;
    // Bytes handed to the port that have not gone out on the line yet, as far as the port and
    // its driver say (a pseudo-terminal always says 0).
    virtual qsizetype queued() const = 0;
    // Whether the device behind the port has hung up (unplugged, or the other side of a
    // terminal closed). Where the platform cannot tell, false.
    virtual bool hung_up() const = 0;
    // Whether an error that the port reported on its own, from the event loop, means that the
    // device has gone (Qt also reports errors that leave the port working).
    virtual bool gone_after(QSerialPort::SerialPortError reported) const = 0;

    // Reads one byte, waiting until the deadline at most. Bytes already buffered count.
    ReadOutcome read_byte(const QDeadlineTimer& deadline, char& byte);

    // What went wrong on the port: a hang-up in words (Qt's text then often names a stale
    // errno), else the given text or Qt's.
    QString failure(const QString& text = {}) const;

  protected:
    explicit PortIo(QSerialPort& port) : port_(port) {}
    // The errors Qt reports when a device has gone: the end of input of a hung-up terminal as
    // a read error or a resource error (depending on what errno last held), a failed write of
    // its own buffer as a write error.
    static bool means_gone(QSerialPort::SerialPortError error) {
        return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
               error == QSerialPort::WriteError;
    }
    // A push_all() whose deadline passed.
    static QString took_nothing() { return QStringLiteral("the port took nothing in time"); }
    // A device that has hung up, in words.
    static QString device_gone() { return QStringLiteral("the device has gone"); }
    QSerialPort& port_;
};

enum class PortIoKind {
    Native,  // the platform's best: the descriptor on Unix, Qt's calls elsewhere
    Qt,      // Qt's portable calls, on every platform
};

std::unique_ptr<PortIo> make_port_io(QSerialPort& port, PortIoKind kind = PortIoKind::Native);

// Qt's portable calls; make_port_io() gives it for PortIoKind::Qt and on Windows.
std::unique_ptr<PortIo> make_qt_port_io(QSerialPort& port);

// Whether the system refuses access to the port's device itself (rather than the port being
// in use); false where that cannot be told.
bool access_denied(const QString& port_name);

}  // namespace ledlink
