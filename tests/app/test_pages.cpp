// The configuration page and the help page, driven through their real widgets in the main
// window (or, where only the request matters, in front of a recording controller).

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <memory>
#include <optional>
#include <vector>

#include "app/configuration_page.h"
#include "app/help_page.h"
#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "common/text.h"
#include "link/serial_link.h"
#include "picker/spinbox.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "settings/readers.h"
#include "support/color_page_probe.h"
#include "support/page_window.h"
#include "support/shown_page.h"
#include "support/test_support.h"

using app::ConfigurationPage;
using app::HelpPage;
using app::LEDColorTest;
using pages::PageKind;
using settings::ordered_json;
using test_support::capture_stderr;
using test_support::read_file;
using test_support::write_file;

Q_DECLARE_METATYPE(ordered_json)
Q_DECLARE_METATYPE(PageKind)

namespace nlohmann {
// Failure messages show the JSON text.
char* toString(const ordered_json& value) {
    return qstrdup(value.dump().c_str());
}
}  // namespace nlohmann

namespace {

const QString kViewHsv = QString::fromUtf8("Farbton, Sättigung, Helligkei");

// A test double of the system's port list: two USB serial boards as Linux describes them.
// Until a test sets it, the window lists the system's ports.
std::optional<QList<app::FoundPort>> g_ports;
int g_listings = 0;  // how often the window has listed the ports
QList<app::FoundPort> listed_ports() {
    ++g_listings;
    return g_ports ? *g_ports : app::system_ports();
}
QList<app::FoundPort> two_boards() {
    return {
        {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB-SERIAL CH340"), QString(), 0x1a86,
         0x7523},
        {QStringLiteral("/dev/ttyACM0"), QStringLiteral("Arduino Uno"),
         QStringLiteral("Arduino (www.arduino.cc)"), 0x2341, 0x0043},
    };
}
void use_port_double(const QList<app::FoundPort>& ports) {
    g_ports = ports;
}

// The text a label shows, as assistive technology reads it: markup in a label that takes it is
// read as what it renders.
QString shown_text(QLabel* label) {
    return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
}

// What a tooltip shows of tip: it is shown, and its label read as a label is.
QString tooltip_as_shown(const QString& tip) {
    QToolTip::showText(QPoint(100, 100), tip);
    QLabel* label = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            label = qobject_cast<QLabel*>(w);
    }
    const QString shown = label ? shown_text(label) : QStringLiteral("(no tooltip)");
    QToolTip::hideText();
    return shown;
}

QPushButton* button(const QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void click(const QWidget* root, const QString& text) {
    QPushButton* b = button(root, text);
    QVERIFY2(b, qPrintable(text));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces what the user sees in an editable combo box by typing.
void type_into(QComboBox* box, const QString& text) {
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(box->lineEdit(), text);
}

// The main window over a settings file in a temporary directory, as start-up builds it.
class Window {
  public:
    // stored: the settings file's members before the start; none means no file.
    explicit Window(const ordered_json& stored = nullptr) {
        config_path = dir.filePath(QString::fromLatin1(settings::CONFIG_FILENAME));
        if (!stored.is_null())
            write_file(config_path, QByteArray::fromStdString(stored.dump(4)));
        start();
    }
    // A settings path at which nothing can be written.
    struct Unwritable {};
    explicit Window(Unwritable) {
        // A directory, named as if it held markup (an entity: Windows refuses "<" in a name).
        config_path = dir.filePath(QStringLiteral("a&lt;b&gt;directory"));
        QDir(dir.path()).mkdir(QStringLiteral("a&lt;b&gt;directory"));
        start();
    }
    ~Window() { delete window.data(); }

    ConfigurationPage* page() const {
        return qobject_cast<ConfigurationPage*>(window->page(PageKind::ConfigurationPage));
    }
    QWidget* help() const { return window->page(PageKind::HelpPage); }
    ordered_json saved() const {
        return ordered_json::parse(read_file(config_path).toStdString(), nullptr, false);
    }
    bool file_written() const { return QFileInfo(config_path).isFile(); }

    QTemporaryDir dir;
    QString config_path;
    std::unique_ptr<settings::ConfigFile> config;
    std::unique_ptr<settings::ParamFile> params;
    QPointer<LEDColorTest> window;

  private:
    void start() {
        config = std::make_unique<settings::ConfigFile>(config_path);
        params = std::make_unique<settings::ParamFile>(
            dir.filePath(QString::fromLatin1(settings::PARAM_FILENAME)));
        window = new LEDColorTest(*config, *params, listed_ports);  // deletes itself when closed
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
};

using test_support::RecordingController;

}  // namespace

class PagesTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        common::set_translation_table(common::EN());
        g_ports.reset();
    }

    void first_start_shows_defaults_on_configuration_page();
    void saved_port_choice_data();
    void saved_port_choice();
    void save_stores_every_choice_and_the_window_position();
    void led_count_shows_and_saves_stored_form_data();
    void led_count_shows_and_saves_stored_form();
    void stored_index_without_entry_data();
    void stored_index_without_entry();
    void found_ports_follow_the_fixed_entries_data();
    void found_ports_follow_the_fixed_entries();
    void port_description_data();
    void port_description();
    void found_ports_are_described();
    void found_port_is_named_as_its_system_names_it_data();
    void found_port_is_named_as_its_system_names_it();
    void windows_port_matches_its_entry_data();
    void windows_port_matches_its_entry();
    void what_a_device_says_of_itself_is_shown_as_written();
    void ports_are_listed_anew_when_the_page_is_shown();
    void port_box_keeps_its_text_across_page_switches_data();
    void port_box_keeps_its_text_across_page_switches();
    void screenshot_with_a_described_port();
    void quit_without_saving_keeps_stored_port();
    void failed_save_leaves_window_open_data();
    void failed_save_leaves_window_open();
    void navigation_buttons_only_switch_pages_data();
    void navigation_buttons_only_switch_pages();
    void help_and_back_in_the_window_write_nothing();
    void tab_goes_down_then_right_to_left();
    void fields_are_named_by_their_captions();
    void page_texts_pass_through_lookup_where_they_should();
    void help_text_follows_its_structure();
};

