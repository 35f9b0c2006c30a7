// The built program as a user runs it: copied into a directory of its own with a parameter
// file that names the simulated controller's port, started on a virtual X server, driven by
// real X input. Checks the bytes on the line and both files written at the exit.

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/led_color_test.h"
#include "colorpage/color_check_page.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "picker/color.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "support/test_support.h"

using test_support::read_file;
using test_support::write_file;

namespace {

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(15000);
    return p.readAllStandardOutput().trimmed();
}

void xdo(const QStringList& args) {
    run("xdotool", args);
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
  private slots:
    void connect_keys_and_escape_through_the_real_program();
};

void EndToEndTest::connect_keys_and_escape_through_the_real_program() {
    const QString tool = qEnvironmentVariable("CORVILUX_TOOL");
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));

    QTemporaryDir dir;
    const QString exe = dir.filePath("CorviluxTest");
    QVERIFY(QFile::copy(tool, exe));
    QFile::setPermissions(exe, QFile::permissions(tool));

    ledsim::PtyHost host;
    const QByteArray param =
        "{\"color\": \"#ff8000\", \"Lednum\": 3, \"LedCount\": 2, \"comport\": \"" +
        host.slave_path().toUtf8() + "\"}";
    QVERIFY(write_file(dir.filePath("CorviluxTest_param.json"), param));
    QVERIFY(write_file(dir.filePath("CorviluxTest_config.json"), "{\"startpage\": 1}"));

    // The same window built here, on the same X server with the same settings, tells where
    // the button lies inside the tool's window.
    QPoint connect_at;
    {
        settings::ConfigFile config(dir.filePath("CorviluxTest_config.json"));
        settings::ParamFile params(dir.filePath("CorviluxTest_param.json"));
        params.apply_override(config);
        params.fileexists = false;
        config.filepath = dir.filePath("unused.json");
        auto* twin = new app::LEDColorTest(config, params);
        twin->show();
        QVERIFY(QTest::qWaitForWindowExposed(twin));
        QPushButton* button = nullptr;
        for (auto* b : twin->findChildren<QPushButton*>()) {
            if (b->text() == "Verbinden")
                button = b;
        }
        QVERIFY(button);
        connect_at = button->mapTo(twin, button->rect().center());
        delete twin;
    }

    QProcess program;
    program.setWorkingDirectory(dir.path());
    program.start(exe, {});
    QVERIFY(program.waitForStarted());

    QString window;
    for (int i = 0; i < 100 && window.isEmpty(); ++i) {
        window = QString::fromUtf8(run("xdotool", {"search", "--name", "^CorviluxLib$"}))
                     .split('\n')
                     .value(0);
        if (window.isEmpty())
            QTest::qWait(100);
    }
    QVERIFY2(!window.isEmpty(), "the tool's window did not appear");
    xdo({"windowfocus", "--sync", window});
    QTest::qWait(300);

    xdo({"mousemove", "--window", window, QString::number(connect_at.x()),
         QString::number(connect_at.y())});
    xdo({"click", "1"});
    QVERIFY(host.wait_for_received(7, 5000));
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT(
        (out += program.readAllStandardOutput()).contains("Feedback from ARDUINO"), 5000);

    // The start color #ff8000 shows as whole-number HSV 30, 100, 100; F steps the hue up, r the
    // red down, + the address up.
    xdo({"windowfocus", "--sync", window});
    xdo({"key", "--delay", "100", "F", "r", "plus"});
    const picker::Rgb start = picker::hsv_to_rgb(30, 100, 100);
    const picker::Rgb hue_up = picker::hsv_to_rgb(31, 100, 100);
    QByteArray expected = "#BEGIN\n";
    expected += ledlink::led_command(3, hue_up.r, hue_up.g, hue_up.b, 2);
    expected += ledlink::led_command(3, hue_up.r - 1, hue_up.g, hue_up.b, 2);
    expected += ledlink::led_command(4, hue_up.r - 1, hue_up.g, hue_up.b, 2);
    QVERIFY(host.wait_for_received(expected.size(), 5000));
    Q_UNUSED(start);

    xdo({"key", "Escape"});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    expected += "#L00 00 00 00 FF\n";
    QVERIFY(host.wait_for_received(expected.size(), 2000));
    QCOMPARE(host.received(), expected);

    const QString hex = picker::rgb_to_hexa(hue_up.r - 1, hue_up.g, hue_up.b);
    QCOMPARE(read_file(dir.filePath("CorviluxTest_param.json")),
             "{\n    \"color\": \"" + hex.toUtf8() + "\",\n    \"cor_color\": \"" +
                 hex.toUpper().toUtf8() +
                 "\",\n    \"Lednum\": 4,\n    \"LedCount\": 2,\n    \"comport\": \"" +
                 host.slave_path().toUtf8() + "\"\n}");
    const QByteArray config = read_file(dir.filePath("CorviluxTest_config.json"));
    QVERIFY(config.contains("\"serportname\": \"" + host.slave_path().toUtf8() + "\","));
    QVERIFY(config.contains("\"lastLed\": 4,"));
    QVERIFY(config.contains("\"old_color\": \"" + hex.toUtf8() + "\","));
}

QTEST_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
