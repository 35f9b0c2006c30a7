#pragma once
// The one way tests and benchmarks reach the color check page's parts and what it shows; the
// page's own interface has no getters for them.

#include "colorpage/color_check_page.h"

namespace colorpage {

class ColorCheckPageProbe {
  public:
    explicit ColorCheckPageProbe(const ColorCheckPage& page) : page_(page) {}

    picker::Rgb old_color() const { return page_._old_color; }
    int s_ledcorvar() const { return page_.s_ledcorvar(); }
    QString ledcorvalue() const { return page_.ledcorvalue(); }
    ColorFields* fields() const { return page_.fields_; }
    ControllerPanel* panel() const { return page_.panel_; }
    PaletteWell* palette() const { return page_.palette_; }
    picker::ColorArea* area() const { return page_.area_; }
    picker::ColorBar* bar() const { return page_.bar_; }
    QFrame* preview_frame() const { return page_.preview_frame_; }
    Swatch* old_preview() const { return page_.old_preview_; }
    Swatch* color_preview() const { return page_.color_preview_; }
    const DisconnectWatch& disconnect_watch() const { return *page_.watch_; }

  private:
    const ColorCheckPage& page_;
};

inline ColorCheckPageProbe probe(const ColorCheckPage& page) {
    return ColorCheckPageProbe(page);
}
inline ColorCheckPageProbe probe(const ColorCheckPage* page) {
    return ColorCheckPageProbe(*page);
}

}  // namespace colorpage