void PagesTest::first_start_shows_defaults_on_configuration_page() {
    Window w;
    QVERIFY(!w.file_written());
    QCOMPARE(shown_page(w.window), PageKind::ConfigurationPage);
    ConfigurationPage* page = w.page();
    QCOMPARE(page->combo->currentText(), QStringLiteral("NO DEVICE"));
    QCOMPARE(page->comboview->currentText(), QStringLiteral("Farbrad und Helligkeit"));
    QCOMPARE(page->combopage->currentText(), QStringLiteral("Konfiguration"));
    QCOMPARE(page->s_ledmaxcount->get(), QStringLiteral("255"));
    QCOMPARE(page->s_ledmaxcount->objectName(), QStringLiteral("spinbox"));

    // The fixed entries at the indices the settings file stores.
    const QStringList ports{"NO DEVICE", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
    for (int i = 0; i < ports.size(); ++i)
        QCOMPARE(page->combo->itemText(i), ports[i]);
    QCOMPARE(page->comboview->count(), 2);
    QCOMPARE(page->comboview->itemText(0), kViewHsv);
    QCOMPARE(page->combopage->count(), 2);
    QCOMPARE(page->combopage->itemText(1), QStringLiteral("LED Farbauswahl"));
}

void PagesTest::saved_port_choice_data() {
    QTest::addColumn<int>("choose");  // an entry chosen from the list, or -1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("press_return");
    QTest::addColumn<int>("serportnumber");
    QTest::addColumn<QString>("serportname");

    QTest::newRow("chosen COM3") << 3 << QString() << false << 3 << "COM3";
    QTest::newRow("chosen NO DEVICE") << 0 << QString() << false << 0 << "NO DEVICE";
    QTest::newRow("typed COM7") << -1 << "COM7" << false << -1 << "COM7";
    // Return must not add the typed text to the list (it would then have an index).
    QTest::newRow("typed COM7 and Return") << -1 << "COM7" << true << -1 << "COM7";
    // Typing the start of an entry must not complete it to that entry.
    QTest::newRow("typed prefix of entries") << -1 << "COM" << false << -1 << "COM";
    QTest::newRow("typed other case") << -1 << "com3" << true << -1 << "com3";
    QTest::newRow("typed an entry's text") << -1 << "COM5" << false << 5 << "COM5";
    QTest::newRow("typed device path") << -1 << "/dev/ttyUSB7" << true << -1 << "/dev/ttyUSB7";
}

void PagesTest::saved_port_choice() {
    QFETCH(int, choose);
    QFETCH(QString, typed);
    QFETCH(bool, press_return);
    QFETCH(int, serportnumber);
    QFETCH(QString, serportname);

    // Start from another stored port, so that an unchanged index would show.
    Window w(ordered_json{{"serportnumber", 1}, {"serportname", "COM1"}});
    QComboBox* combo = w.page()->combo;
    if (choose >= 0)
        combo->setCurrentIndex(choose);
    else
        type_into(combo, typed);
    if (press_return)
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), serportname);

    click(w.page(), QStringLiteral("Konfiguration Speichern"));
    const ordered_json saved = w.saved();
    QCOMPARE(saved.value("serportnumber", 99), serportnumber);
    QCOMPARE(QString::fromStdString(saved.value("serportname", "")), serportname);
    // The link reads the name from memory at the next connection attempt.
    QCOMPARE(w.config->serportname, saved["serportname"]);
    QVERIFY(!w.window.isNull());
    QCOMPARE(shown_page(w.window), PageKind::ConfigurationPage);

    // The next start shows what was saved.
    Window next(saved);
    QCOMPARE(next.page()->combo->currentText(), serportname);
}

