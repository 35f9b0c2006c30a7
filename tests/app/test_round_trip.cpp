// A property test of what the user puts in coming back out. Random settings and parameter files
// (every form a member may take, values at and beyond their edges, values the program cannot
// use, members missing, no parameter file), a random short sequence of page switches and port
// box gestures on the real main window, then the exit through the color check page without a
// board. Then:
// - each value the program cannot use was named on standard error at the start, once;
// - the settings file holds each usable value as it was found, or as the exit and the gestures
//   left it (the LEDs, the correction and the start color as the page used them);
// - the parameter file, where there was one, got the start color and the LEDs back;
// - the port box showed its text throughout, and the stored port is what it showed at the
//   last save.
// Each of the four is a row of its own, so that a failure shrinks to its own smallest case.
//
// RC_PARAMS sets RapidCheck's options (max_success, max_size, seed, ...); without it a small
// number of cases runs, as fits the test suite. A failing run prints the shrunk files, the
// gestures and the seed that repeats it.

#include <rapidcheck.h>
#include <rapidcheck/state.h>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/configuration_page.h"
#include "app/main_window.h"
#include "picker/spinbox.h"
#include "settings/config_file.h"
#include "support/color_page_probe.h"
#include "support/shown_page.h"
#include "support/test_support.h"
#include "window_fixture.h"

using app::PageKind;
using colorpage::probe;
using settings::ordered_json;

namespace {

const char CONFIG_NAME[] = "CorviluxTest_config.json";
const char PARAM_NAME[] = "CorviluxTest_param.json";

// The port box's fixed entries, before the ports found on the machine.
const QStringList FIXED_PORTS{"NO DEVICE", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};

std::string text_of(const QString& s) {
    return '"' + s.toStdString() + '"';
}

// ---------------------------------------------------------------------------------------------
// The members of both files: the forms each may take, and what the program makes of a value

// What the program makes of a value found in a file: the value it goes on with (null: it keeps
// what it had, or nothing can be said), and whether it must name the value as unusable.
struct Use {
    ordered_json value;
    bool refused = false;
};

// A number as the file holds it; where texts count, also a text holding a decimal whole number
// such as "12" or "-7".
std::optional<double> number_in(const ordered_json& v, bool texts_count) {
    if (v.is_number())
        return v.get<double>();
    if (texts_count && v.is_string()) {
        static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
        const QString text = QString::fromStdString(v.get<std::string>());
        if (whole.match(text).hasMatch())
            return text.toDouble();
    }
    return std::nullopt;
}

bool whole(double n) {
    return n == std::trunc(n);
}

// A whole number lo..hi (a number or a text holding one); else the clamped whole part, or def
// for what is no number at all.
Use bounded(const ordered_json& v, int lo, int hi, int def) {
    const std::optional<double> n = number_in(v, true);
    if (!n)
        return {def, true};
    const int used = int(std::clamp(std::trunc(*n), double(lo), double(hi)));
    return {used, !whole(*n) || *n < lo || *n > hi};
}

// A start color as red, green and blue: "#" and six or eight hex digits (the last two ignored),
// a name or notation QColor knows, or an array of three whole numbers (each brought into
// 0..255). White for anything else.
Use start_color(const ordered_json& v) {
    const ordered_json white = {255, 255, 255};
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>());
        static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})?$"));
        if (const QRegularExpressionMatch m = hex.match(text); m.hasMatch()) {
            const uint rgb = m.captured(1).toUInt(nullptr, 16);
            return {{(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff}};
        }
        if (const QColor color(text); color.isValid())
            return {{color.red(), color.green(), color.blue()}};
        return {white, true};
    }
    if (v.is_array() && v.size() == 3 &&
        std::all_of(v.begin(), v.end(), [](const ordered_json& c) { return c.is_number_integer(); })) {
        ordered_json rgb = ordered_json::array();
        bool clamped = false;
        for (const ordered_json& c : v) {
            const double n = c.get<double>();
            rgb.push_back(int(std::clamp(n, 0.0, 255.0)));
            clamped = clamped || n < 0 || n > 255;
        }
        return {rgb, clamped};
    }
    return {white, true};
}

// A correction percentage as its field shows it: a stored text as it stands, a whole number
// >= 0 in decimal, else 100.
Use percent(const ordered_json& v) {
    const auto n = number_in(v, v.is_string());
    const bool usable = n && whole(*n) && *n >= 0;
    if (v.is_string())
        return {v, !usable};
    return usable ? Use{std::to_string((long long)*n)} : Use{"100", true};
}

struct Rule {
    const char* member;
    // JSON texts: the usable forms, the edges, values beyond them and unusable ones (JUNK
    // follows for every member).
    std::vector<std::string> forms;
    Use (*use)(const ordered_json&);
    // Further values, such as whole numbers over a range; none where the forms say it all.
    rc::Gen<ordered_json> (*more)() = nullptr;
};

// An element of a list, shrinking towards the first (RapidCheck's own elementOf does not shrink).
template <typename T>
rc::Gen<T> listed(std::vector<T> list) {
    const std::size_t n = list.size();
    return rc::gen::map(rc::gen::inRange<std::size_t>(0, n),
                        [list = std::move(list)](std::size_t i) { return list[i]; });
}

rc::Gen<ordered_json> numbers(int lo, int hi) {
    return rc::gen::map(rc::gen::inRange(lo, hi + 1), [](int n) { return ordered_json(n); });
}

