#pragma once
// Waiting for the simulated board, and judging how a board that drives its strip took the
// lines written to it: the tests of the board, the link, the page and the whole program do
// both the same way.

#include <QByteArray>
#include <QString>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "ledsim/pty_host.h"
#include "support/test_support.h"

namespace test_support {

// Waits until the board has dealt with every byte that has reached it (PtyHost::idle());
// false when it has not within WAIT_MS.
inline bool wait_until_idle(const ledsim::PtyHost& host) {
    return QTest::qWaitFor([&] { return host.idle(); }, WAIT_MS);
}

// The lines the board lost bytes of, once it has taken everything: those it counted as
// garbled, and the last line written (last) when its line feed went with the lost bytes, so
// that it never ended.
inline int damaged_lines(const ledsim::PtyHost& host, const QByteArray& last = {}) {
    const std::vector<ledsim::Command> history = host.history();
    const bool last_ended =
        last.isEmpty() ||
        (!history.empty() && (history.back().kind == ledsim::Command::Kind::Garbled ||
                              history.back().line + '\n' == last));
    return host.garbled_count() + (last_ended ? 0 : 1);
}

// What reached the board whole, the last line written (last, where given) judged as the others
// are. A pseudo-terminal cannot say when bytes were written, only when the simulated board read
// them; on a loaded machine (a build beside the tests) it reads two commands that were written
// apart close together now and then, up to a line in 14 seen here. So a line in 10 (at least
// one) may arrive garbled, the last one too; a link that does not wait for the board garbles
// about half the lines of a 125 Hz drag.
inline void expect_nothing_garbled(const ledsim::PtyHost& host, const QByteArray& last = {}) {
    QVERIFY2(host.received().endsWith(last), "not the last line written");
    const int lines = int(host.history().size());
    const int damaged = damaged_lines(host, last);
    QVERIFY2(damaged <= std::max(1, lines / 10),
             qPrintable(QStringLiteral("%1 of %2 lines garbled, %3 bytes lost")
                            .arg(damaged)
                            .arg(lines)
                            .arg(host.lost_bytes())));
    if (damaged == 0 && !last.isEmpty())
        QCOMPARE(host.last_command() + '\n', last);
}

}  // namespace test_support