void PagesTest::save_stores_every_choice_and_the_window_position() {
    ordered_json stored = ordered_json::object();
    stored["led_correction_g"] = "70";
    stored["palette"] = {"Kerze \n 1500K"};
    Window w(stored);
    ConfigurationPage* page = w.page();
    w.window->move(321, 123);
    page->comboview->setCurrentIndex(0);
    page->combopage->setCurrentIndex(1);
    page->s_ledmaxcount->setFocus();
    page->s_ledmaxcount->selectAll();
    QTest::keyClicks(page->s_ledmaxcount, QStringLiteral("42"));
    QCOMPARE(page->s_ledmaxcount->get(), QStringLiteral("42"));
    // Held in memory by another page; saved as it stands.
    w.config->lastLed = 17;

    click(page, QStringLiteral("Konfiguration Speichern"));
    const ordered_json saved = w.saved();
    QCOMPARE(saved.size(), std::size_t(15));
    // The position of the window's contents, as start-up places it (the offscreen platform
    // draws a frame of its own around the window, like a window manager).
    QCOMPARE(saved["pos_x"], ordered_json(w.window->geometry().x()));
    QCOMPARE(saved["pos_y"], ordered_json(w.window->geometry().y()));
    QCOMPARE(saved["serportnumber"], ordered_json(0));
    QCOMPARE(saved["serportname"], ordered_json("NO DEVICE"));
    QCOMPARE(saved["maxLEDcount"], ordered_json("42"));
    QCOMPARE(saved["colorview"], ordered_json(0));
    QCOMPARE(saved["startpage"], ordered_json(1));
    QCOMPARE(saved["lastLed"], ordered_json(17));
    QCOMPARE(saved["led_correction_g"], ordered_json("70"));
    QCOMPARE(saved["palette"], stored["palette"]);

    Window next(saved);
    QCOMPARE(next.page()->comboview->currentText(), kViewHsv);
    QCOMPARE(next.page()->combopage->currentText(), QStringLiteral("LED Farbauswahl"));
    QCOMPARE(next.page()->s_ledmaxcount->get(), QStringLiteral("42"));
    QCOMPARE(next.window->pos(), QPoint(321, 123));
}

void PagesTest::led_count_shows_and_saves_stored_form_data() {
    QTest::addColumn<ordered_json>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("number") << ordered_json(255) << "255";
    QTest::newRow("text") << ordered_json("255") << "255";
    QTest::newRow("smaller text") << ordered_json("12") << "12";
    QTest::newRow("smaller number") << ordered_json(1) << "1";
    // Shown and stored as it stands, not brought into the spin box's range.
    QTest::newRow("text past the range") << ordered_json("300") << "300";
    QTest::newRow("true") << ordered_json(true) << "255";
    QTest::newRow("null") << ordered_json(nullptr) << "255";
    QTest::newRow("array") << ordered_json::array({12}) << "255";
}

void PagesTest::led_count_shows_and_saves_stored_form() {
    QFETCH(ordered_json, stored);
    QFETCH(QString, shown);

    Window w(ordered_json{{"maxLEDcount", stored}});
    QCOMPARE(w.page()->s_ledmaxcount->get(), shown);
    click(w.page(), QStringLiteral("Konfiguration Speichern"));
    QCOMPARE(w.saved()["maxLEDcount"], ordered_json(shown.toStdString()));
}

void PagesTest::stored_index_without_entry_data() {
    QTest::addColumn<ordered_json>("stored");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("start");

    const QString wheel = QStringLiteral("Farbrad und Helligkeit");
    const QString config = QStringLiteral("Konfiguration");
    const QString color = QStringLiteral("LED Farbauswahl");

    QTest::newRow("typed texts saved before") << ordered_json{{"serportnumber", -1},
                                                              {"serportname", "COM7"},
                                                              {"colorview", -1},
                                                              {"startpage", -1}}
                                              << "COM7" << wheel << config;
    QTest::newRow("past the lists") << ordered_json{{"serportnumber", 40},
                                                    {"serportname", "/dev/ttyUSB9"},
                                                    {"colorview", 2},
                                                    {"startpage", 7}}
                                    << "/dev/ttyUSB9" << wheel << config;
    QTest::newRow("indices as texts") << ordered_json{{"serportnumber", "3"},
                                                      {"serportname", "COM3"},
                                                      {"colorview", "1"},
                                                      {"startpage", "1"}}
                                      << "COM3" << wheel << config;
    QTest::newRow("no name to show") << ordered_json{{"serportnumber", -1},
                                                     {"serportname", 5},
                                                     {"colorview", nullptr},
                                                     {"startpage", true}}
                                     << "NO DEVICE" << wheel << config;
    // A port handed over by the external program lands in serportname only: the box shows
    // the port the link opens, not the stored index (a save would store that one instead).
    QTest::newRow("the name the link opens wins over the index")
        << ordered_json{{"serportnumber", 2},
                        {"serportname", "COM5"},
                        {"colorview", 1},
                        {"startpage", 1}}
        << "COM5" << wheel << color;
    QTest::newRow("whole-valued floats") << ordered_json{{"serportnumber", 4.0},
                                                         {"serportname", "COM4"},
                                                         {"colorview", 0.0},
                                                         {"startpage", 1.0}}
                                         << "COM4" << kViewHsv << color;
}

void PagesTest::stored_index_without_entry() {
    QFETCH(ordered_json, stored);
    QFETCH(QString, port);
    QFETCH(QString, view);
    QFETCH(QString, start);

    Window w(stored);
    QCOMPARE(w.page()->combo->currentText(), port);
    QCOMPARE(w.page()->comboview->currentText(), view);
    QCOMPARE(w.page()->combopage->currentText(), start);
}

