#pragma once
// The color sent, copied for the library's configuration program: to the clipboard as
// "#RRGGBB" or "R,G,B", and the value label's context menu that offers both.

#include <QString>

#include "picker/color.h"

class QPoint;
class QWidget;

namespace colorpage {

enum class CopyForm { Hex, Decimal };

// "#RRGGBB" (upper case), or "R,G,B" in decimal.
QString color_text(picker::Rgb rgb, CopyForm form);

// The color to the clipboard in that form.
void copy_color(picker::Rgb rgb, CopyForm form);

// A context menu at a global position, offering the two forms of rgb; it goes when closed.
// Opened by_keyboard, its first entry is chosen already, so that Return copies "#RRGGBB" and
// the arrows go from there.
void show_values_menu(QWidget* parent, const QPoint& global, picker::Rgb rgb,
                      bool by_keyboard = false);

}  // namespace colorpage
