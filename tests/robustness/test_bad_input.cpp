// Bad input from every side the tool reads, through the real main window and its pages: settings
// and parameter files holding values of every wrong type, a board that floods, garbles or
// withholds its replies, a disconnect request that keeps coming back, and files that cannot be
// replaced. Every case ends with the tool still running (or gone through its own exit), the
// files whole or valid, and a line on standard error wherever something was refused.

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "app/window_fixture.h"
#include "ledsim/pty_host.h"
#include "link/serial_link.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "support/color_page_probe.h"
#include "support/shown_page.h"
#include "support/test_support.h"

using settings::ordered_json;
using test_support::capture_stderr;
using test_support::capture_stdout;
using test_support::ModalBoxWatch;
using test_support::read_file;
using test_support::write_file;

namespace {

const QString kConfig = QString::fromLatin1(settings::CONFIG_FILENAME);
const QString kParam = QString::fromLatin1(settings::PARAM_FILENAME);
const QString kRequest = QString::fromLatin1(settings::DISCONNECT_FILENAME);

// One value of each kind that a field does not expect, as it stands in the file.
const QList<QByteArray> kBadValues{
    "null", "true",       "-7", "1e300", "-1e300", "99999999999999999999",
    "2.5",  "\"qwertz\"", "[]", "{}",
};

const QStringList kParamMembers{"color", "cor_color", "Lednum", "LedCount", "comport"};

// Each line said at start names member of file (a palette entry as "palette[i]").
void verify_only_named(const QByteArray& said, const QString& file, const QString& member) {
    for (const QByteArray& line : said.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray prefix = file.toUtf8() + ": " + member.toUtf8();
        QVERIFY2(line.startsWith(prefix + ": ") || line.startsWith(prefix + "["), line.constData());
        QVERIFY2(line.contains(" cannot be used; "), line.constData());
    }
}

// What "Konfiguration Speichern" assigns; everything else must come back as loaded.
const QStringList kAssignedBySave{"pos_x",       "pos_y",     "serportnumber", "serportname",
                                  "maxLEDcount", "colorview", "startpage"};

QStringList config_members() {
    QStringList names;
    // As a new settings file holds them, in its order.
    const settings::ConfigFile defaults(QStringLiteral("/nonexistent/defaults.json"));
    const ordered_json file = defaults.to_json();
    for (const auto& member : file.items())
        names << QString::fromStdString(member.key());
    return names;
}

QString shown(const ordered_json& v) {
    return QString::fromStdString(v.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

std::optional<ordered_json> parse_file(const QString& path) {
    const QByteArray bytes = read_file(path);
    ordered_json doc = ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded())
        return std::nullopt;
    return doc;
}

QStringList member_names(const ordered_json& object) {
    QStringList names;
    for (const auto& [key, value] : object.items())
        names << QString::fromStdString(key);
    return names;
}

bool whole_in(const ordered_json& v, long long lower, long long upper) {
    return v.is_number_integer() && v.get<long long>() >= lower && v.get<long long>() <= upper;
}

bool hex_text(const ordered_json& v, bool upper_only = false) {
    static const QRegularExpression any(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    static const QRegularExpression upper(QStringLiteral("^#[0-9A-F]{6}$"));
    return v.is_string() && (upper_only ? upper : any)
                                .match(QString::fromStdString(v.get<std::string>()))
                                .hasMatch();
}

#define CHECK_JSON(actual, expected)                            \
    QVERIFY2((actual) == (expected),                            \
             qPrintable(QStringLiteral("%1 is %2, expected %3") \
                            .arg(QStringLiteral(#actual), shown(actual), shown(expected))))

// The settings file as the exit or a save leaves it: one object with the fifteen members in
// file order, which a fresh load reads back to the same values.
void verify_settings_file(const QString& path) {
    const std::optional<ordered_json> doc = parse_file(path);
    QVERIFY2(doc, "the settings file is not valid JSON");
    QVERIFY(doc->is_object());
    QCOMPARE(member_names(*doc), config_members());
    CHECK_JSON(settings::ConfigFile(path).to_json(), *doc);
}

// Every byte value but the line feed, over and over.
QByteArray without_line_feed(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        const char c = static_cast<char>(i % 256);
        bytes[i] = c == '\n' ? 'x' : c;
    }
    return bytes;
}

QStringList lines_of(const QByteArray& out) {
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// Connects the tool to the simulator through the "Verbinden" button.
void connect_to(WindowTool& t, const ledsim::PtyHost& host) {
    t.config->serportname = host.slave_path().toStdString();
    QPushButton* button = t.button(QStringLiteral("Verbinden"));
    QVERIFY(button);
    capture_stdout([&] { QTest::mouseClick(button, Qt::LeftButton); });
}

bool printable_lines(const QByteArray& out) {
    for (const char c : out) {
        if (c != '\n' && (c < 0x20 || c > 0x7e))
            return false;
    }
    return true;
}

}  // namespace

class BadInputTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test_support::WorkingDirectory in_dir_{dir_.path()};

  private slots:
    void init();
    void cleanup();

    // Files written by someone else.
    void settings_value_of_any_type_survives_keys_save_and_exit_data();
    void settings_value_of_any_type_survives_keys_save_and_exit();
    void parameter_value_of_any_type_is_replaced_at_the_exit_data();
    void parameter_value_of_any_type_is_replaced_at_the_exit();

    // A board that misbehaves.
    void start_reply_flood_without_line_feed_is_refused();
    void all_off_reply_garbage_or_silence_data();
    void all_off_reply_garbage_or_silence();
    void all_off_reply_that_never_ends_is_cut_at_the_time_out();

    // The external program and the file system.
    void disconnect_request_a_thousand_times_data();
    void disconnect_request_a_thousand_times();
    void target_that_cannot_be_replaced_keeps_the_window_open_data();
    void target_that_cannot_be_replaced_keeps_the_window_open();
};

void BadInputTest::init() {
    QDir dir(dir_.path());
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (QFileInfo(dir.filePath(name)).isDir())
            QDir(dir.filePath(name)).removeRecursively();
        else
            dir.remove(name);
    }
}

void BadInputTest::cleanup() {
    init();
}

// ---------------------------------------------------------------------------------------------

void BadInputTest::settings_value_of_any_type_survives_keys_save_and_exit_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("value");
    for (const QString& member : config_members()) {
        for (const QByteArray& value : kBadValues)
            QTest::addRow("%s = %s", qPrintable(member), value.constData()) << member << value;
    }
    // Bad values inside the two arrays.
    for (const QByteArray& value : {QByteArray("[1e300, -7, 2.5]"), QByteArray("[null, true, {}]"),
                                    QByteArray(R"(["1", "2", "3"])")})
        QTest::addRow("old_color = %s", value.constData()) << "old_color" << value;
    const QByteArray odd_entries =
        R"([null, 5, {}, [], "", "qwertz", "Ofen \n 99999999999999999999K", "Eis \n -7K"])";
    QTest::addRow("palette = %s", odd_entries.constData()) << "palette" << odd_entries;
}

void BadInputTest::settings_value_of_any_type_survives_keys_save_and_exit() {
    QFETCH(QString, member);
    QFETCH(QByteArray, value);
    const std::string key = member.toStdString();
    const QString path = dir_.filePath(kConfig);
    QVERIFY(write_file(path, "{\"" + member.toUtf8() + "\": " + value + "}"));
    const ordered_json loaded = settings::ConfigFile(path).to_json();
    CHECK_JSON(loaded[key], ordered_json::parse(value.toStdString()));

    ModalBoxWatch boxes;
    std::unique_ptr<WindowTool> t;
    // The start page as the file has it (the fixture would raise the color check page).
    const QByteArray start_errors = capture_stderr([&] {
        t = make_window_tool(dir_,
                             [&](settings::ConfigFile& c) { c.startpage = loaded["startpage"]; });
    });
    // At start, a value that cannot be used is named; nothing else is said.
    verify_only_named(start_errors, kConfig, member);
    QByteArray errors;
    t->show_active();
    if (QTest::currentTestFailed())
        return;
    QPushButton* to_help = t->button(QStringLiteral("Hilfe"));
    QPushButton* help_to_settings = t->button(QString::fromUtf8("zurück zu Einstellungen"));
    QPushButton* save = t->button(QStringLiteral("Konfiguration Speichern"));
    QVERIFY(to_help && help_to_settings && save);

    // Through all three pages as a user goes: the palette, shortcuts and all off on the color
    // check page, a shortcut on the help page, then the save on the configuration page.
    errors += capture_stderr([&] {
        t->window->show_frame(app::PageKind::ColorCheckPage);
        for (colorpage::PaletteCell* cell : probe(t->page).palette()->cells())
            QTest::mouseClick(cell->label(), Qt::LeftButton);
        t->page->setFocus(Qt::OtherFocusReason);
        t->type_text(QStringLiteral("FShRgB+-AaTt"));
        t->type(Qt::Key_C, Qt::ControlModifier);
        QTest::mouseClick(to_help, Qt::LeftButton);
        t->type_text(QStringLiteral("f"));
        QTest::mouseClick(help_to_settings, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);
    });
    QVERIFY(t->window);
    QCOMPARE(shown_page(t->window), app::PageKind::ConfigurationPage);

    verify_settings_file(path);
    if (QTest::currentTestFailed())
        return;
    const ordered_json saved = *parse_file(path);
    for (const QString& name : config_members()) {
        if (!kAssignedBySave.contains(name))
            CHECK_JSON(saved[name.toStdString()], loaded[name.toStdString()]);
    }
    QVERIFY(saved["pos_x"].is_number_integer());
    QVERIFY(saved["pos_y"].is_number_integer());
    QVERIFY(whole_in(saved["serportnumber"], -1, 1000));
    QVERIFY(saved["serportname"].is_string());
    QVERIFY(saved["maxLEDcount"].is_string());
    QVERIFY(whole_in(saved["colorview"], -1, 1));
    QVERIFY(whole_in(saved["startpage"], -1, 1));

    errors += capture_stderr([&] { t->type(Qt::Key_Escape); });
    QTRY_VERIFY(t->window.isNull());

    verify_settings_file(path);
    if (QTest::currentTestFailed())
        return;
    const ordered_json final_doc = *parse_file(path);
    CHECK_JSON(final_doc["palette"], loaded["palette"]);
    for (const char* name :
         {"serportnumber", "serportname", "maxLEDcount", "colorview", "startpage"})
        CHECK_JSON(final_doc[name], saved[name]);
    QVERIFY(whole_in(final_doc["lastLed"], 0, 255));
    QVERIFY(whole_in(final_doc["lastLedCount"], 1, 256));
    QVERIFY(whole_in(final_doc["use_led_correction"], 0, 1));
    for (const char* name : {"led_correction_r", "led_correction_g", "led_correction_b"})
        QVERIFY2(final_doc[name].is_string(), name);
    QVERIFY2(hex_text(final_doc["old_color"]), qPrintable(shown(final_doc["old_color"])));

    QVERIFY2(errors.isEmpty(), errors.constData());
    QVERIFY(boxes.boxes().isEmpty());
}

void BadInputTest::parameter_value_of_any_type_is_replaced_at_the_exit_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("value");
    for (const QString& member : kParamMembers) {
        for (const QByteArray& value : kBadValues)
            QTest::addRow("%s = %s", qPrintable(member), value.constData()) << member << value;
    }
}

void BadInputTest::parameter_value_of_any_type_is_replaced_at_the_exit() {
    QFETCH(QString, member);
    QFETCH(QByteArray, value);
    const std::string key = member.toStdString();
    const ordered_json bad = ordered_json::parse(value.toStdString());
    // The other four members are sound, so their override shows that one bad member spoils
    // nothing else.
    ordered_json handed{{"color", "#102030"},
                        {"cor_color", "#102030"},
                        {"Lednum", 3},
                        {"LedCount", 2},
                        {"comport", "COM3"}};
    handed[key] = bad;

    ModalBoxWatch boxes;
    std::unique_ptr<WindowTool> t;
    const QByteArray start_errors = capture_stderr(
        [&] { t = make_window_tool(dir_, {}, QByteArray::fromStdString(handed.dump())); });
    verify_only_named(start_errors, kParam, member);
    QByteArray errors;
    QVERIFY(t->params->fileexists);
    CHECK_JSON(t->params->to_json()[key], bad);

    const settings::ConfigFile& c = *t->config;
    QVERIFY2(c.old_color.is_string() || c.old_color == ordered_json::array({255, 255, 255}),
             qPrintable(shown(c.old_color)));
    QVERIFY2(c.serportname.is_string(), qPrintable(shown(c.serportname)));
    QVERIFY2(c.lastLed.is_number(), qPrintable(shown(c.lastLed)));
    QVERIFY2(c.lastLedCount.is_number(), qPrintable(shown(c.lastLedCount)));
    if (member != "color")
        CHECK_JSON(c.old_color, ordered_json("#102030"));
    if (member != "Lednum")
        CHECK_JSON(c.lastLed, ordered_json(3));
    if (member != "LedCount")
        CHECK_JSON(c.lastLedCount, ordered_json(2));
    if (member != "comport")
        CHECK_JSON(c.serportname, ordered_json("COM3"));

    t->show_active();
    if (QTest::currentTestFailed())
        return;
    errors += capture_stderr([&] {
        t->page->setFocus(Qt::OtherFocusReason);
        t->type_text(QStringLiteral("F+A"));
        t->type(Qt::Key_Escape);
    });
    QTRY_VERIFY(t->window.isNull());

    const std::optional<ordered_json> written = parse_file(dir_.filePath(kParam));
    QVERIFY2(written, "the parameter file is not valid JSON");
    QVERIFY(written->is_object());
    QCOMPARE(member_names(*written), kParamMembers);
    QVERIFY2(hex_text((*written)["color"]), qPrintable(shown((*written)["color"])));
    QVERIFY2(hex_text((*written)["cor_color"], true), qPrintable(shown((*written)["cor_color"])));
    QVERIFY(whole_in((*written)["Lednum"], 0, 255));
    QVERIFY(whole_in((*written)["LedCount"], 1, 256));
    CHECK_JSON((*written)["comport"], handed["comport"]);
    verify_settings_file(dir_.filePath(kConfig));

    QVERIFY2(errors.isEmpty(), errors.constData());
    QVERIFY(boxes.boxes().isEmpty());
}

// ---------------------------------------------------------------------------------------------

void BadInputTest::start_reply_flood_without_line_feed_is_refused() {
    ledsim::EngineOptions flood;
    flood.begin_reply = without_line_feed(1024 * 1024);
    ledsim::PtyHost host(flood);
    auto t = make_window_tool(dir_);
    t->show_active();
    t->config->serportname = host.slave_path().toStdString();
    QPushButton* connect_button = t->button(QStringLiteral("Verbinden"));
    QVERIFY(connect_button);

    ModalBoxWatch boxes;
    QElapsedTimer clock;
    QByteArray out;
    clock.start();
    QByteArray errors = capture_stderr(
        [&] { out = capture_stdout([&] { QTest::mouseClick(connect_button, Qt::LeftButton); }); });
    const qint64 waited = clock.elapsed();

    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("ARDUINO is not answering"));
    ledlink::SerialLink& link = t->window->link();
    QVERIFY(!link.held());
    QCOMPARE(link.ARDUINO_message(), QStringLiteral("ARDUINO is not answering"));
    // No link was held before the attempt: the status label stays as built.
    QCOMPARE(probe(t->page).arduino_status()->text(), QStringLiteral("Nicht verbunden"));
    QVERIFY(out.contains("Message send to ARDUINO:  #BEGIN\n"));
    QVERIFY(!out.contains("Feedback from ARDUINO"));
    // Cut off by the bound on the line's length, not by waiting for the stream to end.
    QVERIFY2(waited < 2000, qPrintable(QString::number(waited)));
    QCOMPARE(lines_of(errors).size(), 1);
    QVERIFY2(errors.contains("line feed"), errors.constData());

    // The tool goes on: a shortcut steps the hue and sends nothing, and the exit works.
    const int hue = probe(t->page).fields()->hsv().h;
    errors = capture_stderr([&] {
        t->page->setFocus(Qt::OtherFocusReason);
        t->type_text(QStringLiteral("F"));
    });
    QCOMPARE(probe(t->page).fields()->hsv().h, hue + 1);
    errors += capture_stderr([&] { t->type(Qt::Key_Escape); });
    QTRY_VERIFY(t->window.isNull());
    QCOMPARE(host.received(), QByteArray("#BEGIN\n"));
    verify_settings_file(dir_.filePath(kConfig));
    QVERIFY2(errors.isEmpty(), errors.constData());
}

void BadInputTest::all_off_reply_garbage_or_silence_data() {
    QTest::addColumn<QByteArray>("reply");  // empty: the board says nothing at all
    QTest::addColumn<QString>("logged");
    QTest::newRow("binary bytes") << QByteArray("\x00\x01\x7f\x80\xfe\xff\r\n", 8)
                                  << QStringLiteral(R"(\x00\x01\x7f\x80\xfe\xff)");
    QTest::newRow("control characters")
        << QByteArray("\a\b\t\x1b[2J\f\r\n") << QStringLiteral(R"(\x07\x08\x09\x1b[2J\x0c)");
    QTest::newRow("stray carriage returns and a backslash")
        << QByteArray("ab\rcd\\e\r\r\n") << QStringLiteral(R"(ab\x0dcd\\e\x0d)");
    QTest::newRow("100 kB line") << QByteArray(100 * 1024, '\x01') + "\r\n"
                                 << QStringLiteral(R"(\x01)").repeated(100 * 1024);
    QTest::newRow("silent after connect") << QByteArray() << QString();
}

void BadInputTest::all_off_reply_garbage_or_silence() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, logged);
    ledsim::PtyHost host;
    auto t = make_window_tool(dir_);
    t->show_active();
    connect_to(*t, host);
    ledlink::SerialLink& link = t->window->link();
    QVERIFY(link.held());

    ledsim::EngineOptions board;
    board.silent = reply.isEmpty();
    board.off_reply = reply;
    host.set_engine_options(board);
    // A board that says nothing gets the command a second time.
    const int sends = reply.isEmpty() ? 2 : 1;
    const QByteArray exchange =
        QByteArray("Message send to ARDUINO:  #L00 00 00 00 FF\n\n").repeated(sends) +
        "ARDUINO Feedback: " + logged.toLatin1() + "\n";

    QElapsedTimer clock;
    QByteArray out;
    clock.start();
    QByteArray errors = capture_stderr(
        [&] { out = capture_stdout([&] { t->type(Qt::Key_C, Qt::ControlModifier); }); });
    const qint64 waited = clock.elapsed();
    QCOMPARE(out, exchange);
    QVERIFY(printable_lines(out));
    if (reply.isEmpty())
        QVERIFY2(waited >= 3900 && waited < 5000, qPrintable(QString::number(waited)));
    else
        QVERIFY2(waited < 1900, qPrintable(QString::number(waited)));
    QVERIFY(t->window);
    QVERIFY(link.held());
    QCOMPARE(probe(t->page).arduino_status()->text(), QStringLiteral("Verbunden"));

    // The exit switches off once more, gets the same answer, and ends without the end command.
    errors += capture_stderr([&] { out = capture_stdout([&] { t->type(Qt::Key_Escape); }); });
    QVERIFY(out.startsWith(exchange));
    QVERIFY(printable_lines(out));
    QTRY_VERIFY(t->window.isNull());
    const QByteArray received = host.received();
    QCOMPARE(received.count("#L00 00 00 00 FF\n"), 2 * sends);
    QVERIFY(!received.contains("#END"));
    verify_settings_file(dir_.filePath(kConfig));
    // Silence is said, once for each all-off; nothing else is.
    QCOMPARE(errors.count("did not answer the all-off command"), reply.isEmpty() ? 2 : 0);
    QCOMPARE(errors.count('\n'), reply.isEmpty() ? 2 : 0);
}