void PagesTest::found_ports_follow_the_fixed_entries_data() {
    QTest::addColumn<ordered_json>("serportnumber");
    QTest::addColumn<ordered_json>("serportname");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // The list: the fixed entries 0 to 6, then /dev/ttyUSB0 at 7 and /dev/ttyACM0 at 8.
    QTest::newRow("found port at its index")
        << ordered_json(8) << ordered_json("/dev/ttyACM0") << 8 << "/dev/ttyACM0";
    QTest::newRow("found port now found in another place")
        << ordered_json(7) << ordered_json("/dev/ttyACM0") << 8 << "/dev/ttyACM0";
    QTest::newRow("saved port no longer found")
        << ordered_json(7) << ordered_json("/dev/ttyUSB1") << -1 << "/dev/ttyUSB1";
    QTest::newRow("found port stored with a fixed entry's index")
        << ordered_json(3) << ordered_json("/dev/ttyUSB0") << 7 << "/dev/ttyUSB0";
    QTest::newRow("typed text that is now found")
        << ordered_json(-1) << ordered_json("/dev/ttyUSB0") << 7 << "/dev/ttyUSB0";
}

void PagesTest::found_ports_follow_the_fixed_entries() {
    QFETCH(ordered_json, serportnumber);
    QFETCH(ordered_json, serportname);
    QFETCH(int, index);
    QFETCH(QString, text);

    // Found twice or under a fixed entry's name: listed once, the fixed entries stay put.
    const QStringList entries =
        app::port_entries({"/dev/ttyUSB0", "COM3", "/dev/ttyACM0", "/dev/ttyUSB0"});
    QCOMPARE(entries.size(), 9);
    QCOMPARE(entries.mid(6), QStringList({"COM6", "/dev/ttyUSB0", "/dev/ttyACM0"}));

    settings::ConfigFile config(QString{});
    config.serportnumber = serportnumber;
    config.serportname = serportname;
    const app::ComboStart start = app::port_start(entries, settings::port_name(config));
    QCOMPARE(start.index, index);
    QCOMPARE(start.text, text);
}

void PagesTest::port_description_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<int>("vendor");  // -1: none
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CH340") << "USB-SERIAL CH340"
                           << "" << 0x1a86 << 0x7523 << "USB-SERIAL CH340, 1a86:7523";
    QTest::newRow("with manufacturer") << "Arduino Uno"
                                       << "Arduino (www.arduino.cc)" << 0x2341 << 0x0043
                                       << "Arduino Uno, Arduino (www.arduino.cc), 2341:0043";
    QTest::newRow("manufacturer named by the description")
        << "FTDI FT232R USB UART"
        << "FTDI" << 0x0403 << 0x6001 << "FTDI FT232R USB UART, 0403:6001";
    QTest::newRow("no USB ids") << "ttyS0 on the main board"
                                << "" << -1 << -1 << "ttyS0 on the main board";
    QTest::newRow("nothing known") << ""
                                   << "" << -1 << -1 << "";
}

void PagesTest::port_description() {
    QFETCH(QString, description);
    QFETCH(QString, manufacturer);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, shown);
    app::FoundPort port{QStringLiteral("/dev/ttyUSB0"), description, manufacturer, {}, {}};
    if (vendor >= 0)
        port.vendor_id = quint16(vendor);
    if (product >= 0)
        port.product_id = quint16(product);
    QCOMPARE(app::port_description(port), shown);
}

