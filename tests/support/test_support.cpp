/*
 * Helpers for tests: whole-file access, a scoped working directory, capture of the process's
 * output, closing of modal boxes, and a check of painted pixels. Both captures share one function
 * that redirects the descriptor into a pipe and empties it on a second thread. The box watch polls
 * with a timer, so it sees boxes only while an event loop runs.
 */
#include "support/test_support.h"

#include <QAccessible>
#include <QLabel>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// The C runtime's pipe takes a size and a mode.
static int pipe(int fds[2]) {
    // Binary mode keeps the runtime from translating line ends, so captured bytes stay as written.
    return _pipe(fds, 1 << 16, _O_BINARY);
}
#else
#include <unistd.h>
#endif
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <thread>

namespace test_support {

QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

WorkingDirectory::WorkingDirectory(const QString& path) : before_(QDir::currentPath()) {
    if (!QDir::setCurrent(path))
        qFatal("cannot work in %s", qPrintable(path));
}

WorkingDirectory::~WorkingDirectory() {
    QDir::setCurrent(before_);
}

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure too.
    return f.write(bytes) == bytes.size();
}

namespace {
QByteArray capture_fd(int fd, std::FILE* stream, const std::function<void()>& fn) {
    // Text buffered before the capture goes to the old target, not into the pipe.
    std::fflush(stream);
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return {};
    const int saved = dup(fd);
    dup2(pipefd[1], fd);
    close(pipefd[1]);
    QByteArray captured;
    // Reads while fn runs: a pipe holds a limited amount, and fn would block for good once it was
    // full.
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
            captured.append(buf, n);
    });
    fn();
    std::fflush(stream);
    // Putting the old descriptor back closes the last write end of the pipe here, which gives the
    // reader its end of file. It must come before join(), or the reader would wait on.
    dup2(saved, fd);
    close(saved);
    reader.join();
    close(pipefd[0]);
    // Qt Test's own warnings go to standard output too; they are not the program's lines.
    QByteArray lines;
    for (const QByteArray& line : captured.split('\n')) {
        if (line.startsWith("QWARN  : ") || line.startsWith("QDEBUG : ") ||
            line.startsWith("QINFO  : "))
            continue;
        lines += line + '\n';
    }
    // Each piece got a newline, also the one after the last split: "a\nb\n" splits into "a", "b"
    // and "", giving one newline too many.
    lines.chop(1);
    return lines;
}
}  // namespace

QByteArray capture_stdout(const std::function<void()>& fn) {
    return capture_fd(1, stdout, fn);
}
QByteArray capture_stderr(const std::function<void()>& fn) {
    return capture_fd(2, stderr, fn);
}

ModalBoxWatch::ModalBoxWatch(std::function<void(QWidget* box)> on_box)
    : timer_(std::make_unique<QTimer>()), on_box_(std::move(on_box)) {
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { check(); });
    timer_->start(20);
}

// Defined here because QTimer is only declared in the header, and unique_ptr needs the whole type
// to delete it.
ModalBoxWatch::~ModalBoxWatch() = default;

void ModalBoxWatch::check() {
    // on_box may run a nested event loop, in which this timer fires again for the same box.
    if (in_handler_)
        return;
    // The handler may close and delete the box itself; the QPointer is then null and the second
    // check below ends the call.
    QPointer<QWidget> box = QApplication::activeModalWidget();
    if (!box)
        return;
    Box seen;
    seen.title = box->windowTitle();
    if (auto* message = qobject_cast<QMessageBox*>(box.data())) {
        seen.text = message->text();
        seen.informative = message->informativeText();
        seen.icon = message->icon();
    }
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            seen.shown << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    }
    boxes_.append(seen);
    if (on_box_) {
        in_handler_ = true;
        on_box_(box);
        in_handler_ = false;
    }
    if (!box)
        return;
    // done() closes a message box even where it would ignore close() for want of an escape button.
    if (auto* dialog = qobject_cast<QDialog*>(box.data()))
        dialog->done(0);
    else
        box->close();
}

void lay_out_now() {
    // Deeper than any nesting of the windows' frames.
    for (int depth = 0; depth < 32; ++depth)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool shows_what_it_holds(QWidget* w) {
    QWidget* window = w->window();
    const qreal dpr = window->devicePixelRatio();
    const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
    // Widget positions are in logical units and the grabbed image is in device pixels, hence the
    // factor.
    const QRect at(w->mapTo(window, QPoint()) * dpr, w->size() * dpr);
    // Both images get the same format, so that only the colors decide the comparison.
    const QImage painted = screen.copy(at).convertToFormat(QImage::Format_RGB32);
    const QImage fresh = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return painted == fresh;
}

}  // namespace test_support
