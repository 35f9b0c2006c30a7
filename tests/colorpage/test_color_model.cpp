// A model-based test of the color check page: random sequences of the gestures a user makes,
// on the real page with real events, connected to a simulated board that keeps the color of
// every LED. After every gesture, at rest, every view must show the color the LEDs got: the
// values to copy are what the LEDs show, whatever came before.
//
// RC_PARAMS sets RapidCheck's options (max_success, max_size, seed, ...); without it a small
// number of sequences runs, as fits the test suite. A failing run prints the shrunk sequence of
// gestures and the seed that repeats it.

#include <rapidcheck.h>
#include <rapidcheck/state.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <sstream>

#include "colorpage/color_math.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "page_fixture.h"
#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"
#include "support/board_checks.h"
#include "support/color_page_probe.h"
#include "support/page_steps.h"
#include "support/test_support.h"

using colorpage::probe;
using picker::Hsv;
using picker::Rgb;

namespace {

// ---------------------------------------------------------------------------------------------
// The page under test

// The fields a user can type into.
enum class Field { Hue, Saturation, Value, Red, Green, Blue, Kelvin, Hex, Address, Count, CorR };

const char* name_of(Field f) {
    static const char* names[] = {"Farbton", "Sättigung", "Helligkeit",   "Rot",
                                  "Grün",    "Blau",      "Kelvin",       "HTML",
                                  "LED",     "Anzahl",    "Korrektur Rot"};
    return names[int(f)];
}

std::string text_of(const QString& s) {
    return s.toStdString();
}

std::string text_of(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

std::string text_of(Hsv c) {
    return "hsv(" + std::to_string(c.h) + "," + std::to_string(c.s) + "," + std::to_string(c.v) +
           ")";
}

// An LED command's color, from its text "#Laa rr gg bb cc".
Rgb color_of_command(const QByteArray& command) {
    const QList<QByteArray> parts = command.mid(2).trimmed().split(' ');
    return {parts[1].toInt(nullptr, 16), parts[2].toInt(nullptr, 16), parts[3].toInt(nullptr, 16)};
}

class Page {
  public:
    explicit Page(int colorview) {
        // A board that takes every byte at once and keeps the color of each of the 256 LEDs a
        // command can name: what is checked here is the color, not the pace (the link's tests
        // have a board that drives its strip; behind a busy machine's scheduler its timing
        // would garble a line now and then, and the color with it).
        host_ = std::make_unique<ledsim::PtyHost>();
        // The configuration program handed a color over, so the exit writes its file back.
        tool_ = make_page_tool(
            dir_, [&](settings::ConfigFile& c) { c.colorview = colorview; },
            R"({"color": "#804020", "Lednum": 0, "LedCount": 1})");
        tool_->show_active();
        test_support::capture_stdout([&] { connect_to(*tool_, *host_); });
        RC_ASSERT(host_->wait_for_received(ledlink::BEGIN_COMMAND_SIZE, test_support::WAIT_MS));
        expected_bytes_ = host_->received().size();
        at_rest();
    }

    colorpage::ColorCheckPage* page() const { return tool_->page; }
    PageTool& tool() { return *tool_; }

    // Runs a gesture (which must not throw: standard output is redirected while it runs), waits
    // until the board has taken every byte the link sent for it, and checks every view.
    void gesture(const std::function<void()>& fn) {
        QByteArray log;
        // What the page writes to standard error (a half-typed hex text it refuses) is expected.
        test_support::capture_stderr([&] {
            log = test_support::capture_stdout([&] {
                fn();
                settle(*tool_);
            });
        });
        take_log(log);
        RC_ASSERT(host_->wait_for_received(expected_bytes_, test_support::WAIT_MS));
        RC_ASSERT(test_support::wait_until_idle(*host_));
        at_rest();
    }

    // A bar release where the cursor stands changes no color.
    void press_bar_at_cursor();

    // The exit stores the color shown and sent.
    void exit_and_check_files();

  private:
    void take_log(const QByteArray& log);
    void at_rest();
    bool edit_pending() const;

    QTemporaryDir dir_;
    // No gesture opens a box; one that did is closed and reported, rather than waiting for a
    // click that never comes.
    test_support::ModalBoxWatch boxes_;
    std::unique_ptr<ledsim::PtyHost> host_;
    std::unique_ptr<PageTool> tool_;
    qsizetype expected_bytes_ = 0;
    std::optional<QByteArray> last_led_command_;  // none since the last all-off
    bool all_off_seen_ = false;
    bool output_seen_ = false;  // the value label shows the reply to the start until then
};

void Page::take_log(const QByteArray& log) {
    static const QByteArray sent = "Message send to ARDUINO:  ";
    bool after_all_off = false;
    for (const QByteArray& line : log.split('\n')) {
        if (!line.startsWith(sent))
            continue;
        const QByteArray command = line.mid(sent.size()) + '\n';
        expected_bytes_ += command.size();
        if (command == ledlink::ALL_OFF_COMMAND) {
            after_all_off = all_off_seen_ = true;
            last_led_command_.reset();
        } else if (!after_all_off && command.startsWith("#L")) {
            last_led_command_ = command;
            output_seen_ = true;
        }
    }
}

bool Page::edit_pending() const {
    const auto* p = page();
    QWidget* focused = QApplication::focusWidget();
    if (focused == probe(p).fields()->hexa()) {
        const Rgb rgb = probe(p).fields()->rgb();
        return probe(p).fields()->hexa()->text().toLower() !=
               picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
    }
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (auto* spin = qobject_cast<picker::Spinbox*>(w))
            return spin->get() != spin->old_value();
    }
    return false;
}

void Page::at_rest() {
    if (!boxes_.boxes().isEmpty())
        RC_FAIL("a box opened: " + text_of(boxes_.boxes().constFirst().text));
    const auto* p = page();
    const colorpage::ColorFields* fields = probe(p).fields();
    const Rgb rgb = fields->rgb();
    const Hsv hsv = fields->hsv();
    const std::string shown = "RGB fields " + text_of(rgb) + ", HSV fields " + text_of(hsv) +
                              ", hex field " + text_of(fields->hexa()->text());

    // What the LEDs got is what the RGB fields and the value label say.
    if (last_led_command_) {
        RC_ASSERT_FALSE(color_of_command(*last_led_command_) != rgb);
    }
    if (output_seen_) {
        const QString label = colorpage::values_text(rgb.r, rgb.g, rgb.b).toUpper();
        RC_ASSERT(text_of(probe(p).s_ledcorvalue()->text()) == text_of(label));
    }
    // After an all-off every LED of the strip is dark until the next LED command.
    if (all_off_seen_ && !last_led_command_) {
        // The board has carried out every line it has received (gesture() waited for them).
        const auto leds = host_->leds();
        const auto lit = std::find_if(leds.begin(), leds.end(),
                                      [](const ledsim::Rgb& c) { return c != ledsim::Rgb{}; });
        if (lit != leds.end())
            RC_FAIL("LED " + std::to_string(lit - leds.begin()) + " still lit after the all-off");
    }
    if (edit_pending())
        return;  // the views follow once the edit is entered

    // The hex field and the swatch show the RGB fields' color.
    const QString hex = picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
    if (fields->hexa()->text().toLower() != hex)
        RC_FAIL("hex field behind the color: " + shown);
    if (probe(p).color_preview()->color() != QColor(hex))
        RC_FAIL("swatch shows " + text_of(probe(p).color_preview()->color().name()) + ": " + shown);
    // The HSV and RGB fields belong together, whichever was the input.
    const Rgb from_hsv = picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v);
    if (from_hsv != rgb && picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b) != hsv)
        RC_FAIL("HSV and RGB fields disagree: " + shown);
    // Without the correction the area reports the fields' color: the color a pick there would
    // send. With it, a release on the bar's cursor must change nothing (press_bar_at_cursor).
    const picker::Pick pick = probe(p).area()->get();
    if (!probe(p).panel()->correction_on() && (pick.hsv != hsv || pick.rgb != rgb))
        RC_FAIL("color area reports " + text_of(pick.rgb) + " " + text_of(pick.hsv) + ": " + shown);
}