void PagesTest::found_ports_are_described() {
    use_port_double(two_boards());
    Window w(ordered_json{{"serportnumber", 7}, {"serportname", "/dev/ttyUSB0"}});
    QComboBox* combo = w.page()->combo;
    QLabel* info = w.page()->port_info;
    // The item texts stay the names that are stored; the description is the tooltip. The ports
    // are listed once the page has been painted.
    QTRY_COMPARE(combo->count(), 9);
    QCOMPARE(combo->itemText(7), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(combo->itemText(8), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(tooltip_as_shown(combo->itemData(7, Qt::ToolTipRole).toString()),
             QStringLiteral("USB-SERIAL CH340, 1a86:7523"));
    QCOMPARE(tooltip_as_shown(combo->itemData(8, Qt::ToolTipRole).toString()),
             QStringLiteral("Arduino Uno, Arduino (www.arduino.cc), 2341:0043"));
    QVERIFY(combo->itemData(1, Qt::ToolTipRole).isNull());
    // Under the box: the current entry's description.
    QCOMPARE(combo->currentText(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(info->text(), QStringLiteral("USB-SERIAL CH340, 1a86:7523"));
    QVERIFY(info->isVisible());
    combo->setCurrentIndex(8);
    QCOMPARE(info->text(), QStringLiteral("Arduino Uno, Arduino (www.arduino.cc), 2341:0043"));
    // A name typed by hand that is found is described too; anything else is not.
    type_into(combo, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(info->text(), QStringLiteral("USB-SERIAL CH340, 1a86:7523"));
    type_into(combo, QStringLiteral("COM4"));
    QCOMPARE(info->text(), QString());
    QVERIFY(!info->isVisible());
    // Saving stores the name, as before.
    type_into(combo, QStringLiteral("/dev/ttyACM0"));
    click(w.page(), common::_(QStringLiteral("Konfiguration Speichern")));
    QCOMPARE(w.saved()["serportnumber"], ordered_json(8));
    QCOMPARE(w.saved()["serportname"], ordered_json("/dev/ttyACM0"));
}

void PagesTest::found_port_is_named_as_its_system_names_it_data() {
    QTest::addColumn<QString>("port_name");
    QTest::addColumn<QString>("system_location");
    QTest::addColumn<QString>("listed");
    // As QSerialPortInfo reports them on Windows: the port's name and its device path.
    QTest::newRow("Windows, USB serial") << "COM7"
                                         << "\\\\.\\COM7"
                                         << "COM7";
    QTest::newRow("Windows, a fixed entry") << "COM3"
                                            << "\\\\.\\COM3"
                                            << "COM3";
    QTest::newRow("Windows, two digits") << "COM12"
                                         << "\\\\.\\COM12"
                                         << "COM12";
    // On Unix the name alone opens nothing: the device's path is the port.
    QTest::newRow("Linux, Arduino Uno") << "ttyACM0"
                                        << "/dev/ttyACM0"
                                        << "/dev/ttyACM0";
    QTest::newRow("Linux, CH340") << "ttyUSB0"
                                  << "/dev/ttyUSB0"
                                  << "/dev/ttyUSB0";
    QTest::newRow("macOS") << "cu.usbmodem14101"
                           << "/dev/cu.usbmodem14101"
                           << "/dev/cu.usbmodem14101";
    QTest::newRow("no location") << "COM5"
                                 << ""
                                 << "COM5";
}

void PagesTest::found_port_is_named_as_its_system_names_it() {
    QFETCH(QString, port_name);
    QFETCH(QString, system_location);
    QFETCH(QString, listed);
    QCOMPARE(app::found_port_name(port_name, system_location), listed);
}

void PagesTest::windows_port_matches_its_entry_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("as the configuration program hands it over") << "COM7";
    QTest::newRow("as an earlier version stored it") << "\\\\.\\COM7";
}

void PagesTest::windows_port_matches_its_entry() {
    // A USB board Windows found as COM7: listed as COM7, the stored or handed-over port picks
    // that entry, and saving stores COM7.
    QFETCH(QString, stored);
    use_port_double(
        {{app::found_port_name("COM7", "\\\\.\\COM7"), "USB-SERIAL CH340", {}, 0x1a86, 0x7523}});
    Window w(ordered_json{{"serportnumber", 7}, {"serportname", stored.toStdString()}});
    QComboBox* combo = w.page()->combo;
    QTRY_COMPARE(combo->count(), 8);
    QCOMPARE(combo->itemText(7), QStringLiteral("COM7"));
    QCOMPARE(combo->currentIndex(), 7);
    QCOMPARE(w.page()->port_info->text(), QStringLiteral("USB-SERIAL CH340, 1a86:7523"));
    click(w.page(), common::_(QStringLiteral("Konfiguration Speichern")));
    QCOMPARE(w.saved()["serportnumber"], ordered_json(7));
    QCOMPARE(w.saved()["serportname"], ordered_json("COM7"));
}

void PagesTest::what_a_device_says_of_itself_is_shown_as_written() {
    // A device may name itself anything: markup, an image, an ampersand, a line feed.
    const app::FoundPort odd{QStringLiteral("/dev/ttyUSB3"),
                             QStringLiteral("<b>Fast</b> & <img src=/etc/hostname>"),
                             QStringLiteral("A<br>B\nC"), 0x1a86, 0x7523};
    const QString described = app::port_description(odd);
    use_port_double({odd});
    Window w(ordered_json{{"serportnumber", 7}, {"serportname", "/dev/ttyUSB3"}});
    QComboBox* combo = w.page()->combo;
    QTRY_COMPARE(combo->count(), 8);
    QCOMPARE(combo->currentIndex(), 7);
    QCOMPARE(shown_text(w.page()->port_info), described);
    QCOMPARE(tooltip_as_shown(combo->toolTip()), described);
    QCOMPARE(tooltip_as_shown(combo->itemData(7, Qt::ToolTipRole).toString()), described);
}

void PagesTest::port_box_keeps_its_text_across_page_switches_data() {
    QTest::addColumn<int>("chosen_first");  // an entry chosen before typing over it, or -1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("boards");  // whether the machine has ports beyond the fixed ones
    QTest::addColumn<PageKind>("away");

    QTest::newRow("typed over NO DEVICE, to the color page")
        << -1 << "/dev/pts/3" << false << PageKind::ColorCheckPage;
    QTest::newRow("typed over NO DEVICE, to help, boards found")
        << -1 << "/dev/serial/by-id/usb-Arduino_Uno-if00" << true << PageKind::HelpPage;
    QTest::newRow("typed over a chosen entry") << 3 << "COM9" << false << PageKind::ColorCheckPage;
    QTest::newRow("typed over a found board")
        << 8 << "/dev/ttyACM1" << true << PageKind::ColorCheckPage;
}

void PagesTest::port_box_keeps_its_text_across_page_switches() {
    QFETCH(int, chosen_first);
    QFETCH(QString, typed);
    QFETCH(bool, boards);
    QFETCH(PageKind, away);
    use_port_double(boards ? two_boards() : QList<app::FoundPort>{});
    Window w;
    ConfigurationPage* page = w.page();
    QComboBox* combo = page->combo;
    QTRY_COMPARE(combo->count(), boards ? 9 : 7);
    if (chosen_first >= 0)
        combo->setCurrentIndex(chosen_first);
    type_into(combo, typed);

    // Saved, away and back (the list is made anew each time the page shows), saved again.
    click(page, QStringLiteral("Konfiguration Speichern"));
    for (int round = 0; round < 2; ++round) {
        const int listed = g_listings;
        w.window->show_frame(away);
        w.window->show_frame(PageKind::ConfigurationPage);
        QTRY_VERIFY(g_listings > listed);
        QCOMPARE(combo->currentText(), typed);
    }
    page->s_ledmaxcount->setFocus();
    page->s_ledmaxcount->selectAll();
    QTest::keyClicks(page->s_ledmaxcount, QStringLiteral("60"));
    click(page, QStringLiteral("Konfiguration Speichern"));
    const ordered_json saved = w.saved();
    QCOMPARE(QString::fromStdString(saved.value("serportname", "")), typed);
    QCOMPARE(saved.value("serportnumber", 99), -1);

    // A second name typed and not saved stays too.
    type_into(combo, QStringLiteral("COM8"));
    const int listed = g_listings;
    w.window->show_frame(PageKind::HelpPage);
    w.window->show_frame(PageKind::ConfigurationPage);
    QTRY_VERIFY(g_listings > listed);
    QCOMPARE(combo->currentText(), QStringLiteral("COM8"));
}

void PagesTest::ports_are_listed_anew_when_the_page_is_shown() {
    use_port_double({two_boards()[1]});
    Window w(ordered_json{{"serportnumber", 7}, {"serportname", "/dev/ttyACM0"}});
    ConfigurationPage* page = w.page();
    QComboBox* combo = page->combo;
    QTRY_COMPARE(combo->count(), 8);
    QCOMPARE(combo->currentText(), QStringLiteral("/dev/ttyACM0"));

    // A board is plugged in while another page is shown: it is found when this page shows
    // again, and the box keeps its text (now at another index).
    w.window->show_frame(PageKind::HelpPage);
    use_port_double(two_boards());
    w.window->show_frame(PageKind::ConfigurationPage);
    QTRY_COMPARE(combo->count(), 9);
    QCOMPARE(combo->itemText(7), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(combo->currentText(), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(combo->currentIndex(), 8);
    QCOMPARE(page->port_info->text(),
             QStringLiteral("Arduino Uno, Arduino (www.arduino.cc), 2341:0043"));

    // The board in the box is unplugged: its name stays in the box as typed text, and the
    // fixed entries keep their places.
    w.window->show_frame(PageKind::HelpPage);
    use_port_double({two_boards()[0]});
    w.window->show_frame(PageKind::ConfigurationPage);
    QTRY_COMPARE(combo->count(), 8);
    QCOMPARE(combo->itemText(3), QStringLiteral("COM3"));
    QCOMPARE(combo->currentText(), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(ConfigurationPage::text_index(combo), -1);
    QCOMPARE(page->port_info->text(), QString());

    // A fixed entry stays chosen at its index.
    combo->setCurrentIndex(2);
    w.window->show_frame(PageKind::HelpPage);
    use_port_double(two_boards());
    w.window->show_frame(PageKind::ConfigurationPage);
    QTRY_COMPARE(combo->count(), 9);
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->currentText(), QStringLiteral("COM2"));
}

void PagesTest::screenshot_with_a_described_port() {
    // Taken by scripts/screenshots under Xvfb with a window manager; the port list is the
    // test double (a pseudo-terminal has no description).
    const QString out = qEnvironmentVariable("CORVILUX_SCREENSHOT");
    if (out.isEmpty())
        QSKIP("CORVILUX_SCREENSHOT names no file");
    use_port_double(two_boards());
    Window w(ordered_json{{"serportnumber", 7},
                          {"serportname", "/dev/ttyUSB0"},
                          {"startpage", 0},
                          {"pos_x", 0},
                          {"pos_y", 0}});
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    // Once the ports are listed (after the first paint) and described under the box, and the
    // screen shows the page laid out as it then stands.
    const auto described_and_shown = [&] {
        test_support::lay_out_now();
        return w.page()->port_info->isVisible() && test_support::shows_what_it_holds(w.window);
    };
    QTRY_VERIFY_WITH_TIMEOUT(described_and_shown(), test_support::WAIT_MS);
    const QPixmap shot = w.window->screen()->grabWindow(w.window->winId());
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(out));
}

void PagesTest::quit_without_saving_keeps_stored_port() {
    Window w(ordered_json{{"serportnumber", 2}, {"serportname", "COM2"}, {"maxLEDcount", 100}});
    w.window->move(250, 150);
    w.page()->combo->setCurrentIndex(3);
    w.page()->comboview->setCurrentIndex(0);
    const QPoint where = w.window->geometry().topLeft();
    click(w.page(), QStringLiteral("Beenden"));
    QTRY_VERIFY(w.window.isNull());

    const ordered_json saved = w.saved();
    QCOMPARE(saved["serportnumber"], ordered_json(2));
    QCOMPARE(saved["serportname"], ordered_json("COM2"));
    QCOMPARE(saved["maxLEDcount"], ordered_json(100));
    QCOMPARE(saved["colorview"], ordered_json(1));
    QCOMPARE(saved["pos_x"], ordered_json(where.x()));
    QCOMPARE(saved["pos_y"], ordered_json(where.y()));
}

void PagesTest::failed_save_leaves_window_open_data() {
    QTest::addColumn<QString>("button_text");
    QTest::newRow("save") << "Konfiguration Speichern";
    QTest::newRow("quit") << "Beenden";
}

void PagesTest::failed_save_leaves_window_open() {
    QFETCH(QString, button_text);

    Window w{Window::Unwritable{}};
    QPushButton* b = button(w.page(), button_text);
    QVERIFY(b);
    // The failure is shown in an error box that names the file, and still goes to standard
    // error.
    test_support::ModalBoxWatch boxes;
    const QByteArray error = capture_stderr([&] {
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QString("Error"));
    QCOMPARE(boxes.boxes()[0].icon, QMessageBox::Critical);
    QVERIFY2(boxes.boxes()[0].text.contains(w.config_path), qPrintable(boxes.boxes()[0].text));
    // The path is shown as it is, never as markup.
    QVERIFY2(boxes.boxes()[0].shown.join('|').contains(w.config_path),
             qPrintable(boxes.boxes()[0].shown.join('|')));
    QVERIFY2(error.endsWith('\n') && error.contains(w.config_path.toUtf8()), error.constData());
    QVERIFY(!w.window.isNull());
    QVERIFY(w.window->isVisible());
    QCOMPARE(shown_page(w.window), PageKind::ConfigurationPage);
    QVERIFY(QFileInfo(w.config_path).isDir());

    // The window goes on working: the help page can still be reached.
    click(w.page(), QStringLiteral("Hilfe"));
    QCOMPARE(shown_page(w.window), PageKind::HelpPage);
}

void PagesTest::navigation_buttons_only_switch_pages_data() {
    QTest::addColumn<PageKind>("page");
    QTest::addColumn<QString>("button_text");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("configuration: help")
        << PageKind::ConfigurationPage << "Hilfe" << QStringList{"HelpPage"};
    QTest::newRow("configuration: color page")
        << PageKind::ConfigurationPage << "Zur LED Farbauswahlseite"
        << QStringList{"ColorCheckPage"};
    QTest::newRow("configuration: quit")
        << PageKind::ConfigurationPage << "Beenden" << QStringList{"cancel"};
    QTest::newRow("help: settings")
        << PageKind::HelpPage << QString::fromUtf8("zurück zu Einstellungen")
        << QStringList{"ConfigurationPage"};
    QTest::newRow("help: color page")
        << PageKind::HelpPage << "zur LED Farbtestseite" << QStringList{"ColorCheckPage"};
}

void PagesTest::navigation_buttons_only_switch_pages() {
    QFETCH(PageKind, page);
    QFETCH(QString, button_text);
    QFETCH(QStringList, calls);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.json"));
    RecordingController controller(path);
    const ordered_json before = controller.config().to_json();
    QWidget parent;
    std::unique_ptr<QWidget> shown;
    if (page == PageKind::ConfigurationPage)
        shown = std::make_unique<ConfigurationPage>(&parent, &controller);
    else
        shown = std::make_unique<HelpPage>(&parent, &controller);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    click(shown.get(), button_text);
    QCOMPARE(controller.calls, calls);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(controller.config().to_json(), before);
}

void PagesTest::help_and_back_in_the_window_write_nothing() {
    Window w;
    click(w.page(), QStringLiteral("Hilfe"));
    QCOMPARE(shown_page(w.window), PageKind::HelpPage);
    click(w.help(), QString::fromUtf8("zurück zu Einstellungen"));
    QCOMPARE(shown_page(w.window), PageKind::ConfigurationPage);
    QVERIFY(!w.file_written());
}

void PagesTest::tab_goes_down_then_right_to_left() {
    Window w;
    ConfigurationPage* page = w.page();
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));

    const std::vector<QWidget*> expected{
        page->combo,
        page->comboview,
        page->combopage,
        page->s_ledmaxcount,
        button(page, QStringLiteral("Zur LED Farbauswahlseite")),
        button(page, QStringLiteral("Beenden")),
        button(page, QStringLiteral("Konfiguration Speichern")),
        button(page, QStringLiteral("Hilfe")),
    };
    // The focus may rest on a control's inner line edit; count it as the control.
    const auto focused_control = [&]() -> QWidget* {
        for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget()) {
            if (std::find(expected.begin(), expected.end(), f) != expected.end())
                return f;
        }
        return nullptr;
    };

    page->combo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused_control(), expected[0]);
    for (std::size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused_control(), expected[i]);
    }
}

void PagesTest::fields_are_named_by_their_captions() {
    Window w;
    const auto* color =
        static_cast<colorpage::ColorCheckPage*>(w.window->page(PageKind::ColorCheckPage));
    const colorpage::ColorFields* fields = probe(color).fields();
    const colorpage::ControllerPanel* panel = probe(color).panel();
    const std::vector<std::pair<QWidget*, QString>> captions{
        {w.page()->combo, "ARDUINO Port:"},
        {w.page()->comboview, QString::fromUtf8("Farbauswahlansicht (Neustart notwendig):")},
        {w.page()->combopage, "Startseite:"},
        {w.page()->s_ledmaxcount, "Maximale LED Anzahl"},
        {fields->s_h(), "Farbton [F/f]"},
        {fields->s_blue(), "Blau (LED3) [B/b]"},
        {fields->s_ct(), "Farbtemperature (K) [T/t]"},
        {fields->hexa(), "HTML"},
        {panel->s_led(), "LED Adresse [+/-]"},
        {panel->s_ledcount(), "LED Anzahl [A/a]"},
        {probe(color).preset(), "Vorgabe"},
        {probe(color).cs_green(), QString::fromUtf8("Grün")},
    };
    // What a screen reader takes for a field's caption: the labels that say they label it.
    // A combo box gives its current text as its name (on Linux, by design of Qt), so this is
    // the only way its caption reaches the user there.
    const auto labels_of = [](QWidget* field) {
        QStringList labels;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        return labels;
    };
    for (const auto& [field, caption] : captions) {
        QCOMPARE(labels_of(field), QStringList{caption});
        if (!qobject_cast<QComboBox*>(field))
            QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                     caption);
    }
    // Every field of the window has its caption.
    for (QWidget* field : w.window->findChildren<QWidget*>()) {
        const bool is_field =
            qobject_cast<QComboBox*>(field) || qobject_cast<QAbstractSpinBox*>(field) ||
            (qobject_cast<QLineEdit*>(field) && !qobject_cast<QComboBox*>(field->parentWidget()) &&
             !qobject_cast<QAbstractSpinBox*>(field->parentWidget()));
        if (is_field)
            QVERIFY2(labels_of(field).size() == 1, qPrintable(field->accessibleName()));
    }
}