// Hex colors in both cases and with alpha, and arrays of three.
rc::Gen<ordered_json> colors() {
    return rc::gen::map(
        rc::gen::tuple(rc::gen::inRange(0, 0x1000000), rc::gen::inRange(0, 4)),
        [](const std::tuple<int, int>& pick) {
            const auto [rgb, form] = pick;
            const QString hex = QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
            switch (form) {
                case 0:
                    return ordered_json(hex.toStdString());
                case 1:
                    return ordered_json(hex.toUpper().toStdString());
                case 2:
                    return ordered_json((hex.toUpper() + QStringLiteral("C0")).toStdString());
                default:
                    return ordered_json{(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff};
            }
        });
}

const std::string LONG_TEXT = '"' + std::string(100, 'x') + '"';
std::string long_array() {
    std::string a = "[";
    for (int i = 0; i < 30; ++i)
        a += std::to_string(1000 + i) + (i < 29 ? "," : "]");
    return a;
}

// Values no member can use as they stand (but false and null mean something to some).
const std::vector<std::string> JUNK = {
    "null", "true", "false", "[]", "{}", R"({"a":{"b":[1,2]}})", "[[[[1]]]]",
    R"("tab\tnew\nline\u0001")", LONG_TEXT, long_array(),
};

// The settings file's members, in the file's order.
const std::vector<Rule> CONFIG_RULES = {
    {"serportnumber",
     {"0", "3", "6", "7", "8", "-1", "100", "-5", "3.0", R"("3")", "1.5"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, false);
         return n && whole(*n) ? Use{v} : Use{nullptr, true};
     }},
    {"serportname",
     {R"("NO DEVICE")", R"("COM1")", R"("COM3")", R"("COM6")", R"("/dev/ttyUSB0")",
      R"("/dev/ttyACM0")", R"("COM7")", R"("/dev/pts/7")", R"("")", R"("Grün")", "3"},
     [](const ordered_json& v) -> Use {
         return v.is_string() ? Use{v} : Use{"NO DEVICE", true};
     }},
    // The value is the text the field shows, where the forms tell it.
    {"maxLEDcount",
     {"1", "255", "256", R"("12")", R"("256")", "0", "257", "-5", "1.5", R"("0")", R"("abc")",
      R"("")"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, true);
         const bool usable = n && whole(*n) && *n >= 1 && *n <= 256;
         if (v.is_string())
             return {v, !usable};
         if (v.is_number_integer())
             return {v.dump(), !usable};
         return {nullptr, !usable};
     },
     [] { return numbers(-10, 300); }},
    {"lastLedCount",
     {"1", "256", R"("12")", "3.0", "0", "257", "-7", "1.5", R"("300")", R"("abc")", R"("")"},
     [](const ordered_json& v) { return bounded(v, 1, 256, 1); },
     [] { return numbers(-10, 300); }},
    {"lastLed",
     {"0", "255", R"("12")", "3.0", "256", "300", "-7", "1.5", "255.7", R"("-7")", R"("abc")",
      R"("5 LEDs")"},
     [](const ordered_json& v) { return bounded(v, 0, 255, 0); },
     [] { return numbers(-10, 300); }},
    {"pos_x",
     {"37", "100", "0", "-5", "5000", "2147483648", "50.5", R"("abc")"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, false);
         return n && whole(*n) ? Use{v} : Use{100, true};
     },
     [] { return numbers(10, 100); }},
    {"pos_y",
     {"37", "100", "0", "-5", "5000", "2147483648", "50.5", R"("abc")"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, false);
         return n && whole(*n) ? Use{v} : Use{100, true};
     },
     [] { return numbers(10, 100); }},
    // The value is the entry of the configuration page's box: 0 the hue bar and square only
    // for the number 0, else 1 the wheel.
    {"colorview",
     {"0", "1", "2", "-1", "0.5", R"("0")"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, false);
         return n ? Use{*n == 0 ? 0 : 1} : Use{1, true};
     }},
    // 1 the color check page only for the number 1, else 0 the configuration page.
    {"startpage",
     {"0", "1", "2", "-1", "1.5", R"("1")"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, false);
         return n ? Use{*n == 1 ? 1 : 0} : Use{0, true};
     }},
    // The value is the text the percentage field shows: a stored text as it stands.
    {"led_correction_r",
     {"100", "0", "250", "69.0", R"("69")", R"("0")", R"("250")", "-5", "1.5", R"("-5")",
      R"("abc")", R"("")", R"("69%")"},
     percent, [] { return numbers(0, 120); }},
    {"led_correction_g",
     {"69", "100", "0", R"("69")", R"("250")", "-5", "1.5", R"("abc")", R"("")"},
     percent, [] { return numbers(0, 120); }},
    {"led_correction_b",
     {"94", "100", "0", R"("94")", "-5", "1.5", R"("abc")"},
     percent, [] { return numbers(0, 120); }},
    {"use_led_correction",
     {"false", "true", "0", "1", "2", "-1", "0.5", R"("1")", R"("true")"},
     [](const ordered_json& v) -> Use {
         if (v.is_boolean())
             return {v.get<bool>()};
         if (v.is_number())
             return {v.get<double>() != 0};
         return {false, true};
     }},
    {"old_color",
     {R"("#ABCDEF")", R"("#abcdef")", R"("#aBcDeF")", R"("#ABCDEF80")", R"("#abcdef00")",
      R"("#000000")", R"("#FFFFFF")", R"("red")", R"("DarkBlue")", R"("#abc")", "[171,205,239]",
      "[0,0,0]", "[255,255,255]", "[300,-5,12]", "[256,0,4294967296]", R"("#AABBCC ")",
      R"("#ABCDE")", R"("#GGHHII")", R"("")", R"("#")", R"("notacolor")", "[1,2]", "[1,2,3,4]",
      R"(["1","2","3"])", "[null,0,0]", "16777215"},
     start_color, colors},
    // Each element that is no text is named on its own (see refusals()).
    {"palette",
     {R"(["Kerze \n 1500K","Mond"])", "[]", R"(["a",3,null,"b"])", "[[1],{}]", R"("Kerze")",
      "3"},
     [](const ordered_json& v) -> Use {
         return v.is_array() ? Use{v} : Use{nullptr, true};
     }},
};

