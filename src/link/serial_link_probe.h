#pragma once
// The one way tests and benchmarks look at a link's pacing; the link's own interface has no
// getters for it.

#include "link/serial_link.h"

namespace ledlink {

class SerialLinkProbe {
  public:
    explicit SerialLinkProbe(const SerialLink& link) : link_(link) {}

    // Whether the line or the board is still busy with what was sent.
    bool line_busy() const { return link_.writer_.busy(); }
    // Whether LED commands wait for the board.
    bool command_waiting() const { return link_.writer_.waiting(); }
    // Commands replaced while waiting, since the link was made.
    qint64 replaced_count() const { return link_.writer_.replaced_count(); }

  private:
    const SerialLink& link_;
};

inline SerialLinkProbe probe(const SerialLink& link) {
    return SerialLinkProbe(link);
}

}  // namespace ledlink
