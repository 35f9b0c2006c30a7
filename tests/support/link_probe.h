#pragma once
// The tests' and the benchmarks' view of a link's pacing, through SerialLink::pacing().

#include "link/serial_link.h"

namespace ledlink {

class SerialLinkProbe {
  public:
    explicit SerialLinkProbe(const SerialLink& link) : link_(link) {}

    // Whether the line or the board is still busy with what was sent.
    bool line_busy() const { return link_.pacing().line_busy; }
    // Whether LED commands wait for the board.
    bool command_waiting() const { return link_.pacing().command_waiting; }
    // Commands replaced while waiting, since the link was made.
    qint64 replaced_count() const { return link_.pacing().replaced; }

  private:
    const SerialLink& link_;
};

inline SerialLinkProbe probe(const SerialLink& link) {
    return SerialLinkProbe(link);
}

}  // namespace ledlink