// The bar's cursor as a pixel: pressing there leaves the bar's value as it is. None where no
// pixel stands for the value (the hue bar has more hues than pixels).
std::optional<int> cursor_pixel(picker::ColorBar* bar) {
    const int value = bar->get();
    const int maximum = qobject_cast<picker::GradientBar*>(bar) ? 360 : 100;
    const int width = bar->gradient_rect().width();
    const int near = qRound(value * (width - 1) / double(maximum));
    for (int x : {near, near - 1, near + 1}) {
        if (x >= 0 && x < width && qRound(x * double(maximum) / (width - 1)) == value)
            return bar->gradient_rect().left() + x;
    }
    return std::nullopt;
}

void Page::press_bar_at_cursor() {
    picker::ColorBar* bar = probe(page()).bar();
    const std::optional<int> x = cursor_pixel(bar);
    // A text typed into an HSV field and not entered is not the color yet: the release puts
    // the area's color in its place.
    if (!x || edit_pending())
        return;
    const Rgb rgb_before = probe(page()).fields()->rgb();
    const Hsv before = probe(page()).fields()->hsv();
    const int value = bar->get();
    int pressed_value = value;
    gesture([&] {
        const QPoint at(*x, bar->height() / 2);
        send_mouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        pressed_value = bar->get();
        send_mouse(bar, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    });
    RC_ASSERT(pressed_value == value);
    const Rgb rgb_after = probe(page()).fields()->rgb();
    const Hsv after = probe(page()).fields()->hsv();
    if (after != before || rgb_after != rgb_before)
        RC_FAIL("a release on the bar's cursor changed " + text_of(rgb_before) + " " +
                text_of(before) + " to " + text_of(rgb_after) + " " + text_of(after));
}

void Page::exit_and_check_files() {
    // The user leaves the field being edited, then presses Escape.
    if (edit_pending())
        gesture([&] { tool_->type(Qt::Key_Tab); });
    const Rgb rgb = probe(page()).fields()->rgb();
    const QString hex = picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
    QPointer<test_support::PageWindow> window = tool_->window;
    test_support::capture_stdout([&] { tool_->type(Qt::Key_Escape); });
    RC_ASSERT(QTest::qWaitFor([&] { return window.isNull(); }, test_support::WAIT_MS));
    const auto config = settings::ordered_json::parse(
        test_support::read_file(dir_.filePath("CorviluxTest_config.json")).toStdString());
    const auto params = settings::ordered_json::parse(
        test_support::read_file(dir_.filePath("CorviluxTest_param.json")).toStdString());
    RC_ASSERT(QString::fromStdString(config["old_color"].get<std::string>()).toLower() == hex);
    RC_ASSERT(QString::fromStdString(params["color"].get<std::string>()).toLower() == hex);
    RC_ASSERT(params["cor_color"].get<std::string>() == hex.toUpper().toStdString());
}

// ---------------------------------------------------------------------------------------------
// The gestures

struct Model {};
using Gesture = rc::state::Command<Model, Page>;

// The step keys: each steps one field up or down.
const std::vector<char> STEP_KEYS = {'F', 'f', 'S', 's', 'H', 'h', 'R', 'r', 'G',
                                     'g', 'B', 'b', '+', '-', 'A', 'a', 'T', 't'};

picker::Spinbox* spinbox_of(const colorpage::ColorCheckPage* p, Field f) {
    const auto* fields = probe(p).fields();
    const auto* panel = probe(p).panel();
    switch (f) {
        case Field::Hue:
            return fields->s_h();
        case Field::Saturation:
            return fields->s_s();
        case Field::Value:
            return fields->s_v();
        case Field::Red:
            return fields->s_red();
        case Field::Green:
            return fields->s_green();
        case Field::Blue:
            return fields->s_blue();
        case Field::Kelvin:
            return fields->s_ct();
        case Field::Address:
            return panel->s_led();
        case Field::Count:
            return panel->s_ledcount();
        case Field::CorR:
            return probe(p).cs_red();
        case Field::Hex:
            return nullptr;
    }
    return nullptr;
}

// Clicks into a field, selects its text and types; then Return, Tab or a step key.
struct TypeIntoField : Gesture {
    Field field = *rc::gen::element(Field::Hue, Field::Saturation, Field::Value, Field::Red,
                                    Field::Green, Field::Blue, Field::Kelvin, Field::Hex,
                                    Field::Address, Field::Count, Field::CorR);
    std::string text =
        field == Field::Hex
            ? *rc::gen::oneOf(
                  rc::gen::map(
                      rc::gen::inRange(0, 0x1000000),
                      [](int c) { return QString("#%1").arg(c, 6, 16, QChar('0')).toStdString(); }),
                  rc::gen::element<std::string>("#12", "#ABCDEF", "zz", ""))
            : *rc::gen::oneOf(
                  rc::gen::map(rc::gen::inRange(0, 361), [](int n) { return std::to_string(n); }),
                  rc::gen::element<std::string>("-1", "255", "256", "300", "20000", "12.7", "x",
                                                ""));
    // "\r" Return, "\t" Tab, else a step key.
    char end = *rc::gen::oneOf(rc::gen::element('\r', '\t'), rc::gen::elementOf(STEP_KEYS));

    void run(const Model&, Page& page) const override {
        page.gesture([&] {
            const auto* p = page.page();
            QWidget* target = field == Field::Hex ? static_cast<QWidget*>(probe(p).fields()->hexa())
                                                  : spinbox_of(p, field)->findChild<QLineEdit*>();
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            page.tool().type(Qt::Key_A, Qt::ControlModifier);
            page.tool().type_text(QString::fromStdString(text));
            if (end == '\r')
                page.tool().type(Qt::Key_Return);
            else if (end == '\t')
                page.tool().type(Qt::Key_Tab);
            else
                page.tool().type_text(QString(QChar(end)));
        });
    }
    void show(std::ostream& os) const override {
        os << "type \"" << text << "\" into " << name_of(field) << ", then "
           << (end == '\r'   ? std::string("Return")
               : end == '\t' ? std::string("Tab")
                             : "key " + std::string(1, end));
    }
};

struct StepKey : Gesture {
    char key = *rc::gen::elementOf(STEP_KEYS);
    void run(const Model&, Page& page) const override {
        page.gesture([&] { page.tool().type_text(QString(QChar(key))); });
    }
    void show(std::ostream& os) const override { os << "key " << key; }
};

// Back, forward and flip in the color history, and all LEDs off by key.
struct ChordKey : Gesture {
    int which = *rc::gen::inRange(0, 4);
    void run(const Model&, Page& page) const override {
        page.gesture([&] {
            switch (which) {
                case 0:
                    page.tool().type(Qt::Key_Z, Qt::ControlModifier);
                    break;
                case 1:
                    page.tool().type(Qt::Key_Y, Qt::ControlModifier);
                    break;
                case 2:
                    page.tool().type_text("V");
                    break;
                default:
                    page.tool().type(Qt::Key_C, Qt::ControlModifier);
                    break;
            }
        });
    }
    void show(std::ostream& os) const override {
        static const char* names[] = {"Ctrl+Z", "Ctrl+Y", "V", "Ctrl+C"};
        os << names[which];
    }
};

struct PaletteClick : Gesture {
    int cell = *rc::gen::inRange(0, 14);
    void run(const Model&, Page& page) const override {
        page.gesture([&] {
            QWidget* label = probe(page.page()).palette()->cells()[cell]->label();
            QTest::mouseClick(label, Qt::LeftButton);
        });
    }
    void show(std::ostream& os) const override { os << "palette cell " << cell; }
};

// A click, or a drag through a few points, in the color area (its gradient and the margin
// around it).
struct AreaDrag : Gesture {
    std::vector<std::pair<int, int>> path = *rc::gen::container<std::vector<std::pair<int, int>>>(
        *rc::gen::inRange(1, 4), rc::gen::pair(rc::gen::inRange(0, 218), rc::gen::inRange(0, 218)));
    void run(const Model&, Page& page) const override {
        page.gesture([&] {
            QWidget* area = probe(page.page()).area();
            const QPoint first(path.front().first, path.front().second);
            send_mouse(area, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
            for (const auto& [x, y] : path)
                send_mouse(area, QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::LeftButton);
            const QPoint last(path.back().first, path.back().second);
            send_mouse(area, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
        });
    }
    void show(std::ostream& os) const override {
        os << (path.size() == 1 ? "area click at" : "area drag through");
        for (const auto& [x, y] : path)
            os << " (" << x << "," << y << ")";
    }
};

struct BarClick : Gesture {
    int x = *rc::gen::inRange(0, 200);
    void run(const Model&, Page& page) const override {
        page.gesture([&] {
            picker::ColorBar* bar = probe(page.page()).bar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
        });
    }
    void show(std::ostream& os) const override { os << "bar click at " << x; }
};

struct BarAtCursor : Gesture {
    void run(const Model&, Page& page) const override { page.press_bar_at_cursor(); }
    void show(std::ostream& os) const override { os << "bar click where its cursor stands"; }
};

// The correction: switched, a percentage stepped, or a preset chosen by key.
struct Correction : Gesture {
    int what = *rc::gen::inRange(0, 5);
    void run(const Model&, Page& page) const override {
        page.gesture([&] {
            QCheckBox* correction = probe(page.page()).s_ledcor();
            switch (what) {
                case 0:
                    QTest::mouseClick(correction, Qt::LeftButton, {},
                                      QPoint(6, correction->height() / 2));
                    break;
                case 1:
                case 2: {
                    QWidget* edit = probe(page.page()).cs_green()->findChild<QLineEdit*>();
                    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
                    page.tool().type(what == 1 ? Qt::Key_Up : Qt::Key_Down);
                    break;
                }
                default:
                    probe(page.page()).preset()->setFocus(Qt::TabFocusReason);
                    page.tool().type(what == 3 ? Qt::Key_Down : Qt::Key_Up);
                    break;
            }
        });
    }
    void show(std::ostream& os) const override {
        static const char* names[] = {"correction switched", "correction green up",
                                      "correction green down", "next correction preset",
                                      "previous correction preset"};
        os << names[what];
    }
};

struct OldColorOrAllOff : Gesture {
    bool swatch = *rc::gen::arbitrary<bool>();
    void run(const Model&, Page& page) const override {
        page.gesture([&] {
            if (swatch)
                QTest::mouseClick(probe(page.page()).old_preview(), Qt::LeftButton);
            else
                QTest::mouseClick(page.tool().button("Alle LED aus [CTRL-c]"), Qt::LeftButton);
        });
    }
    void show(std::ostream& os) const override {
        os << (swatch ? "old-color swatch" : "\"Alle LED aus\"");
    }
};

}  // namespace

class ColorModelTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void every_view_shows_the_color_the_leds_got_data();
    void every_view_shows_the_color_the_leds_got();
};

void ColorModelTest::initTestCase() {
    // A few seconds in the suite; `make fuzz` asks for more through RC_PARAMS.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS"))
        qputenv("RC_PARAMS", "max_success=25 max_size=40");
}

void ColorModelTest::every_view_shows_the_color_the_leds_got_data() {
    QTest::addColumn<int>("colorview");
    QTest::newRow("hue bar and square") << 0;
    QTest::newRow("color wheel and brightness bar") << 1;
}

void ColorModelTest::every_view_shows_the_color_the_leds_got() {
    QFETCH(int, colorview);
    // RapidCheck prints the message of the shrunk sequence's last run; should that run pass (a
    // failure that depends on timing), the message of the first failure is still told.
    std::string first_failure;
    const bool passed = rc::check([colorview, &first_failure] {
        try {
            Page page(colorview);
            rc::state::check(
                Model{}, page,
                rc::state::gen::execOneOfWithArgs<TypeIntoField, TypeIntoField, StepKey, ChordKey,
                                                  PaletteClick, AreaDrag, BarClick, BarAtCursor,
                                                  BarAtCursor, Correction, OldColorOrAllOff>());
            page.exit_and_check_files();
        } catch (const rc::detail::CaseResult& result) {
            if (first_failure.empty())
                first_failure = result.description;
            throw;
        }
    });
    QVERIFY2(passed, ("first failure: " + first_failure).c_str());
}

QTEST_MAIN(ColorModelTest)
#include "test_color_model.moc"
