/*
 * Formats what the simulator prints and sends it through put_line. report_each_command installs
 * callbacks in the options, and the command callback carries its own running number and loss
 * totals from call to call. put_summary instead reads its totals from the host.
 */
#include "ledsim/console.h"

#include <chrono>
#include <cstdio>

namespace ledsim {

namespace {

// Rounds to microseconds: 1234567 ns gives "1.235 ms".
QString milliseconds(std::chrono::nanoseconds time) {
    return QString::number(double(time.count()) / 1e6, 'f', 3) + QStringLiteral(" ms");
}

// The losses the headless face reports with each garbled line, added up from the lines
// themselves (the host's own counters are not to be read from its thread).
struct Losses {
    qsizetype bytes = 0;
    int lines = 0;

    // Adds first and formats afterwards, so the totals include this line. After lines that lost 3
    // and 2 bytes, the second reports 2 lost, 5 in all, 2 garbled lines.
    QString add(const Command& garbled) {
        bytes += garbled.lost;
        ++lines;
        return QStringLiteral("  [%1 bytes lost; in all %2 bytes lost, %3 garbled lines]")
            .arg(garbled.lost)
            .arg(bytes)
            .arg(lines);
    }
};

}  // namespace

void put_line(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void report_each_command(HostOptions& options) {
    const bool paced = options.baud > 0;
    const bool strip = options.leds > 0;
    // The flags are copied, so the callback does not depend on options staying alive; mutable lets
    // count and losses change between calls.
    options.on_command = [count = 0, paced, strip,
                          losses = Losses{}](const Command& command) mutable {
        // The received text is inserted last, so a percent sign followed by a digit in it is not
        // taken for a placeholder.
        QString text = QStringLiteral("%1: %2").arg(++count).arg(describe(command));
        if (paced) {
            const auto at = std::chrono::duration_cast<std::chrono::microseconds>(
                command.arrived.time_since_epoch());
            text += QStringLiteral("  [arrived %1 s, queued %2]")
                        .arg(QString::number(double(at.count()) / 1e6, 'f', 6),
                             milliseconds(command.queued));
        }
        if (strip && command.kind == Command::Kind::Garbled)
            text += losses.add(command);
        put_line(text);
    };
    if (options.reset_ms > 0) {
        options.on_open = [ms = options.reset_ms] {
            put_line(QStringLiteral("port opened: restarting, input ignored for %1 ms").arg(ms));
        };
    }
}

void put_summary(const PtyHost& host, const HostOptions& options) {
    QString summary =
        QStringLiteral("summary: %1 commands received, %2 malformed lines, longest queued %3")
            .arg(host.command_count())
            .arg(host.malformed_count())
            .arg(milliseconds(host.longest_queued()));
    if (options.reset_ms > 0)
        summary += QStringLiteral(", %1 bytes ignored while restarting").arg(host.ignored_bytes());
    if (options.leds > 0)
        summary += QStringLiteral(", %1 bytes lost while driving the strip, %2 garbled lines")
                       .arg(host.lost_bytes())
                       .arg(host.garbled_count());
    put_line(summary);
}

}  // namespace ledsim
