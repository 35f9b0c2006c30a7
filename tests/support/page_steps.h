#pragma once
// Steps that the color check page's tests take with the simulated LED controller, in either
// window that holds the page.

#include <QtTest>

#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "support/board_checks.h"
#include "support/color_page_probe.h"
#include "support/link_probe.h"
#include "support/test_support.h"
#include "support/tool.h"

// A mouse event as the window system delivers it, at pos in w.
inline void send_mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline QList<int> fields_rgb(const colorpage::ColorCheckPage* p) {
    const picker::Rgb rgb = probe(p).fields()->rgb();
    return {rgb.r, rgb.g, rgb.b};
}

inline QList<int> fields_hsv(const colorpage::ColorCheckPage* p) {
    const picker::Hsv hsv = probe(p).fields()->hsv();
    return {hsv.h, hsv.s, hsv.v};
}

// Until the link has sent what waits and the line is free: the next LED command goes out at
// once, as after any pause a person makes between two actions.
template <typename Window>
void settle(ToolOf<Window>& t) {
    const ledlink::SerialLink& link = t.window->link();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !ledlink::probe(link).command_waiting() && !ledlink::probe(link).line_busy();
        },
        test_support::WAIT_MS));
}

// Connects the tool to the port of that name through the "Verbinden" button.
template <typename Window>
void connect_to(ToolOf<Window>& t, const QString& port) {
    t.config->serportname = port.toStdString();
    QTest::mouseClick(t.button("Verbinden"), Qt::LeftButton);
}

// Connects the tool to the simulator through the "Verbinden" button.
template <typename Window>
void connect_to(ToolOf<Window>& t, const ledsim::PtyHost& host) {
    connect_to(t, host.slave_path());
    settle(t);
}

// Every byte the board has received, once it has taken all that was written to it and
// nothing more has come for 150 ms. Where the tool is still there, settle it first (the
// overload below): an LED command waiting in the link is not written yet.
inline QByteArray all_received(const ledsim::PtyHost& host) {
    // On a time-out the comparison with what was expected tells what is missing.
    (void)test_support::wait_until_idle(host);
    // The event loop runs meanwhile, so that a command sent late would still show.
    qsizetype size = -1;
    while (host.received().size() != size) {
        size = host.received().size();
        QTest::qWait(150);
    }
    return host.received();
}

template <typename Window>
QByteArray all_received(ToolOf<Window>& t, const ledsim::PtyHost& host) {
    settle(t);
    return all_received(host);
}

// What the board has received after the last start command, as all_received() gives it.
inline QByteArray after_begin(const QByteArray& all) {
    const qsizetype at = all.lastIndexOf(ledlink::BEGIN_COMMAND);
    return at < 0 ? all : all.mid(at + ledlink::BEGIN_COMMAND_SIZE);
}

inline QByteArray after_begin(const ledsim::PtyHost& host) {
    return after_begin(all_received(host));
}

template <typename Window>
QByteArray after_begin(ToolOf<Window>& t, const ledsim::PtyHost& host) {
    return after_begin(all_received(t, host));
}
