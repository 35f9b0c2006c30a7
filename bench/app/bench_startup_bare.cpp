// The reference for the tool's start-up: a bare main window holding one label, built and
// shown the way the tool's main() does it, timed by the same probe.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include "first_frame.h"

int main(int argc, char** argv) {
    bench::FirstFrameProbe probe(argc, argv);
    QApplication application(argc, argv);

    QPointer<QMainWindow> window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("bare"));
    window->setCentralWidget(new QLabel(QStringLiteral("Farbtest"), window));
    probe.watch(window);
    window->show();
    const int rc = application.exec();
    delete window.data();  // quitting may already have closed, and so deleted, it
    return rc;
}
