/*
 * Shows the simulated board's state in a window. LedWindow pulls everything from the host in
 * refresh(), which attach() runs once and the window's user runs again after changes, and hands
 * the LED colors to LampStrip. The strip compares them with its own copy and asks for a repaint
 * only when they differ. paintEvent() draws from that copy, so painting never has to wait for the
 * host.
 */
#include "ledsim/led_window.h"

#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "ledsim/pty_host.h"

namespace ledsim {

namespace {
constexpr int COLUMNS = 32;
// Must divide without a remainder, or sizeHint() would leave out the last, partly filled row: 256
// / 32 gives 8.
constexpr int ROWS = LED_COUNT / COLUMNS;
constexpr int CELL_W = 30;
constexpr int CELL_H = 40;
constexpr int LAMP = 22;  // lamp diameter in pixels
}  // namespace

LampStrip::LampStrip(QWidget* parent) : QWidget(parent) {
    // Qt fills the widget with the palette's Window color before paintEvent(), which therefore
    // draws only lamps and labels.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x18, 0x18, 0x1c));
    setPalette(p);
}

void LampStrip::set_leds(const std::array<Rgb, LED_COUNT>& leds) {
    if (leds == leds_)
        return;
    leds_ = leds;
    update();
}

QSize LampStrip::sizeHint() const {
    // 968 by 328 pixels: the cells plus the margin of 4 on each side that paintEvent() starts
    // from.
    return {COLUMNS * CELL_W + 8, ROWS * CELL_H + 8};
}

void LampStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (int i = 0; i < LED_COUNT; ++i) {
        // LED 100 is in column 4 of row 3, so its cell starts at (124, 124) and its lamp at (128,
        // 126).
        const int x = 4 + (i % COLUMNS) * CELL_W;
        const int y = 4 + (i / COLUMNS) * CELL_H;
        const QRectF lamp(x + (CELL_W - LAMP) / 2.0, y + 2, LAMP, LAMP);
        const QColor color(leds_[i].r, leds_[i].g, leds_[i].b);
        // Only exact black counts as off; a color as faint as (1, 0, 0) is still drawn as lit.
        const bool dark = leds_[i] == Rgb{};
        if (dark) {
            painter.setBrush(QColor(0x30, 0x30, 0x34));
        } else {
            // A lit lamp: full color at the rim, lighter towards its middle.
            QRadialGradient glow(lamp.center(), LAMP / 2.0);
            glow.setColorAt(0.0, color.lighter(160));
            glow.setColorAt(1.0, color);
            painter.setBrush(glow);
        }
        painter.setPen(QPen(QColor(0x60, 0x60, 0x66), 1));
        painter.drawEllipse(lamp);
        painter.setPen(QColor(0xa0, 0xa0, 0xa8));
        painter.drawText(QRectF(x, y + LAMP + 3, CELL_W, CELL_H - LAMP - 3),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(i));
    }
}

LedWindow::LedWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("LED controller simulator"));
    auto* layout = new QVBoxLayout(this);
    port_ = new QLabel(this);
    port_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    strip_ = new LampStrip(this);
    last_command_ = new QLabel(this);
    counters_ = new QLabel(this);
    // What a program wrote to the port, and the port's path: shown as written.
    for (QLabel* label : {port_, last_command_, counters_})
        label->setTextFormat(Qt::PlainText);
    layout->addWidget(port_);
    layout->addWidget(strip_);
    layout->addWidget(last_command_);
    layout->addWidget(counters_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LedWindow::attach(const PtyHost& host, const QString& name) {
    // Only the address is kept, so the host must outlive every later refresh().
    host_ = &host;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the name stays as it
    // is.
    port_->setText(
        name.isEmpty()
            ? QStringLiteral("Serial port to open: %1").arg(host.slave_path())
            : QStringLiteral("Serial port to open: %1 (now %2)").arg(name, host.slave_path()));
    refresh();
}

void LedWindow::refresh() {
    if (!host_)
        return;
    // Each getter locks the host separately, so the values may stem from slightly different
    // moments.
    strip_->set_leds(host_->leds());
    const QByteArray last = host_->last_command();
    last_command_->setText(
        QStringLiteral("Last command: %1")
            .arg(last.isEmpty() ? QStringLiteral("(none yet)") : escape_bytes(last)));
    QString counters = QStringLiteral("Commands: %1    Malformed lines: %2")
                           .arg(host_->command_count())
                           .arg(host_->malformed_count());
    if (host_->strip_leds() > 0)
        counters += QStringLiteral("    Garbled lines: %1    Lost bytes: %2")
                        .arg(host_->garbled_count())
                        .arg(host_->lost_bytes());
    if (!host_->master_open())
        counters += QStringLiteral("    (terminal closed)");
    counters_->setText(counters);
}

}  // namespace ledsim
