// Handlers wired through guarded(): one that takes the signal's argument, one that takes none,
// and (built only to show that it does not build) one that takes an argument of another type.
// The signal has a second, private argument, which a handler never takes.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "common/guard.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QObject sender;
    int with_name = 0, without = 0;
    QObject::connect(&sender, &QObject::objectNameChanged, &app,
                     common::guarded([&](const QString& name) { with_name += name == "x"; }));
    QObject::connect(&sender, &QObject::objectNameChanged, &app,
                     common::guarded([&] { ++without; }));
#ifdef HANDLER_THAT_DOES_NOT_FIT
    QObject::connect(&sender, &QObject::objectNameChanged, &app, common::guarded([](int) {}));
#endif
    // A failure ends the handler only.
    QObject::connect(&sender, &QObject::objectNameChanged, &app,
                     common::guarded([] { throw std::runtime_error("handler failed"); }));
    sender.setObjectName("x");
    if (with_name != 1 || without != 1) {
        std::fprintf(stderr, "handlers ran %d and %d times\n", with_name, without);
        return 1;
    }
    return 0;
}