// The parameter file's members, in the file's order. A null value: the settings' own stands.
const std::vector<Rule> PARAM_RULES = {
    {"color",
     {R"("")", R"("#ABCDEF")", R"("#abcdef")", R"("#12345678")", R"("red")", R"("#AABBCC ")",
      R"("#12")", R"("zz")", "3", "[1,2,3]"},
     [](const ordered_json& v) -> Use {
         if (!v.is_string())
             return {nullptr, true};
         return v.get<std::string>().empty() ? Use{} : start_color(v);
     },
     colors},
    {"cor_color",
     {R"("")", R"("#123456")", "3", "[1,2,3]", R"("junk")"},
     [](const ordered_json&) { return Use{}; }},  // never read
    {"Lednum",
     {"-1", "0", "5", "255", "3.0", "256", "1000", "3.7", "255.5", "-7", "-2", R"("5")"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, false);
         if (n && *n == -1)
             return {};
         if (!n || *n < 0)
             return {nullptr, true};
         return {int(std::min(std::trunc(*n), 255.0)), !whole(*n) || *n > 255};
     },
     [] { return numbers(-3, 300); }},
    {"LedCount",
     {"0", "1", "256", "3.0", "257", "1000", "-1", "-7", R"("5")"},
     [](const ordered_json& v) -> Use {
         const auto n = number_in(v, false);
         if (n && *n == 0)
             return {};
         if (!n || *n < 0)
             return {nullptr, true};
         return {int(std::min(std::trunc(*n), 256.0)), *n > 256};
     },
     [] { return numbers(-3, 300); }},
    {"comport",
     {R"("")", R"("/dev/ttyACM0")", R"("/dev/pts/3")", R"("COM3")", R"("COM9")", "3"},
     [](const ordered_json& v) -> Use {
         if (!v.is_string())
             return {nullptr, true};
         return v.get<std::string>().empty() ? Use{} : Use{v};
     }},
};

const Rule& rule_of(const std::vector<Rule>& rules, const std::string& member) {
    const auto it = std::find_if(rules.begin(), rules.end(),
                                 [&](const Rule& r) { return r.member == member; });
    return *it;
}

// The listed forms first, then the further values.
rc::Gen<ordered_json> values_of(const Rule& rule) {
    std::vector<ordered_json> forms;
    for (const std::string& text : rule.forms)
        forms.push_back(ordered_json::parse(text));
    for (const std::string& text : JUNK)
        forms.push_back(ordered_json::parse(text));
    const std::size_t n = forms.size();
    return rc::gen::mapcat(rc::gen::inRange<std::size_t>(0, rule.more ? n + 1 : n),
                           [forms, more = rule.more](std::size_t i) {
                               return i < forms.size() ? rc::gen::just(forms[i]) : more();
                           });
}

// A member of a file: present four times in five.
rc::Gen<std::optional<ordered_json>> member_of(const Rule& rule) {
    return rc::gen::map(rc::gen::pair(rc::gen::inRange(0, 5), values_of(rule)),
                        [](const std::pair<int, ordered_json>& drawn) {
                            return drawn.first > 0 ? std::optional(drawn.second) : std::nullopt;
                        });
}

// A file of the members of rules, drawn as one tuple: a failing case shrinks member by member
// towards fewer members and earlier forms.
template <std::size_t... I>
rc::Gen<ordered_json> file_of(const std::vector<Rule>& rules, std::index_sequence<I...>) {
    return rc::gen::map(rc::gen::tuple(member_of(rules[I])...), [&rules](const auto& members) {
        ordered_json file = ordered_json::object();
        const std::array<std::optional<ordered_json>, sizeof...(I)> all{std::get<I>(members)...};
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i])
                file[rules[i].member] = *all[i];
        }
        return file;
    });
}

// What the program makes of a member of a file: nothing when the file or the member is
// missing.
std::optional<Use> use_of(const std::optional<ordered_json>& file,
                          const std::vector<Rule>& rules, const char* member) {
    if (!file || !file->contains(member))
        return std::nullopt;
    return rule_of(rules, member).use(file->at(member));
}

// ---------------------------------------------------------------------------------------------
// A case: the files, the ports found on the machine, the way out

const std::vector<std::string> PORT_POOL = {"/dev/ttyUSB0", "/dev/ttyACM0", "COM7", "COM3",
                                            "/dev/ttyS0"};

struct Scenario {
    std::optional<ordered_json> config;  // none: no settings file
    std::optional<ordered_json> param;   // none: no parameter file
    // The ports found at each listing, in turn (the page lists them whenever it is shown).
    std::vector<std::vector<std::string>> listings;
    bool escape = true;  // the exit by Escape, else by "Programm Beenden"
};

