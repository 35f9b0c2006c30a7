#pragma once
// What the simulator writes on standard output: the port's path as the first line, and in the
// headless face a line per command and a summary at the end. Each line is flushed at once:
// whoever started the simulator reads them through a pipe.

#include <QString>

#include "ledsim/pty_host.h"

namespace ledsim {

void put_line(const QString& text);

// Has the host put a line for each command it receives and, with reset_ms, for each time the
// program opens the port. The lines are put on the host's thread.
void report_each_command(HostOptions& options);

// The summary of a host whose terminal is closed: the commands, the malformed lines and the
// longest wait for the line, and what a restart ignored or the strip lost where the options
// make that happen.
void put_summary(const PtyHost& host, const HostOptions& options);

}  // namespace ledsim