void PagesTest::page_texts_pass_through_lookup_where_they_should() {
    // No real table has these keys; a made-up one shows which texts go through the lookup.
    static const common::TranslationTable table{
        {"Hilfe", "Help"},
        {"Konfiguration Speichern", "Save"},
        {"Maximale LED Anzahl", "Max LEDs"},
        {QString::fromUtf8("zurück zu Einstellungen"), "Back"},
        {"zur LED Farbtestseite", "Colors"},
        // Used directly: these must not change.
        {"Beenden", "Quit"},
        {"Konfiguration", "Configuration"},
        {"Hilfe Seite", "Help page"},
        {"ARDUINO Port:", "Port:"},
    };
    common::set_translation_table(table);
    Window w;

    for (const char* text : {"Help", "Save", "Beenden", "Zur LED Farbauswahlseite"})
        QVERIFY2(button(w.page(), QString::fromUtf8(text)), text);
    for (const char* text : {"Back", "Colors"})
        QVERIFY2(button(w.help(), QString::fromUtf8(text)), text);

    QStringList labels;
    for (QWidget* root : {static_cast<QWidget*>(w.page()), w.help()}) {
        for (const QLabel* label : root->findChildren<QLabel*>())
            labels << label->text();
    }
    for (const char* text : {"Max LEDs", "Konfiguration", "ARDUINO Port:", "Hilfe Seite"})
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
    QCOMPARE(w.page()->combopage->itemText(0), QStringLiteral("Konfiguration"));
}

