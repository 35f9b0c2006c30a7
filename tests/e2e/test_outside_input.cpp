// What comes from outside the program, through the real program on a laptop screen (1366 by
// 768) under a window manager, read back as a screen reader reads it (AT-SPI): board replies
// and palette names shown as written and never obeyed, the spin boxes' values, settings files
// that a user edited, a palette wider than the screen and a position on no screen.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "e2e/accessible_program.h"
#include "e2e/atspi_client.h"
#include "e2e/e2e_support.h"
#include "ledsim/pty_host.h"
#include "support/test_support.h"

using namespace e2e;
using atspi::Ref;
using test_support::read_file;
using test_support::write_file;

namespace {

// Whether some process holds the FIFO open for reading (or waits to): a writer that will not
// wait can open it only then.
bool fifo_opened_by_someone(const QString& fifo) {
    const int fd = ::open(qPrintable(fifo), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != ENXIO;
}

// A JSON string of text.
QByteArray json_text(const QString& text) {
    QByteArray out = "\"";
    for (const QChar c : text) {
        if (c == u'\n')
            out += "\\n";
        else if (c == u'"' || c == u'\\')
            out += '\\' + QString(c).toUtf8();
        else
            out += QString(c).toUtf8();
    }
    return out + '"';
}

QByteArray json_list(const QStringList& texts) {
    QByteArrayList items;
    for (const QString& text : texts)
        items << json_text(text);
    return '[' + items.join(", ") + ']';
}

}  // namespace

class OutsideInputTest : public QObject {
    Q_OBJECT
    QString tool_;
    std::unique_ptr<atspi::Client> client_;

    // Clicks the middle of an accessible object, with the real pointer.
    void click(Program& program, const Ref& object) {
        program.click_on_screen(client_->extents(object).center());
    }

  private slots:
    void initTestCase();
    void board_reply_and_palette_names_shown_as_written_data();
    void board_reply_and_palette_names_shown_as_written();
    void spin_boxes_tell_assistive_technology_their_values();
    void settings_with_a_byte_order_mark_read_and_stored_again();
    void settings_with_a_trailing_comma_kept_beside_the_new_file();
    void wide_palette_scrolls_sideways_within_the_screen();
    void position_on_no_screen_opens_on_the_screen();
};

void OutsideInputTest::initTestCase() {
    const QString missing = atspi::set_up(tool_, client_);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void OutsideInputTest::board_reply_and_palette_names_shown_as_written_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup") << QByteArray("<b>OK</b>\r\n") << QStringLiteral("<b>OK</b>");
    QTest::newRow("an image naming the FIFO")
        << QByteArray("<img src=FIFO>\r\n") << QStringLiteral("<img src=FIFO>");
    QTest::newRow("a NUL first") << QByteArray("\0ready\r\n", 8) << QStringLiteral("\\x00ready");
    QTest::newRow("a carriage return within")
        << QByteArray("half\rway\r\n") << QStringLiteral("half\\x0dway");
}

void OutsideInputTest::board_reply_and_palette_names_shown_as_written() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    // A FIFO that an <img> names: opening it to read the picture would wait for a writer.
    QTemporaryDir short_dir(QStringLiteral("/tmp/XXXXXX"));
    const QString fifo = short_dir.filePath(QStringLiteral("f"));
    QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
    reply.replace("FIFO", fifo.toUtf8());
    shown.replace(QStringLiteral("FIFO"), fifo);
    const QStringList palette{QStringLiteral("<b>Fett</b> \n 3000K"),
                              QStringLiteral("<img src=%1> \n 4000K").arg(fifo)};
    // A screen reader says each cell as a button, its two lines in one.
    const QStringList spoken{QStringLiteral("<b>Fett</b>, 3000 K"),
                             QStringLiteral("<img src=%1>, 4000 K").arg(fifo)};

