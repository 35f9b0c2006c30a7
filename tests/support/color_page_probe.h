#pragma once
// The tests' and the benchmarks' one way to the color check page's parts: they are found in
// the page's widget tree, as any Qt code finds a widget, by type or by name.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>

#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/disconnect_watch.h"
#include "colorpage/reconnect_watch.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "picker/color_area.h"
#include "picker/gradient_bar.h"

namespace colorpage {

class ColorCheckPageProbe {
  public:
    explicit ColorCheckPageProbe(const ColorCheckPage& page) : page_(page) {}

    // The start color of the run, as the old-color swatch shows it.
    picker::Rgb old_color() const { return picker::rgb_of(old_preview()->color()); }
    // The correction switch: 1 on, 0 off, as the settings store it.
    int s_ledcorvar() const { return panel()->correction_on() ? 1 : 0; }
    QString ledcorvalue() const { return page_.ledcorvalue(); }
    ColorFields* fields() const { return find<ColorFields>(); }
    ControllerPanel* panel() const { return find<ControllerPanel>(); }
    PaletteWell* palette() const { return find<PaletteWell>(); }
    picker::ColorArea* area() const { return find<picker::ColorArea>(); }
    picker::ColorBar* bar() const { return find<picker::ColorBar>(); }
    QFrame* preview_frame() const { return find<QFrame>("preview"); }
    Swatch* old_preview() const { return find<Swatch>("old_color"); }
    Swatch* color_preview() const { return find<Swatch>("current_color"); }
    DisconnectWatch* disconnect_watch() const { return find<DisconnectWatch>(); }
    ReconnectWatch* reconnect_watch() const { return find<ReconnectWatch>(); }
    // What the line after "ARDUINO:" shows.
    QString values_line() const { return panel()->s_ledcorvalue()->text(); }
    // The lamp finder's switch, "Nur Auswahl leuchtet", and the correction presets, "Vorgabe".
    QCheckBox* finder() const;
    QComboBox* preset() const { return panel()->findChild<QComboBox*>(); }

  private:
    template <typename T>
    T* find(const QString& name = {}) const {
        return page_.findChild<T*>(name);
    }

    const ColorCheckPage& page_;
};

inline QCheckBox* ColorCheckPageProbe::finder() const {
    for (QCheckBox* box : panel()->findChildren<QCheckBox*>()) {
        if (box != panel()->s_ledcor())
            return box;
    }
    return nullptr;
}

inline ColorCheckPageProbe probe(const ColorCheckPage& page) {
    return ColorCheckPageProbe(page);
}
inline ColorCheckPageProbe probe(const ColorCheckPage* page) {
    return ColorCheckPageProbe(*page);
}

}  // namespace colorpage
