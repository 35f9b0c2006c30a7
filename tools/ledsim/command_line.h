#pragma once
// The simulator's command line: its options, their help and what each sets.

#include <QString>
#include <optional>

#include "ledsim/engine.h"
#include "ledsim/pty_host.h"

class QCoreApplication;

namespace ledsim {

// What the command line asks of the simulator.
struct Setup {
    EngineOptions engine;
    HostOptions host;
    // No window: a line on standard output per command, and a summary at the end.
    bool headless = false;
    // The stable name to keep pointing at the terminal (--name).
    std::optional<QString> name;
};

// Whether the program is to run without a window: --headless, or a request for help, which
// must print where no display is.
bool wants_headless(int argc, char** argv);

// Reads the command line. Help and an unknown option end the program, as QCommandLineParser
// does; a value out of range is named on standard error and nothing is given (the program then
// ends with 2).
std::optional<Setup> read_command_line(const QCoreApplication& app);

}  // namespace ledsim
