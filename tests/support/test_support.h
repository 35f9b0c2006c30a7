#pragma once
// Small helpers shared by the test programs.

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace test_support {

// Reads a whole file; empty when it cannot be read.
QByteArray read_file(const QString& path);
// Writes bytes to a file, creating or emptying it.
bool write_file(const QString& path, const QByteArray& bytes);

// Captures what the process writes to standard output (or error) while fn runs, through a
// pipe on the file descriptor itself, so that C stdio and C++ streams are both caught.
QByteArray capture_stdout(const std::function<void()>& fn);
QByteArray capture_stderr(const std::function<void()>& fn);

// Runs fn once the next modal dialog is open (checked every 20 ms for up to timeout_ms), then
// closes that dialog. Returns immediately; use before the call that opens the box.
void when_modal_box(std::function<void(QWidget* box)> fn, int timeout_ms = 10000);

}  // namespace test_support