void BadInputTest::all_off_reply_that_never_ends_is_cut_at_the_time_out() {
    // A board that keeps sending without a line feed: the reply read has 2 seconds in all, not
    // 2 seconds per byte, or such a board would hold the tool for as long as it sends.
    ledsim::PtyHost host;
    auto t = make_window_tool(dir_);
    t->show_active();
    connect_to(*t, host);
    QVERIFY(t->window->link().held());
    ledsim::EngineOptions board;
    board.silent = true;
    host.set_engine_options(board);

    std::atomic<bool> streaming{true};
    std::thread stream([&] {
        while (streaming) {
            host.send(QByteArray(4096, 'z'));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QElapsedTimer clock;
    QByteArray out;
    clock.start();
    QByteArray errors = capture_stderr(
        [&] { out = capture_stdout([&] { t->type(Qt::Key_C, Qt::ControlModifier); }); });
    const qint64 waited = clock.elapsed();
    streaming = false;
    stream.join();
    host.send("\r\n");

    QVERIFY2(waited >= 1900 && waited < 3000, qPrintable(QString::number(waited)));
    const QList<QByteArray> lines = out.split('\n');
    QCOMPARE(lines.size(), 4);  // the command, an empty line, the feedback, the end
    QVERIFY(lines[2].startsWith("ARDUINO Feedback: zzzz"));
    QCOMPARE(lines[2].count('z'), lines[2].size() - qsizetype(strlen("ARDUINO Feedback: ")));
    QVERIFY(t->window->link().held());

    // The rest of the stream and its line end answer the exit's all off.
    errors += capture_stderr([&] { capture_stdout([&] { t->type(Qt::Key_Escape); }); });
    QTRY_VERIFY(t->window.isNull());
    verify_settings_file(dir_.filePath(kConfig));
    QVERIFY2(errors.isEmpty(), errors.constData());
}

// ---------------------------------------------------------------------------------------------

void BadInputTest::disconnect_request_a_thousand_times_data() {
    QTest::addColumn<bool>("connected");
    QTest::newRow("no link") << false;
    QTest::newRow("link held") << true;
}

void BadInputTest::disconnect_request_a_thousand_times() {
    QFETCH(bool, connected);
    std::unique_ptr<ledsim::PtyHost> host;
    auto t = make_window_tool(dir_);
    t->show_active();
    if (connected) {
        host = std::make_unique<ledsim::PtyHost>();
        connect_to(*t, *host);
        QVERIFY(t->window->link().held());
    }

    const QString request = QDir::current().filePath(kRequest);
    QByteArray out;
    const QByteArray errors = capture_stderr([&] {
        out = capture_stdout([&] {
            for (int i = 0; i < 1000; ++i) {
                write_file(request, "release the port");
                probe(t->page).disconnect_watch()->check();
            }
        });
    });

    QCOMPARE(lines_of(out).count(QStringLiteral("disconnect")), 1000);
    QVERIFY(!QFileInfo::exists(request));
    QVERIFY(!t->window->link().held());
    QCOMPARE(probe(t->page).arduino_status()->text(), QStringLiteral("Nicht Verbunden"));
    if (connected) {
        // Served once on the line: all off and the end command; the other 999 find no link.
        const QByteArray wire = "#BEGIN\n#L00 00 00 00 FF\n#END\n";
        QVERIFY(host->wait_for_received(wire.size(), test_support::WAIT_MS));
        QCOMPARE(host->received(), wire);
    }
    QVERIFY2(errors.isEmpty(), errors.constData());

    // The watch goes on: the next request is served by its own check, within a second.
    capture_stdout([&] {
        write_file(request, "release the port");
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(request), 5000);
    });

    // The tool goes on and ends through its exit.
    capture_stdout([&] { t->type(Qt::Key_Escape); });
    QTRY_VERIFY(t->window.isNull());
    verify_settings_file(dir_.filePath(kConfig));
}

// ---------------------------------------------------------------------------------------------

void BadInputTest::target_that_cannot_be_replaced_keeps_the_window_open_data() {
    QTest::addColumn<QString>("target");  // the file that a directory stands in place of
    QTest::addColumn<QString>("how");     // Escape, or the configuration page's button
    QTest::newRow("settings file, exit through Escape") << kConfig << "Escape";
    QTest::newRow("settings file, Konfiguration Speichern") << kConfig << "Konfiguration Speichern";
    QTest::newRow("settings file, Beenden") << kConfig << "Beenden";
    QTest::newRow("parameter file, exit through Escape") << kParam << "Escape";
}

void BadInputTest::target_that_cannot_be_replaced_keeps_the_window_open() {
    QFETCH(QString, target);
    QFETCH(QString, how);
    const QString blocked = dir_.filePath(target);
    const QString inside = QDir(blocked).filePath("keep.txt");
    const auto block = [&] { return QDir().mkdir(blocked) && write_file(inside, "kept"); };

    if (target == kConfig)
        QVERIFY(block());
    const QByteArray handed = target == kParam ? R"({"color": "#102030", "Lednum": 3})" : "";
    auto t = make_window_tool(dir_, {}, handed);
    if (target == kParam) {
        // Read at start-up; replaced by a directory before the exit.
        QVERIFY(t->params->fileexists);
        QVERIFY(QFile::remove(blocked));
        QVERIFY(block());
    }
    t->show_active();
    if (QTest::currentTestFailed())
        return;
    const QStringList entries_before =
        QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const auto act = [&] {
        if (how == "Escape") {
            t->type(Qt::Key_Escape);
            return;
        }
        if (shown_page(t->window) != app::PageKind::ConfigurationPage)
            QTest::mouseClick(t->button(QStringLiteral("Einstellungen vornehmen")), Qt::LeftButton);
        QTest::mouseClick(t->button(how), Qt::LeftButton);
    };
    QVERIFY(how == "Escape" || t->button(how));
    QByteArray errors;
    {
        // The failure is shown in one error box that names the file.
        ModalBoxWatch boxes;
        capture_stdout([&] { errors = capture_stderr(act); });
        QTest::qWait(50);  // a window that closed would be gone by now
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY2(boxes.boxes()[0].text.contains(blocked), qPrintable(boxes.boxes()[0].text));
    }

    QVERIFY(t->window);
    QVERIFY(t->window->isVisible());
    const QStringList error_lines = lines_of(errors);
    QCOMPARE(error_lines.size(), 1);
    QVERIFY2(error_lines[0].contains(blocked), qPrintable(error_lines[0]));
    // The directory as it was, no temporary file left beside it, and nothing else written: in
    // particular no settings file after a failed parameter file.
    QVERIFY(QFileInfo(blocked).isDir());
    QCOMPARE(QDir(blocked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"keep.txt"});
    QCOMPARE(read_file(inside), QByteArray("kept"));
    QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             entries_before);

    // Once the way is clear the same action succeeds.
    QVERIFY(QDir(blocked).removeRecursively());
    capture_stdout([&] { errors = capture_stderr(act); });
    QVERIFY2(errors.isEmpty(), errors.constData());
    if (how == "Konfiguration Speichern")
        QVERIFY(t->window);
    else
        QTRY_VERIFY(t->window.isNull());
    verify_settings_file(dir_.filePath(kConfig));
    if (target == kParam) {
        const std::optional<ordered_json> written = parse_file(blocked);
        QVERIFY(written);
        QCOMPARE(member_names(*written), kParamMembers);
    }
}

QTEST_MAIN(BadInputTest)
#include "test_bad_input.moc"