    ledsim::EngineOptions board;
    board.begin_reply = reply;
    ledsim::PtyHost host(board);
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1, \"serportname\": \"" +
                                                  host.slave_path().toUtf8() +
                                                  "\", \"palette\": " + json_list(palette) + "}"));
    const std::optional<Ref> started = start_accessible(program, *client_);
    QVERIFY2(started, "no window, or not registered with the accessibility bus");
    const Ref app = *started;
    for (const QString& name : spoken)
        QVERIFY2(client_->wait_for(app, atspi::ROLE_PUSH_BUTTON, name), qPrintable(name));

    const std::optional<Ref> connect = client_->wait_for(app, atspi::ROLE_PUSH_BUTTON, "Verbinden");
    QVERIFY(connect);
    click(program, *connect);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    QVERIFY2(client_->wait_for(app, atspi::ROLE_LABEL, shown), qPrintable(shown));
    QVERIFY(!fifo_opened_by_someone(fifo));

    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void OutsideInputTest::spin_boxes_tell_assistive_technology_their_values() {
    Program program(tool_);
    QVERIFY(write_file(program.config_path(),
                       "{\"startpage\": 1, \"lastLed\": 12, \"lastLedCount\": 30, "
                       "\"old_color\": \"#ff8000\", \"maxLEDcount\": 200}"));
    const std::optional<Ref> started = start_accessible(program, *client_);
    QVERIFY2(started, "no window, or not registered with the accessibility bus");
    const Ref app = *started;
    // Current value, minimum and maximum, by the spin box's name.
    const QMap<QString, atspi::Value> expected{
        {QString::fromUtf8("Farbton [F/f]"), {30, 0, 360}},
        {QString::fromUtf8("Sättigung [S/s]"), {100, 0, 100}},
        {QString::fromUtf8("Helligkeit [H/h]"), {100, 0, 100}},
        {QString::fromUtf8("Rot (LED 1)[R/r]"), {255, 0, 255}},
        {QString::fromUtf8("Grün (LED2) [G/g]"), {128, 0, 255}},
        {QString::fromUtf8("Blau (LED3) [B/b]"), {0, 0, 255}},
        {QString::fromUtf8("LED Adresse [+/-]"), {12, 0, 255}},
        {QString::fromUtf8("LED Anzahl [A/a]"), {30, 1, 256}},
        {QString::fromUtf8("Rot"), {100, 0, 100}},
        {QString::fromUtf8("Grün"), {69, 0, 100}},
        {QString::fromUtf8("Blau"), {94, 0, 100}},
        {QString::fromUtf8("Maximale LED Anzahl"), {200, 1, 256}},
    };
    // The configuration page is built just after the first frame.
    QVERIFY(client_->wait_for(app, atspi::ROLE_SPIN_BUTTON, "Maximale LED Anzahl"));
    const QList<Ref> spins = client_->find(
        app, [&](const Ref& o) { return client_->role(o) == atspi::ROLE_SPIN_BUTTON; });
    QStringList seen;
    for (const Ref& spin : spins) {
        const QString name = client_->name(spin);
        const std::optional<atspi::Value> value = client_->value(spin);
        QVERIFY2(value, qPrintable(name));
        // Every spin box says the number it shows.
        QCOMPARE(value->current, client_->text(spin).toDouble());
        if (name.startsWith(QStringLiteral("Farbtemperature"))) {
            QCOMPARE(value->minimum, 1000.0);
            QCOMPARE(value->maximum, 20000.0);
        } else {
            QVERIFY2(expected.contains(name), qPrintable(name));
            QCOMPARE(value->current, expected[name].current);
            QCOMPARE(value->minimum, expected[name].minimum);
            QCOMPARE(value->maximum, expected[name].maximum);
        }
        seen << name;
    }
    QCOMPARE(seen.size(), expected.size() + 1);
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void OutsideInputTest::settings_with_a_byte_order_mark_read_and_stored_again() {
    // As an editor on Windows saves it: a byte-order mark and CR LF line ends.
    Program program(tool_);
    QVERIFY(write_file(program.config_path(),
                       "\xEF\xBB\xBF{\r\n    \"startpage\": 1,\r\n    \"lastLed\": 12,\r\n"
                       "    \"serportname\": \"COM7\",\r\n"
                       "    \"palette\": [\"Mein Licht \\n 3300K\"]\r\n}\r\n"));
    const std::optional<Ref> started = start_accessible(program, *client_);
    QVERIFY2(started, "no window, or not registered with the accessibility bus");
    const Ref app = *started;
    const std::optional<Ref> address =
        client_->wait_for(app, atspi::ROLE_SPIN_BUTTON, "LED Adresse [+/-]");
    QVERIFY(address);
    QCOMPARE(client_->text(*address), QStringLiteral("12"));
    QVERIFY(client_->wait_for(app, atspi::ROLE_PUSH_BUTTON, "Mein Licht, 3300 K"));
    program.keys({"Escape"});
    QVERIFY(program.finished());

    const QByteArray stored = read_file(program.config_path());
    QVERIFY2(stored.startsWith("{\n    \"serportnumber\": 0,\n    \"serportname\": \"COM7\",\n"),
             stored.constData());
    QVERIFY2(stored.contains("\"lastLed\": 12,\n") && stored.contains("\"startpage\": 1,\n") &&
                 stored.contains("\"palette\": [\n        \"Mein Licht \\n 3300K\"\n    ]"),
             stored.constData());
    QCOMPARE(QDir(program.path(".")).entryList({"*.unreadable*"}), QStringList());
}

void OutsideInputTest::settings_with_a_trailing_comma_kept_beside_the_new_file() {
    Program program(tool_);
    const QByteArray edited =
        "{\n    \"serportname\": \"/dev/ttyACM0\",\n    \"lastLed\": 12,\n}\n";
    QVERIFY(write_file(program.config_path(), edited));
    QVERIFY(!program.start().isEmpty());
    program.keys({"Escape"});
    QVERIFY(program.finished());
    const QString kept = program.config_path() + ".unreadable";
    QCOMPARE(read_file(kept), edited);
    const QByteArray stored = read_file(program.config_path());
    QVERIFY2(stored.startsWith("{\n    \"serportnumber\": 0,\n    \"serportname\": \"NO DEVICE\","),
             stored.constData());
    const QByteArray errors = program.standard_error();
    QVERIFY2(errors.contains("holds no settings that could be read; kept unchanged as " +
                             kept.toUtf8() + "\n"),
             errors.constData());
}

void OutsideInputTest::wide_palette_scrolls_sideways_within_the_screen() {
    // 48 light sources, 12 columns: wider than the laptop's screen.
    QStringList palette;
    for (int i = 0; i < 48; ++i)
        palette << QStringLiteral("Licht %1 \n %2K").arg(i).arg(2000 + 100 * i);
    Program program(tool_);
    QVERIFY(write_file(program.config_path(),
                       "{\"startpage\": 1, \"palette\": " + json_list(palette) + "}"));
    const std::optional<Ref> started = start_accessible(program, *client_);
    QVERIFY2(started, "no window, or not registered with the accessibility bus");
    const Ref app = *started;
    const QString window = program.window();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect client = client_rect(window);
    const QRect outer = client.marginsAdded(frame_extents(window));
    QVERIFY2(screen.contains(outer), qPrintable(QStringLiteral("window %1,%2 %3x%4")
                                                    .arg(outer.x())
                                                    .arg(outer.y())
                                                    .arg(outer.width())
                                                    .arg(outer.height())));

    // The last light source reaches beyond the window's right edge until the page is scrolled
    // sideways with the wheel; then a click on it sets its color temperature.
    const std::optional<Ref> last =
        client_->wait_for(app, atspi::ROLE_PUSH_BUTTON, QStringLiteral("Licht 47, 6700 K"));
    QVERIFY(last);
    QVERIFY(client_->extents(*last).right() > client.right());
    xdo({"mousemove", QString::number(client.center().x()), QString::number(client.top() + 60)});
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (client.contains(client_->extents(*last)))
                return true;
            xdo({"click", "7"});  // the wheel to the right
            return false;
        },
        20000));
    click(program, *last);
    const std::optional<Ref> kelvin =
        client_->wait_for(app, atspi::ROLE_SPIN_BUTTON, "Farbtemperature (K) [T/t]");
    QVERIFY(kelvin);
    QTRY_COMPARE(client_->text(*kelvin), QStringLiteral("6700"));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void OutsideInputTest::position_on_no_screen_opens_on_the_screen() {
    // Left on a monitor that has gone since: the window opens where it can be seen.
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"pos_x\": -1500, \"pos_y\": 50}"));
    const QString window = program.start();
    QVERIFY(!window.isEmpty());
    const QRect client = client_rect(window);
    QCOMPARE(client.x(), 100);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(client.topLeft()));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

QTEST_MAIN(OutsideInputTest)
#include "test_outside_input.moc"