void showValue(const Scenario& s, std::ostream& os) {
    os << "settings file: " << (s.config ? s.config->dump() : std::string("none"))
       << "\nparameter file: " << (s.param ? s.param->dump() : std::string("none"))
       << "\nports found at each listing:";
    for (const auto& listing : s.listings) {
        os << " [";
        for (const std::string& port : listing)
            os << (&port == &listing.front() ? "" : ", ") << port;
        os << "]";
    }
    os << "\nexit by " << (s.escape ? "Escape" : "\"Programm Beenden\"");
}

rc::Gen<Scenario> scenarios() {
    using Listings = std::vector<std::vector<std::string>>;
    return rc::gen::map(
        rc::gen::tuple(rc::gen::inRange(0, 10),
                       file_of(CONFIG_RULES, std::make_index_sequence<15>()),
                       rc::gen::arbitrary<bool>(),
                       file_of(PARAM_RULES, std::make_index_sequence<5>()),
                       rc::gen::nonEmpty(rc::gen::container<Listings>(
                           rc::gen::container<std::vector<std::string>>(
                               listed(PORT_POOL)))),
                       rc::gen::arbitrary<bool>()),
        [](const auto& drawn) {
            const auto& [config, config_file, param, param_file, listings, by_escape] = drawn;
            Scenario s;
            if (config < 9)
                s.config = config_file;
            if (param)
                s.param = param_file;
            s.listings = listings;
            s.escape = !by_escape;  // shrinks towards Escape
            return s;
        });
}

// ---------------------------------------------------------------------------------------------
// The program under test and what it should come to

// The four properties, one row each.
enum class Property { Named, Settings, Params, Port };

// The buttons that lead away from each page.
struct Way {
    const char* button;
    PageKind to;
};
const std::map<PageKind, std::array<Way, 2>> WAYS = {
    {PageKind::ColorCheckPage,
     {{{"Einstellungen vornehmen", PageKind::ConfigurationPage}, {"Hilfe", PageKind::HelpPage}}}},
    {PageKind::ConfigurationPage,
     {{{"Zur LED Farbauswahlseite", PageKind::ColorCheckPage}, {"Hilfe", PageKind::HelpPage}}}},
    {PageKind::HelpPage,
     {{{"zurück zu Einstellungen", PageKind::ConfigurationPage},
       {"zur LED Farbtestseite", PageKind::ColorCheckPage}}}},
};

const char* name_of(PageKind kind) {
    switch (kind) {
        case PageKind::ColorCheckPage:
            return "color check page";
        case PageKind::ConfigurationPage:
            return "configuration page";
        case PageKind::HelpPage:
            return "help page";
    }
    return "?";
}

class Session {
  public:
    explicit Session(const Scenario& s);

    PageKind page() const { return shown_page(tool_->window); }
    void switch_page(const Way& way);
    void type_port(const QString& text, Qt::Key end);
    void choose_port(int entry);
    void save();
    // Leaves through the color check page and checks the files it leaves.
    void exit_and_check();

    const std::vector<std::string>& findings(Property p) const { return findings_[int(p)]; }

  private:
    void found(Property p, const std::string& what) { findings_[int(p)].push_back(what); }
    QList<app::FoundPort> listing();
    app::ConfigurationPage* config_page() const;
    QPushButton* button(const char* text) const;
    void click(const char* text);
    // Waits for the port list made when the configuration page shows, then checks the box.
    void ports_listed(int listings_before);
    void check_lines(const QByteArray& err);
    void check_start();
    void check_settings(const ordered_json& out);
    void check_params();
    void check_port(const ordered_json& out);

    Scenario s_;
    QTemporaryDir dir_;
    test_support::ModalBoxWatch boxes_;
    std::array<std::vector<std::string>, 4> findings_;
    int listings_ = 0;

    // What the program goes on with.
    int address_ = 0;
    int count_ = 1;
    std::array<int, 3> color_{255, 255, 255};
    std::optional<QString> handed_port_;
    QString box_;  // what the port box shows, as the gestures left it

    struct Saved {
        QString port;
        int index;
    };
    std::optional<Saved> saved_;

    std::unique_ptr<WindowTool> tool_;  // last: the window goes before what its port lister reads
};

QList<app::FoundPort> Session::listing() {
    const auto& ports = s_.listings[std::size_t(listings_++) % s_.listings.size()];
    QList<app::FoundPort> found;
    for (const std::string& name : ports)
        found.append({QString::fromStdString(name), QStringLiteral("USB serial"), {}, {}, {}});
    return found;
}

