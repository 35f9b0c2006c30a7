#include "picker/marker.h"

#include <QPainter>

namespace picker {

namespace {
constexpr int frame = 1;                      // around each arm of the cross
constexpr int arm_gap = 3;                    // from the centre to the start of each arm
constexpr int arm_end = cross_reach - frame;  // from the centre to the end of each arm
constexpr int cursor_half = cursor_reach;     // the cursor is 2 * cursor_half + 1 pixels wide
}  // namespace

QColor contrast_color(Rgb shown) {
    const int luma = (299 * shown.r + 587 * shown.g + 114 * shown.b) / 1000;
    return luma >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QRect cross_rect(QPointF centre) {
    const QPoint p = centre.toPoint();
    const int reach = cross_reach + 1;
    return {p.x() - reach, p.y() - reach, 2 * reach + 1, 2 * reach + 1};
}

void draw_cross(QPainter& painter, QPointF centre, QColor color) {
    const QPoint p = centre.toPoint();
    const int len = arm_end - arm_gap + 1;
    // Two pixels thick (the centre row or column and the one after it), so the cross stays
    // visible on a busy gradient.
    const QRect arms[] = {
        {p.x() - arm_end, p.y(), len, 2},
        {p.x() + arm_gap, p.y(), len, 2},
        {p.x(), p.y() - arm_end, 2, len},
        {p.x(), p.y() + arm_gap, 2, len},
    };
    // The frame shows the arms where the color under them is close to theirs: beside the
    // selected color, or over what lies behind an area's margin.
    const QColor other = color.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    for (const QRect& arm : arms)
        painter.fillRect(arm.adjusted(-frame, -frame, frame, frame), other);
    for (const QRect& arm : arms)
        painter.fillRect(arm, color);
}

QRect cursor_rect(double x, int bar_height) {
    const int cx = qRound(x);
    return {cx - cursor_half - 1, 0, 2 * cursor_half + 3, bar_height};
}

void draw_cursor(QPainter& painter, double x, int bar_height) {
    const int cx = qRound(x);
    painter.fillRect(cx - cursor_half, 0, 2 * cursor_half + 1, bar_height, Qt::black);
    painter.fillRect(cx - cursor_half + 1, 1, 2 * cursor_half - 1, bar_height - 2, Qt::white);
}

QColor focus_frame_color(const QPalette& palette, QPalette::ColorRole background) {
    if (palette.color(background).lightness() >= 128)
        return QColor(0x4D, 0x4D, 0x4D);
    return palette.color(QPalette::Highlight);
}

void draw_focus_frame(QPainter& painter, QRect outer, QColor color) {
    const int w = focus_frame_width;
    painter.fillRect(outer.left(), outer.top(), outer.width(), w, color);
    painter.fillRect(outer.left(), outer.bottom() - w + 1, outer.width(), w, color);
    painter.fillRect(outer.left(), outer.top() + w, w, outer.height() - 2 * w, color);
    painter.fillRect(outer.right() - w + 1, outer.top() + w, w, outer.height() - 2 * w, color);
}

}  // namespace picker
