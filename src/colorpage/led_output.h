#pragma once
// The LEDs and what the controller panel says of the link to them. Each output step sends the
// page's color to the LEDs the panel chooses; the lamp finder first switches off those lit by
// the step before and no longer chosen. The panel's status label tells whether the link is
// held, gone, or lost and waited for.

#include <QString>

#include "link/led_command.h"
#include "picker/color.h"

namespace ledlink {
class SerialLink;
}

namespace colorpage {

class ControllerPanel;

class LedOutput {
  public:
    LedOutput(ledlink::SerialLink& link, ControllerPanel& panel);

    // Shows the chosen LEDs in force on the panel and, while the link is held, lights them in
    // rgb. A write that fails throws ledlink::LinkError and lights nothing more; the link
    // reports its loss itself (SerialLink::lost), which is the one way a lost link is shown.
    void send(picker::Rgb rgb);

    // The status label: the link is held; there is none (the board did not answer, or the
    // user let go); it was lost and the page waits for the board, since now.
    void show_connected();
    void show_not_connected();
    void show_waiting();

  private:
    // With the lamp finder on, the LEDs lit before and no longer chosen go dark.
    void switch_off_left_out(const ledlink::LedRange& chosen);

    ledlink::SerialLink& link_;
    ControllerPanel& panel_;
    ledlink::LedRange lit_;  // the LEDs of the last step that went out, or would have
};

}  // namespace colorpage