Session::Session(const Scenario& s) : s_(s) {
    RC_ASSERT(dir_.isValid());
    if (s_.config) {
        RC_ASSERT(test_support::write_file(dir_.filePath(CONFIG_NAME),
                                           QByteArray::fromStdString(s_.config->dump(4))));
    }
    const QByteArray param = s_.param ? QByteArray::fromStdString(s_.param->dump(4)) : QByteArray();

    // What the program goes on with: the settings, the parameter file's values over them.
    const auto from = [this](const std::vector<Rule>& rules, const char* member) {
        return use_of(&rules == &CONFIG_RULES ? s_.config : s_.param, rules, member);
    };
    if (const auto u = from(CONFIG_RULES, "lastLed"))
        address_ = u->value.get<int>();
    if (const auto u = from(PARAM_RULES, "Lednum"); u && !u->value.is_null())
        address_ = u->value.get<int>();
    if (const auto u = from(CONFIG_RULES, "lastLedCount"))
        count_ = u->value.get<int>();
    if (const auto u = from(PARAM_RULES, "LedCount"); u && !u->value.is_null())
        count_ = u->value.get<int>();
    if (const auto u = from(CONFIG_RULES, "old_color"))
        color_ = u->value.get<std::array<int, 3>>();
    if (const auto u = from(PARAM_RULES, "color"); u && !u->value.is_null())
        color_ = u->value.get<std::array<int, 3>>();
    if (const auto u = from(PARAM_RULES, "comport"); u && !u->value.is_null())
        handed_port_ = QString::fromStdString(u->value.get<std::string>());

    // The port box starts with the port the link opens: the handed port, else the stored name
    // (whatever index is stored beside it).
    const auto name = from(CONFIG_RULES, "serportname");
    if (handed_port_)
        box_ = *handed_port_;
    else
        box_ = name ? QString::fromStdString(name->value.get<std::string>()) : FIXED_PORTS[0];

    // The fixture shows the color check page; here the start page is the file's.
    const ordered_json startpage =
        s_.config && s_.config->contains("startpage") ? s_.config->at("startpage") : ordered_json(0);
    const QByteArray err = test_support::capture_stderr([&] {
        tool_ = make_window_tool(
            dir_, [&](settings::ConfigFile& c) { c.startpage = startpage; }, param,
            [this] { return listing(); });
    });
    RC_ASSERT(tool_ && tool_->window);
    check_lines(err);
    tool_->show_active();
    RC_ASSERT(tool_->window->isActiveWindow());
    check_start();
}

app::ConfigurationPage* Session::config_page() const {
    return static_cast<app::ConfigurationPage*>(
        tool_->window->page(PageKind::ConfigurationPage));
}

QPushButton* Session::button(const char* text) const {
    // Two pages have a "Hilfe": the one on the page shown.
    const QWidget* shown = tool_->window->page(page());
    for (QPushButton* b : shown->findChildren<QPushButton*>()) {
        if (b->text() == QString::fromUtf8(text))
            return b;
    }
    return nullptr;
}

void Session::click(const char* text) {
    QPushButton* b = button(text);
    if (!b)
        RC_FAIL(std::string("no button \"") + text + "\" on the " + name_of(page()));
    test_support::capture_stdout([&] { QTest::mouseClick(b, Qt::LeftButton); });
}

// ---------------------------------------------------------------------------------------------
// The start

// The refusals the files call for: the start of each line, as "<file>: <member>: <value> cannot
// be used; ", with the replacement where a number tells it.
struct Refusal {
    std::string start;
    std::optional<std::string> instead;
};

std::string as_found(const ordered_json& v) {
    const std::string text = v.dump();
    return text.size() > 80 ? text.substr(0, 80) + "..." : text;
}

std::vector<Refusal> refusals(const char* file_name, const std::optional<ordered_json>& file,
                              const std::vector<Rule>& rules) {
    std::vector<Refusal> due;
    if (!file)
        return due;
    const auto line = [&](const std::string& member, const ordered_json& v) {
        return std::string(file_name) + ": " + member + ": " + as_found(v) + " cannot be used; ";
    };
    for (const auto& [member, v] : file->items()) {
        const Use use = rule_of(rules, member).use(v);
        if (use.refused) {
            const bool numbered = member == "lastLed" || member == "lastLedCount";
            due.push_back({line(member, v), numbered ? std::optional(use.value.dump())
                                                     : std::nullopt});
        }
        if (member == "palette" && v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string())
                    due.push_back({line("palette[" + std::to_string(i) + "]", v[i]), std::nullopt});
            }
        }
    }
    return due;
}

void Session::check_lines(const QByteArray& err) {
    std::vector<std::string> lines;
    for (const QByteArray& line : err.split('\n')) {
        const std::string text = line.toStdString();
        if (text.starts_with(std::string(CONFIG_NAME) + ": ") ||
            text.starts_with(std::string(PARAM_NAME) + ": "))
            lines.push_back(text);
    }
    std::vector<Refusal> due = refusals(CONFIG_NAME, s_.config, CONFIG_RULES);
    for (Refusal& r : refusals(PARAM_NAME, s_.param, PARAM_RULES))
        due.push_back(std::move(r));
    for (const Refusal& r : due) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.starts_with(r.start) && l.ends_with(" instead");
        });
        if (it == lines.end()) {
            found(Property::Named, "no line \"" + r.start + "... instead\"");
            continue;
        }
        if (r.instead && *it != r.start + *r.instead + " instead")
            found(Property::Named, "\"" + *it + "\": the value used is " + *r.instead);
        lines.erase(it);
    }
    for (const std::string& l : lines)
        found(Property::Named, "a line for no unusable value (or twice): \"" + l + "\"");
}

