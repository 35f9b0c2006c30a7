#include "colorpage/color_history.h"

namespace colorpage {

using picker::Rgb;

void ColorHistory::record(Rgb rgb) {
    if (!entries_.empty() && rgb == entries_[at_])
        return;
    flipped_ = false;
    if (grouping_ && group_entry_) {
        // A drag that comes back to where it began leaves no entry.
        if (at_ > 0 && entries_[at_ - 1] == rgb) {
            entries_.pop_back();
            --at_;
            group_entry_ = false;
        } else {
            entries_[at_] = rgb;
        }
        return;
    }
    if (!entries_.empty())
        entries_.resize(at_ + 1);  // what was gone back over
    entries_.push_back(rgb);
    if (entries_.size() > LIMIT)
        entries_.erase(entries_.begin());
    at_ = entries_.size() - 1;
    group_entry_ = grouping_;
}

void ColorHistory::begin_group() {
    grouping_ = true;
    group_entry_ = false;
}

void ColorHistory::end_group() {
    grouping_ = false;
    group_entry_ = false;
}

std::optional<Rgb> ColorHistory::back() {
    flipped_ = false;
    group_entry_ = false;  // a drag that goes on after this makes an entry of its own
    if (at_ == 0)
        return std::nullopt;
    return entries_[--at_];
}

std::optional<Rgb> ColorHistory::forward() {
    flipped_ = false;
    group_entry_ = false;
    if (at_ + 1 >= entries_.size())
        return std::nullopt;
    return entries_[++at_];
}

std::optional<Rgb> ColorHistory::flip() {
    if (flipped_)
        return forward();
    const std::optional<Rgb> before = back();
    flipped_ = before.has_value();
    return before;
}

}  // namespace colorpage
