#pragma once
// Small helpers shared by the test programs.

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

#include "support/json_compare.h"

class QTimer;
class QWidget;

namespace test_support {

// How long a test waits for something bound to happen (bytes on the line, a box, a paint):
// generous, so that a machine busy with a build beside the tests fails no test that an idle
// one passes. Met at once on a sound run; only a fault waits it out.
inline constexpr int WAIT_MS = 10000;

// Reads a whole file; empty when it cannot be read.
QByteArray read_file(const QString& path);
// Writes bytes to a file, creating or emptying it.
bool write_file(const QString& path, const QByteArray& bytes);

// Makes a directory the working directory while it lives (the disconnect request is looked
// for there), and goes back to the one before.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const QString& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    QString before_;
};

// Captures what the process writes to standard output (or error) while fn runs, through a
// pipe on the file descriptor itself, so that C stdio and C++ streams are both caught.
QByteArray capture_stdout(const std::function<void()>& fn);
QByteArray capture_stderr(const std::function<void()>& fn);

// Watches for modal dialogs while it lives (checked every 20 ms while an event loop runs):
// each one that opens is recorded, handed to on_box if given (which may itself run a nested
// event loop), and then closed. It leaves no timer behind when it goes out of scope, so it
// can also show that no box opened at all.
class ModalBoxWatch {
  public:
    struct Box {
        QString title;
        QString text;  // empty for a dialog that is not a QMessageBox
        QString informative;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Each text of the box as it renders, as a screen reader reads it (markup in a label
        // that takes it reads as what it renders).
        QStringList shown;
    };

    explicit ModalBoxWatch(std::function<void(QWidget* box)> on_box = {});
    ~ModalBoxWatch();
    ModalBoxWatch(const ModalBoxWatch&) = delete;
    ModalBoxWatch& operator=(const ModalBoxWatch&) = delete;

    const QList<Box>& boxes() const { return boxes_; }

  private:
    void check();

    std::unique_ptr<QTimer> timer_;
    std::function<void(QWidget*)> on_box_;
    QList<Box> boxes_;
    bool in_handler_ = false;
};

// Lays out now what waits to be laid out: each layout of nested frames answers its own posted
// request, and its answer posts the request of the layout around it.
void lay_out_now();

// Whether the screen shows what w holds: what its window has painted of it (the offscreen
// platform keeps the window's image; an X server has it on its screen) beside w rendered anew
// from what it holds now.
bool shows_what_it_holds(QWidget* w);

}  // namespace test_support