void Session::check_start() {
    // The page the file names shows first.
    const auto start = use_of(s_.config, CONFIG_RULES, "startpage");
    const PageKind expected = start && start->value == 1 ? PageKind::ColorCheckPage
                                                         : PageKind::ConfigurationPage;
    if (page() != expected)
        found(Property::Settings, std::string("the window starts on the ") + name_of(page()) +
                                      ", not the " + name_of(expected));
    // The start color in the fields, exactly.
    const auto* fields = probe(tool_->page).fields();
    const picker::Rgb rgb = fields->rgb();
    const QString hex = QStringLiteral("#%1%2%3")
                            .arg(color_[0], 2, 16, QLatin1Char('0'))
                            .arg(color_[1], 2, 16, QLatin1Char('0'))
                            .arg(color_[2], 2, 16, QLatin1Char('0'))
                            .toUpper();
    if (rgb.r != color_[0] || rgb.g != color_[1] || rgb.b != color_[2] ||
        fields->hexa()->text() != hex)
        found(Property::Settings,
              "the start color " + hex.toStdString() + " shows as RGB " + std::to_string(rgb.r) +
                  "," + std::to_string(rgb.g) + "," + std::to_string(rgb.b) + " and hex " +
                  text_of(fields->hexa()->text()));
    // The palette holds the texts of a usable one, else the default.
    const auto palette = use_of(s_.config, CONFIG_RULES, "palette");
    qsizetype cells = settings::default_palette().size();
    if (palette && !palette->refused)
        cells = std::count_if(palette->value.begin(), palette->value.end(),
                              [](const ordered_json& e) { return e.is_string(); });
    if (qsizetype(probe(tool_->page).palette()->cells().size()) != cells)
        found(Property::Settings, "the palette has " +
                                      std::to_string(probe(tool_->page).palette()->cells().size()) +
                                      " cells, not " + std::to_string(cells));
    if (page() == PageKind::ConfigurationPage)
        ports_listed(0);
}

// ---------------------------------------------------------------------------------------------
// The gestures

void Session::ports_listed(int listings_before) {
    if (!QTest::qWaitFor([&] { return listings_ > listings_before; }, test_support::WAIT_MS))
        RC_FAIL("the configuration page showed without listing the ports");
    QCoreApplication::processEvents();
    const QString shown = config_page()->combo->currentText();
    if (shown != box_)
        found(Property::Port, "the port box shows " + text_of(shown) + ", not " + text_of(box_) +
                                  " (listing " + std::to_string(listings_) + ")");
}

void Session::switch_page(const Way& way) {
    const int before = listings_;
    click(way.button);
    if (!QTest::qWaitFor([&] { return page() == way.to; }, test_support::WAIT_MS))
        RC_FAIL(std::string("\"") + way.button + "\" leads to the " + name_of(page()));
    if (way.to == PageKind::ConfigurationPage)
        ports_listed(before);
}

void Session::type_port(const QString& text, Qt::Key end) {
    QComboBox* combo = config_page()->combo;
    QLineEdit* edit = combo->lineEdit();
    test_support::capture_stdout([&] {
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        tool_->type(Qt::Key_A, Qt::ControlModifier);
        tool_->type(Qt::Key_Backspace);
        tool_->type_text(text);
        if (end != Qt::Key_unknown)
            tool_->type(end);
    });
    if (combo->currentText() != text)
        found(Property::Port,
              "typing " + text_of(text) + " left the port box showing " +
                  text_of(combo->currentText()));
    box_ = text;
}

void Session::choose_port(int entry) {
    QComboBox* combo = config_page()->combo;
    const int index = entry % combo->count();
    combo->setCurrentIndex(index);
    box_ = combo->itemText(index);
}

void Session::save() {
    QComboBox* combo = config_page()->combo;
    int index = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == box_) {
            index = i;
            break;
        }
    }
    click("Konfiguration Speichern");
    saved_ = Saved{box_, index};
}

// ---------------------------------------------------------------------------------------------
// The exit and the files it leaves

void Session::exit_and_check() {
    QPointer<app::LEDColorTest> window = tool_->window;
    if (s_.escape) {
        test_support::capture_stdout([&] { tool_->type(Qt::Key_Escape); });
    } else {
        // "Programm Beenden" is on the color check page.
        if (page() != PageKind::ColorCheckPage) {
            const auto& ways = WAYS.at(page());
            switch_page(ways[0].to == PageKind::ColorCheckPage ? ways[0] : ways[1]);
        }
        click("Programm Beenden");
    }
    if (!QTest::qWaitFor([&] { return window.isNull(); }, test_support::WAIT_MS))
        RC_FAIL(std::string("the window is still open after ") +
                (s_.escape ? "Escape" : "\"Programm Beenden\""));
    if (!boxes_.boxes().isEmpty())
        RC_FAIL("a box opened: " + text_of(boxes_.boxes().constFirst().text));
    const QByteArray written = test_support::read_file(dir_.filePath(CONFIG_NAME));
    const ordered_json out = ordered_json::parse(written.toStdString(), nullptr, false);
    if (!out.is_object())
        RC_FAIL("the settings file is no JSON object: " + written.toStdString());
    check_settings(out);
    check_params();
    check_port(out);
}

// The channels of a text "#RRGGBB" (either case), nothing for any other value.
std::optional<std::array<int, 3>> channels(const ordered_json& v) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!v.is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(v.get<std::string>());
    if (!hex.match(text).hasMatch())
        return std::nullopt;
    const uint rgb = text.mid(1).toUInt(nullptr, 16);
    return std::array<int, 3>{int(rgb >> 16) & 0xff, int(rgb >> 8) & 0xff, int(rgb) & 0xff};
}

std::string rgb_text(const std::array<int, 3>& c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
           ")";
}

