#pragma once
// The tests' and the benchmarks' one way to the color check page's parts: the page's own
// parts by type, the controls by the name a screen reader reads for them, so that a control a
// test reaches is one a user of assistive technology can find.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QtGlobal>

#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/disconnect_watch.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "colorpage/reconnect_watch.h"
#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"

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
    // The swatches are named by their caption and the color they show.
    Swatch* old_preview() const { return named<Swatch>("Startfarbe", Match::Start); }
    Swatch* color_preview() const { return named<Swatch>("Aktuelle Farbe", Match::Start); }
    // The frame around the two swatches.
    QFrame* preview_frame() const { return qobject_cast<QFrame*>(old_preview()->parentWidget()); }
    DisconnectWatch* disconnect_watch() const { return find<DisconnectWatch>(); }
    ReconnectWatch* reconnect_watch() const { return find<ReconnectWatch>(); }

    // The controller panel's controls.
    picker::Spinbox* cs_red() const { return in_panel<picker::Spinbox>("Rot"); }
    picker::Spinbox* cs_green() const {
        return in_panel<picker::Spinbox>(QString::fromUtf8("Grün"));
    }
    picker::Spinbox* cs_blue() const { return in_panel<picker::Spinbox>("Blau"); }
    // The correction switch.
    QCheckBox* s_ledcor() const { return in_panel<QCheckBox>("LED Farbstichkorrektur"); }
    // The lamp finder's switch.
    QCheckBox* finder() const { return in_panel<QCheckBox>("Nur Auswahl leuchtet"); }
    // The correction presets.
    QComboBox* preset() const { return in_panel<QComboBox>("Vorgabe"); }
    // The link's status; its name says the state after the caption.
    QLabel* arduino_status() const {
        return named<QLabel>("Verbindungsstatus", Match::Start, panel());
    }
    // The line after "ARDUINO:", found by its caption.
    ValuesLine* s_ledcorvalue() const;
    // What that line shows.
    QString values_line() const { return s_ledcorvalue()->text(); }

  private:
    enum class Match { Whole, Start };

    template <typename T>
    T* find() const {
        return page_.findChild<T*>();
    }
    // The widget of type T under root (the page if none) whose name, as assistive technology
    // reads it, is name (Whole) or begins with it (Start).
    template <typename T>
    T* named(const QString& name, Match match, const QWidget* root = nullptr) const;
    template <typename T>
    T* in_panel(const QString& name) const {
        return named<T>(name, Match::Whole, panel());
    }

    const ColorCheckPage& page_;
};

template <typename T>
T* ColorCheckPageProbe::named(const QString& name, Match match, const QWidget* root) const {
    for (T* w : (root ? root : &page_)->template findChildren<T*>()) {
        // A name given to the widget, or else the one its interface computes (a check box's
        // text, a swatch's caption and color). A combo box's interface gives its current entry
        // instead of the name it was given.
        QString spoken = w->accessibleName();
        if (spoken.isEmpty()) {
            if (const QAccessibleInterface* access = QAccessible::queryAccessibleInterface(w))
                spoken = access->text(QAccessible::Name);
        }
        if (match == Match::Whole ? spoken == name : spoken.startsWith(name))
            return w;
    }
    qWarning("ColorCheckPageProbe: no control named \"%s\"", qPrintable(name));
    return nullptr;
}

inline ValuesLine* ColorCheckPageProbe::s_ledcorvalue() const {
    const QLabel* caption = named<QLabel>("ARDUINO:", Match::Whole, panel());
    return caption ? qobject_cast<ValuesLine*>(caption->buddy()) : nullptr;
}

inline ColorCheckPageProbe probe(const ColorCheckPage& page) {
    return ColorCheckPageProbe(page);
}
inline ColorCheckPageProbe probe(const ColorCheckPage* page) {
    return ColorCheckPageProbe(*page);
}

}  // namespace colorpage
