#pragma once
// The colors the page has shown, for going back and forth (Control-z, Control-y) and for
// flipping between the last two (v).

#include <cstddef>
#include <optional>
#include <vector>

#include "picker/color.h"

namespace colorpage {

class ColorHistory {
  public:
    static constexpr std::size_t LIMIT = 100;  // the oldest colors go beyond this

    // A color the page has shown; the first one starts the history. Nothing happens when it is the
    // current one; otherwise it becomes the current one, and the colors gone back over are
    // forgotten. Within a group, only the first color makes a new entry; the others replace it.
    void record(picker::Rgb rgb);
    // A drag from press to release is one group: one entry, its last color.
    void begin_group();
    void end_group();

    // The color before the current one, and the one after it again; nothing at either end.
    std::optional<picker::Rgb> back();
    std::optional<picker::Rgb> forward();
    // The color before the current one; right after a flip, the one flipped from.
    std::optional<picker::Rgb> flip();

  private:
    std::vector<picker::Rgb> entries_;
    std::size_t at_ = 0;
    bool grouping_ = false;
    bool group_entry_ = false;  // the group has made its entry, the current one
    bool flipped_ = false;      // the last move was a flip back
};

}  // namespace colorpage