void Session::check_settings(const ordered_json& out) {
    const auto expect = [&](const char* member, const ordered_json& value, const char* why) {
        const ordered_json got = out.contains(member) ? out.at(member) : ordered_json();
        // The form counts: 1 is not "1", nor 1.0.
        if (got.dump() != value.dump())
            found(Property::Settings, std::string(member) + " is " + got.dump() + ", not " +
                                          value.dump() + " (" + why + ")");
    };
    // All members, in the file's order.
    std::string names, expected_names;
    for (const auto& [member, v] : out.items())
        names += member + " ";
    for (const Rule& rule : CONFIG_RULES)
        expected_names += std::string(rule.member) + " ";
    if (names != expected_names)
        found(Property::Settings, "the members are " + names);

    // What the exit writes: the LEDs and the switch as numbers, the percentages as the fields'
    // texts, the start color as hex.
    expect("lastLed", address_, "the LED address used");
    expect("lastLedCount", count_, "the LED count used");
    const auto on = use_of(s_.config, CONFIG_RULES, "use_led_correction");
    expect("use_led_correction", on && on->value.get<bool>() ? 1 : 0, "the switch as 1 or 0");
    const char* defaults[] = {"100", "69", "94"};
    for (int c = 0; c < 3; ++c) {
        const char* member = CONFIG_RULES[9 + c].member;
        const auto shown = use_of(s_.config, CONFIG_RULES, member);
        expect(member, shown ? shown->value : ordered_json(defaults[c]), "the field's text");
    }
    const std::optional<std::array<int, 3>> stored = channels(out.value("old_color", ordered_json()));
    if (stored != color_)
        found(Property::Settings, "old_color is " + out.value("old_color", ordered_json()).dump() +
                                      ", not the start color " + rgb_text(color_));

    // What only "Konfiguration Speichern" writes; untouched without it.
    const auto untouched = [&](const char* member) {
        if (const auto use = use_of(s_.config, CONFIG_RULES, member); use && !use->refused)
            expect(member, s_.config->at(member), "as found");
    };
    if (saved_) {
        const auto view = use_of(s_.config, CONFIG_RULES, "colorview");
        expect("colorview", view ? view->value : ordered_json(1), "the view's entry, saved");
        const auto start = use_of(s_.config, CONFIG_RULES, "startpage");
        expect("startpage", start ? start->value : ordered_json(0), "the start page's entry, saved");
        if (const auto count = use_of(s_.config, CONFIG_RULES, "maxLEDcount");
            count && !count->value.is_null())
            expect("maxLEDcount", count->value, "the field's text, saved");
    } else {
        for (const char* member : {"colorview", "startpage", "maxLEDcount"})
            untouched(member);
    }
    untouched("palette");

    // The window where it opened: the stored position, 100 where one is unusable. Checked where
    // the window needs no moving: clear of the screen's top and left edge (the platform keeps
    // a window's frame on the screen, as window managers do) and high enough not to be lifted.
    int at[2] = {100, 100};
    for (int i = 0; i < 2; ++i) {
        if (const auto p = use_of(s_.config, CONFIG_RULES, i ? "pos_y" : "pos_x"))
            at[i] = p->value.get<double>() >= 10 && p->value.get<double>() <= 100
                        ? p->value.get<int>()
                        : -1;
    }
    if (at[0] >= 0 && at[1] >= 0) {
        expect("pos_x", at[0], "where the window stood");
        expect("pos_y", at[1], "where the window stood");
    }
}

void Session::check_params() {
    const QString path = dir_.filePath(PARAM_NAME);
    if (!s_.param) {
        if (QFile::exists(path))
            found(Property::Params, "a parameter file was written where there was none");
        return;
    }
    const QByteArray written = test_support::read_file(path);
    const ordered_json out = ordered_json::parse(written.toStdString(), nullptr, false);
    if (!out.is_object()) {
        found(Property::Params, "the parameter file is no JSON object: " + written.toStdString());
        return;
    }
    for (const char* member : {"color", "cor_color"}) {
        const ordered_json got = out.value(member, ordered_json());
        if (channels(got) != color_)
            found(Property::Params, std::string(member) + " is " + got.dump() +
                                        ", not the start color " + rgb_text(color_));
    }
    const auto expect = [&](const char* member, const ordered_json& value, const char* why) {
        const ordered_json got = out.value(member, ordered_json());
        if (got.dump() != value.dump())
            found(Property::Params, std::string(member) + " is " + got.dump() + ", not " +
                                        value.dump() + " (" + why + ")");
    };
    expect("Lednum", address_, "the LED address used");
    expect("LedCount", count_, "the LED count used");
    if (handed_port_)
        expect("comport", handed_port_->toStdString(), "as handed");
}

void Session::check_port(const ordered_json& out) {
    const ordered_json name = out.value("serportname", ordered_json());
    const ordered_json number = out.value("serportnumber", ordered_json());
    if (saved_) {
        if (name != saved_->port.toStdString() || number != saved_->index)
            found(Property::Port, "the stored port is " + name.dump() + " at " + number.dump() +
                                      ", not " + text_of(saved_->port) + " at " +
                                      std::to_string(saved_->index) +
                                      " as the box showed it at the last save");
        return;
    }
    // Without a save: the handed port, else the stored one as found.
    const auto stored = use_of(s_.config, CONFIG_RULES, "serportname");
    std::optional<std::string> expected;
    if (handed_port_)
        expected = handed_port_->toStdString();
    else if (!stored)
        expected = "NO DEVICE";
    else if (!stored->refused)
        expected = stored->value.get<std::string>();
    if (expected && name != *expected)
        found(Property::Port, "serportname is " + name.dump() + ", not \"" + *expected +
                                  "\" (no save)");
    if (const auto index = use_of(s_.config, CONFIG_RULES, "serportnumber");
        index && !index->refused && number.dump() != index->value.dump())
        found(Property::Port, "serportnumber is " + number.dump() + ", not " +
                                  index->value.dump() + " as found (no save)");
}