void PagesTest::help_text_follows_its_structure() {
    const QString& text = app::help_text();
    QVERIFY(text.startsWith(QStringLiteral("\n        \n")));
    QVERIFY(text.endsWith(QStringLiteral(".\n\n\n")));

    // The headings, each at the start of a line, in this order.
    const char* const headings[] = {
        "Farbauswahlseite:",
        "1. Farbrad mit Helligkeitsbalken",
        "2. Farbbalken mit Helligkeit/Sättigungs Auswahlfläche",
        "Eingabefelder:",
        "Farbpalette:",
        "ARDUINO Steuerung:",
        "1. Schalter Verbinden / Trennen",
        "2. LED-Adresse:",
        "3. LED Anzahl:",
        "4. Schalter \"Alle LED aus\":",
        "5. LED Farbstichkorrektur:",
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype line = 0;
    for (const char* heading : headings) {
        const QString h = QString::fromUtf8(heading);
        while (line < lines.size() && lines[line] != h)
            ++line;
        QVERIFY2(line < lines.size(), heading);
    }
    for (const char* fact : {"\"HTML\"", "\"Verbunden\"", "Rot: 100%, Grün: 69% Blau: 94%",
                             "für das CorviluxLib Programm zu verwenden", "WS2812"})
        QVERIFY2(text.contains(QString::fromUtf8(fact)), fact);

    // Shown as written, wrapped at 500 pixels, lines from the left, in the small font.
    Window w;
    click(w.page(), QStringLiteral("Hilfe"));
    const QLabel* shown = nullptr;
    for (const QLabel* label : w.help()->findChildren<QLabel*>()) {
        if (label->text() == text)
            shown = label;
    }
    QVERIFY(shown);
    QVERIFY(shown->wordWrap());
    QCOMPARE(shown->width(), 500);
    QCOMPARE(shown->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(shown->font().pointSize(), 7);
    // The whole text shows, although its height was not asked for before the page was shown:
    // the label is as high as its wrapped lines, and the page, which lies within the window,
    // scrolls as far as its last line (with larger fonts, as on Windows, the page is higher
    // than the window).
    QTRY_COMPARE(shown->height(), shown->heightForWidth(500));
    const QScrollArea* scroll = nullptr;
    for (QWidget* up = shown->parentWidget(); up != nullptr && scroll == nullptr;
         up = up->parentWidget())
        scroll = qobject_cast<QScrollArea*>(up);
    QVERIFY(scroll);
    const auto page_in_window = [&] {
        return QRect(scroll->viewport()->mapTo(w.window, QPoint(0, 0)), scroll->viewport()->size());
    };
    QTRY_VERIFY(w.window->rect().contains(page_in_window()));
    const auto reachable = [&] {
        const QRect on_page(shown->mapTo(scroll->widget(), QPoint(0, 0)), shown->size());
        const QRect scrolled_over(
            0, 0, scroll->viewport()->width(),
            scroll->viewport()->height() + scroll->verticalScrollBar()->maximum());
        return scrolled_over.contains(on_page);
    };
    QTRY_VERIFY(reachable());
}

QTEST_MAIN(PagesTest)
#include "test_pages.moc"