// ---------------------------------------------------------------------------------------------
// The gestures as RapidCheck commands; the model is the page shown

struct Model {
    PageKind page;
};
using Gesture = rc::state::Command<Model, Session>;

// One of the two buttons that lead away from the page shown.
struct SwitchPage : Gesture {
    PageKind from;
    Way way;
    explicit SwitchPage(const Model& m)
        : from(m.page), way(WAYS.at(m.page)[std::size_t(*rc::gen::inRange(0, 2))]) {}
    void checkPreconditions(const Model& m) const override { RC_PRE(m.page == from); }
    void apply(Model& m) const override { m.page = way.to; }
    void run(const Model&, Session& s) const override { s.switch_page(way); }
    void show(std::ostream& os) const override {
        os << "\"" << way.button << "\" on the " << name_of(from);
    }
};

struct OnConfigurationPage : Gesture {
    void checkPreconditions(const Model& m) const override {
        RC_PRE(m.page == PageKind::ConfigurationPage);
    }
};

// Port names as typed: names of the list, of other ports, and anything else.
const std::vector<std::string> TYPED_PORTS = {"/dev/ttyACM0", "COM3", "com3", "/dev/pts/3",
                                              "NO DEVICE", "", "COM", "/dev/ttyUSB0 "};
const std::vector<char> PORT_CHARS = {'a', 'b', 'c', 'x', 'y', 'z', 'A', 'C', 'M', 'O', 'T',
                                      'U', 'S', 'B', '0', '1', '3', '9', '/', '.', '_', '-', ' '};

struct TypePort : OnConfigurationPage {
    std::string text = *rc::gen::mapcat(rc::gen::arbitrary<bool>(), [](bool any) {
        return any ? rc::gen::container<std::string>(listed(PORT_CHARS)) : listed(TYPED_PORTS);
    });
    Qt::Key end = *listed(std::vector{Qt::Key_unknown, Qt::Key_Return, Qt::Key_Tab});
    void run(const Model&, Session& s) const override {
        s.type_port(QString::fromStdString(text), end);
    }
    void show(std::ostream& os) const override {
        os << "type \"" << text << "\" into the port box"
           << (end == Qt::Key_Return ? ", then Return" : end == Qt::Key_Tab ? ", then Tab" : "");
    }
};

struct ChoosePort : OnConfigurationPage {
    int entry = *rc::gen::inRange(0, 12);  // modulo the entries there are
    void run(const Model&, Session& s) const override { s.choose_port(entry); }
    void show(std::ostream& os) const override { os << "choose port entry " << entry; }
};

struct SaveConfiguration : OnConfigurationPage {
    void run(const Model&, Session& s) const override { s.save(); }
    void show(std::ostream& os) const override { os << "\"Konfiguration Speichern\""; }
};

}  // namespace

class RoundTripTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void what_goes_in_comes_back_data();
    void what_goes_in_comes_back();
};

// The offscreen platform's note on every window shown, a thousand times a run: left out.
QtMessageHandler g_qt_handler = nullptr;
void without_size_hint_notes(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (!message.contains(QLatin1String("does not support propagateSizeHints")))
        g_qt_handler(type, context, message);
}

void RoundTripTest::initTestCase() {
    g_qt_handler = qInstallMessageHandler(without_size_hint_notes);
    // The files are drawn as tuples of these many members.
    QCOMPARE(CONFIG_RULES.size(), std::size_t(15));
    QCOMPARE(PARAM_RULES.size(), std::size_t(5));
    // A few seconds in the suite; `make fuzz` asks for more through RC_PARAMS.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS"))
        qputenv("RC_PARAMS", "max_success=25 max_size=15");
}

void RoundTripTest::what_goes_in_comes_back_data() {
    QTest::addColumn<int>("property");
    QTest::newRow("unusable values are named at the start") << int(Property::Named);
    QTest::newRow("the settings file keeps what was used") << int(Property::Settings);
    QTest::newRow("the parameter file gets the values back") << int(Property::Params);
    QTest::newRow("the port box's text is what is stored") << int(Property::Port);
}

void RoundTripTest::what_goes_in_comes_back() {
    QFETCH(int, property);
    // RapidCheck prints the message of the shrunk case's last run; the first failure's message
    // is told as well.
    std::string first_failure;
    const bool passed = rc::check([property, &first_failure] {
        try {
            const Scenario scenario = *scenarios();
            if (qEnvironmentVariableIsSet("RT_DEBUG")) { showValue(scenario, std::cout); std::cout << "\n---" << std::endl; }
            Session session(scenario);
            rc::state::check(Model{session.page()}, session,
                             rc::state::gen::execOneOfWithArgs<SwitchPage, SwitchPage, TypePort,
                                                               ChoosePort, SaveConfiguration>());
            session.exit_and_check();
            const std::vector<std::string>& found = session.findings(Property(property));
            if (!found.empty()) {
                std::string all;
                for (const std::string& f : found)
                    all += "\n  " + f;
                RC_FAIL(all);
            }
        } catch (const rc::detail::CaseResult& result) {
            if (first_failure.empty())
                first_failure = result.description;
            throw;
        }
    });
    QVERIFY2(passed, ("first failure: " + first_failure).c_str());
}

QTEST_MAIN(RoundTripTest)
#include "test_round_trip.moc"
