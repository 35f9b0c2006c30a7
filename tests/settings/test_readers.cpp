// Each setting's reader: the forms it takes, and its default for every other value. The
// members keep what the file held; only the readers interpret it.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/config_file.h"
#include "settings/param_file.h"
#include "settings/readers.h"
#include "settings/refused_values.h"

using settings::ConfigFile;
using settings::ordered_json;

namespace {

// What a reader makes of the settings, as one text for the table.
QString read(const QString& reader, const ConfigFile& c) {
    // Rows pick a reader by this name, and its result is turned into text so that one QString
    // column can hold ports, numbers, points and colors. A new reader needs its own branch here
    // before a row can use it.
    if (reader == "port_name")
        return settings::port_name(c);
    if (reader == "strip_leds")
        return QString::number(settings::strip_leds(c));
    if (reader == "max_led_count_text")
        return settings::max_led_count_text(c);
    if (reader == "led_address")
        return QString::number(settings::led_address(c));
    if (reader == "led_count")
        return QString::number(settings::led_count(c));
    if (reader == "stored_position") {
        // Both coordinates go into the text, so a row that stores one of them also shows that the
        // other kept its default: pos_x of -20 gives "-20,100".
        const QPoint p = settings::stored_position(c);
        return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    }
    if (reader == "color_view")
        return QString::number(int(settings::color_view(c)));
    if (reader == "start_page")
        return QString::number(int(settings::start_page(c)));
    if (reader == "correction_on")
        return settings::correction_on(c) ? QStringLiteral("on") : QStringLiteral("off");
    if (reader == "correction_texts") {
        // Joined in the order red, green, blue. A row that changes led_correction_g shows up in
        // the middle: "100/ 55x/94".
        const std::array<QString, 3> texts = settings::correction_texts(c);
        return QStringList(texts.begin(), texts.end()).join(u'/');
    }
    if (reader == "start_color") {
        // The channels and the hex text are shown side by side because they can differ in form:
        // "#FFcc00" parses to 255,204,0 while the text keeps its mixed case.
        const settings::StartColor s = settings::start_color(c);
        return QStringLiteral("%1,%2,%3 %4").arg(s.rgb.r).arg(s.rgb.g).arg(s.rgb.b).arg(s.hex);
    }
    // The separator is a bar because an entry holds blanks and a line break itself.
    if (reader == "palette_entries")
        return settings::palette_entries(c).join(u'|');
    // A misspelled reader name in a row ends up here and fails the comparison, since no row
    // expects this text.
    return QStringLiteral("unknown reader");
}

}  // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills the table for the slot of
// the same name without that ending, which then runs once per row, so the two names must be
// changed together.
class ReadersTest : public QObject {
    Q_OBJECT
  private slots:
    void each_setting_reads_as_the_program_uses_it_data();
    void each_setting_reads_as_the_program_uses_it();
    void a_value_that_cannot_be_used_is_named_data();
    void a_value_that_cannot_be_used_is_named();
};

// The column names and types must match the QFETCH lines of the test. A plain literal goes in as
// QString, which is why the stored JSON is wrapped in QByteArray explicitly.
void ReadersTest::each_setting_reads_as_the_program_uses_it_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("stored");  // JSON; empty: the member's default
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("reading");

    // With nothing stored the test writes no file at all, so the default rows also cover a path
    // where no file exists. The member in such a row only tells the reader of the table what is
    // meant.
    QTest::newRow("port default") << "serportname" << QByteArray() << "port_name"
                                  << "NO DEVICE";
    QTest::newRow("port text") << "serportname" << QByteArray("\"/dev/ttyACM0\"") << "port_name"
                               << "/dev/ttyACM0";
    QTest::newRow("port of no text") << "serportname" << QByteArray("5") << "port_name"
                                     << "NO DEVICE";
    QTest::newRow("strip default") << "maxLEDcount" << QByteArray() << "strip_leds"
                                   << "255";
    QTest::newRow("strip text") << "maxLEDcount" << QByteArray("\"256\"") << "strip_leds"
                                << "256";
    // Too large a number is clamped to 256, which is also the result for the unusable values in
    // the rows that follow.
    QTest::newRow("strip beyond 256") << "maxLEDcount" << QByteArray("9999") << "strip_leds"
                                   << "256";
    // A strip the board cannot have paces as for the longest one: never too soon.
    QTest::newRow("strip of null") << "maxLEDcount" << QByteArray("null") << "strip_leds"
                                   << "256";
    // Zero is not raised to the nearest valid count: it gives 256, whereas the same 0 in
    // lastLedCount gives 1.
    QTest::newRow("strip of 0") << "maxLEDcount" << QByteArray("0") << "strip_leds"
                                << "256";
    QTest::newRow("strip of text 0") << "maxLEDcount" << QByteArray("\"0\"") << "strip_leds"
                                     << "256";
    QTest::newRow("strip of -5") << "maxLEDcount" << QByteArray("\"-5\"") << "strip_leds"
                                 << "256";
    QTest::newRow("strip of a word") << "maxLEDcount" << QByteArray("\"abc\"") << "strip_leds"
                                     << "256";
    // This is a JSON string without characters, written to the file as two quotes. It differs from
    // an empty QByteArray, which means no file and would give 255.
    QTest::newRow("strip of nothing") << "maxLEDcount" << QByteArray("\"\"") << "strip_leds"
                                      << "256";
    // A fraction is not cut to 2 here; the value as a whole counts as unusable.
    QTest::newRow("strip of a fraction") << "maxLEDcount" << QByteArray("2.5") << "strip_leds"
                                         << "256";
    // Blanks around the digits are accepted, and 1 is kept as it is, so the fallback to 256 starts
    // below it.
    QTest::newRow("strip of one") << "maxLEDcount" << QByteArray("\" 1 \"") << "strip_leds"
                                  << "1";
    // The text reader hands out a stored string unparsed, leading zero included, where strip_leds
    // turns it into a number.
    QTest::newRow("strip field text as stored")
        << "maxLEDcount" << QByteArray("\"0300\"") << "max_led_count_text"
        << "0300";
    QTest::newRow("strip field float") << "maxLEDcount" << QByteArray("2.5") << "max_led_count_text"
                                       << "2.5";
    // The two readers part on null: the text falls back to the default 255, while the pace uses
    // 256.
    QTest::newRow("strip field of null")
        << "maxLEDcount" << QByteArray("null") << "max_led_count_text"
        << "255";
    QTest::newRow("address clamped") << "lastLed" << QByteArray("300") << "led_address"
                                     << "255";
    // A word falls back to 0, the low end, although a number that is too high goes to 255.
    QTest::newRow("address of a word") << "lastLed" << QByteArray("\"x\"") << "led_address"
                                       << "0";
    QTest::newRow("count clamped") << "lastLedCount" << QByteArray("0") << "led_count"
                                   << "1";
    QTest::newRow("position default") << "pos_x" << QByteArray() << "stored_position"
                                      << "100,100";
    // An array in pos_y costs only that coordinate its value; both read 100 because pos_x is
    // absent and has the same default.
    QTest::newRow("position of no number") << "pos_y" << QByteArray("[1]") << "stored_position"
                                           << "100,100";
    QTest::newRow("position negative") << "pos_x" << QByteArray("-20") << "stored_position"
                                       << "-20,100";
    QTest::newRow("view 0 is the square") << "colorview" << QByteArray("0") << "color_view"
                                          << "0";
    // Only the number 0 selects the square. The text "0" does not count as that number, and 0.5 in
    // the next row must not be cut to 0 on the way.
    QTest::newRow("view text 0 is the wheel") << "colorview" << QByteArray("\"0\"") << "color_view"
                                              << "1";
    QTest::newRow("view 0.5 is the wheel") << "colorview" << QByteArray("0.5") << "color_view"
                                           << "1";
    QTest::newRow("start page 1") << "startpage" << QByteArray("1") << "start_page"
                                  << "1";
    // The page is compared by value, so a JSON float equal to 1 works like the integer. The 2 in
    // the next row gives page 0, so the reader does not treat every nonzero number as 1.
    QTest::newRow("start page 1.0") << "startpage" << QByteArray("1.0") << "start_page"
                                    << "1";
    QTest::newRow("start page 2") << "startpage" << QByteArray("2") << "start_page"
                                  << "0";
    QTest::newRow("correction default") << "use_led_correction" << QByteArray() << "correction_on"
                                        << "off";
    QTest::newRow("correction 1") << "use_led_correction" << QByteArray("1") << "correction_on"
                                  << "on";
    // The switch takes the number 1 but not its text form, unlike maxLEDcount, where a number in
    // quotes is used.
    QTest::newRow("correction text")
        << "use_led_correction" << QByteArray("\"1\"") << "correction_on"
        << "off";
    QTest::newRow("percentages default") << "led_correction_g" << QByteArray() << "correction_texts"
                                         << "100/69/94";
    // The leading blank and the trailing x survive, so this reader does not validate what was
    // typed.
    QTest::newRow("percentage text as typed")
        << "led_correction_g" << QByteArray("\" 55x\"") << "correction_texts"
        << "100/ 55x/94";
    // A float is cut, not rounded: 80.9 gives 80, not 81.
    QTest::newRow("percentage float")
        << "led_correction_b" << QByteArray("80.9") << "correction_texts"
        << "100/69/80";
    QTest::newRow("percentage of null")
        << "led_correction_r" << QByteArray("null") << "correction_texts"
        << "100/69/94";
    QTest::newRow("start color default") << "old_color" << QByteArray() << "start_color"
                                         << "255,255,255 #ffffff";
    QTest::newRow("start color hex kept as stored")
        << "old_color" << QByteArray("\"#FFcc00\"") << "start_color"
        << "255,204,0 #FFcc00";
    // An incomplete hex text replaces both parts of the result: the channels and the text turn
    // white together.
    QTest::newRow("start color half typed") << "old_color" << QByteArray("\"#12\"") << "start_color"
                                            << "255,255,255 #ffffff";
    // The entry 3 is dropped because it is no text, and the others keep their order. The doubled
    // backslash puts a JSON escape into the file, which the parser turns into the real line break
    // expected in the reading.
    QTest::newRow("palette default first")
        << "palette" << QByteArray("[\"a \\n 1500K\", 3, \"b \\n 2000K\"]") << "palette_entries"
        << "a \n 1500K|b \n 2000K";
    // The default, as for any other setting of the wrong type; the member keeps the text.
    QTest::newRow("palette of no array") << "palette" << QByteArray("\"x\"") << "palette_entries"
                                         << settings::default_palette().join(u'|');
    // An empty array is still an array, so it stays an empty palette and does not bring back the
    // default one.
    QTest::newRow("palette empty") << "palette" << QByteArray("[]") << "palette_entries"
                                   << "";
}

void ReadersTest::each_setting_reads_as_the_program_uses_it() {
    QFETCH(QString, member);
    QFETCH(QByteArray, stored);
    QFETCH(QString, reader);
    QFETCH(QString, reading);
    // Through the loader, from a file that holds this member alone.
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    // The inner block matters: its end destroys the QFile, which flushes and closes it before
    // ConfigFile opens the same path.
    if (!stored.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The stored bytes go in as raw JSON, so a row that means a string has to bring its own
        // quotes.
        file.write("{\"" + member.toUtf8() + "\": " + stored + "}");
    }
    const ConfigFile config(path);
    // Taken before the reader runs, as the reference for the check at the end.
    const ordered_json kept = config.to_json();
    QCOMPARE(read(reader, config), reading);
    // Reading changes no member: a save writes back what was read.
    QVERIFY(config.to_json() == kept);
}

void ReadersTest::a_value_that_cannot_be_used_is_named_data() {
    QTest::addColumn<QString>("file");  // "config" or "param"
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("stored");  // JSON
    QTest::addColumn<QString>("said");       // the line, or empty: nothing is said

    // The expected lines start with this name although the test writes config.json, so the prefix
    // does not follow the path handed to ConfigFile.
    const QString cfg = QStringLiteral("CorviluxTest_config.json: ");
    const QString par = QStringLiteral("CorviluxTest_param.json: ");
    // Values used as they stand: nothing is said.
    QTest::newRow("port text") << "config" << "serportname" << QByteArray("\"COM7\"") << "";
    QTest::newRow("typed port's index") << "config" << "serportnumber" << QByteArray("-1") << "";
    QTest::newRow("strip as text") << "config" << "maxLEDcount" << QByteArray("\"256\"") << "";
    // A float without a fraction passes silently; 2.5 in pos_y below is named because the value
    // used differs from the stored one.
    QTest::newRow("address as float") << "config" << "lastLed" << QByteArray("3.0") << "";
    QTest::newRow("percentage text") << "config" << "led_correction_g" << QByteArray("\"55\"")
                                     << "";
    QTest::newRow("correction 1") << "config" << "use_led_correction" << QByteArray("1") << "";
    QTest::newRow("color name") << "config" << "old_color" << QByteArray("\"orange\"") << "";
    QTest::newRow("color of eight digits")
        << "config" << "old_color" << QByteArray("\"#aabbcc80\"") << "";
    QTest::newRow("view 7 is the wheel") << "config" << "colorview" << QByteArray("7") << "";
    QTest::newRow("handed color") << "param" << "color" << QByteArray("\"#ABCDEF\"") << "";
    QTest::newRow("no color handed") << "param" << "color" << QByteArray("\"\"") << "";
    // For the handed values, -1, 0 and the empty text mean that nothing was handed over. Other
    // negative numbers are named, as the rows with -7 and -2 show.
    QTest::newRow("no address handed") << "param" << "Lednum" << QByteArray("-1") << "";
    QTest::newRow("no count handed") << "param" << "LedCount" << QByteArray("0") << "";
    QTest::newRow("no port handed") << "param" << "comport" << QByteArray("\"\"") << "";
    QTest::newRow("cor_color is not read") << "param" << "cor_color" << QByteArray("[]") << "";

    // Values replaced, clamped or left out: one line each.
    QTest::newRow("port of no text") << "config" << "serportname" << QByteArray("5")
                                     << cfg + "serportname: 5 cannot be used; NO DEVICE instead";
    QTest::newRow("index of a text")
        << "config" << "serportnumber" << QByteArray("\"3\"")
        << cfg + "serportnumber: \"3\" cannot be used; the port name instead";
    // The adjacent literals are joined by the compiler before the + applies, so the message is one
    // text despite the line break.
    QTest::newRow("strip of 0") << "config" << "maxLEDcount" << QByteArray("\"0\"")
                                << cfg + "maxLEDcount: \"0\" cannot be used; the pace of 256 LEDs "
                                         "instead";
    QTest::newRow("address clamped") << "config" << "lastLed" << QByteArray("300")
                                     << cfg + "lastLed: 300 cannot be used; 255 instead";
    QTest::newRow("count of a word") << "config" << "lastLedCount" << QByteArray("\"abc\"")
                                     << cfg + "lastLedCount: \"abc\" cannot be used; 1 instead";
    QTest::newRow("position fraction") << "config" << "pos_y" << QByteArray("2.5")
                                       << cfg + "pos_y: 2.5 cannot be used; 2 instead";
    QTest::newRow("view of a text") << "config" << "colorview" << QByteArray("\"0\"")
                                    << cfg + "colorview: \"0\" cannot be used; the color wheel "
                                             "instead";
    // A negative percentage is not clamped to 0 but replaced by the full 100%.
    QTest::newRow("percentage negative")
        << "config" << "led_correction_b" << QByteArray("-4")
        << cfg + "led_correction_b: -4 cannot be used; 100% instead";
    QTest::newRow("switch of a text") << "config" << "use_led_correction" << QByteArray("\"1\"")
                                      << cfg + "use_led_correction: \"1\" cannot be used; off "
                                               "instead";
    QTest::newRow("color with a blank")
        << "config" << "old_color" << QByteArray("\"#AABBCC \"")
        << cfg + "old_color: \"#AABBCC \" cannot be used; #FFFFFF instead";
    // A color may also be an array of channels, each clamped to 0..255 on its own: 300 becomes FF,
    // 20 is 14 in hex and -5 becomes 00. The message quotes the array in compact form, without the
    // blanks of the file.
    QTest::newRow("color channels clamped")
        << "config" << "old_color" << QByteArray("[300, 20, -5]")
        << cfg + "old_color: [300,20,-5] cannot be used; #FF1400 instead";
    // The index counts from 0 and points at the refused entry; the usable entry before it gets no
    // line.
    QTest::newRow("palette entry of no text")
        << "config" << "palette" << QByteArray("[\"a \\n 1500K\", 3]")
        << cfg + "palette[1]: 3 cannot be used; nothing instead";
    // The quoted value is cut after 80 characters: the bracket, the quote and the six characters
    // of the escape make 8, and 72 of the 100 x follow. The control character appears as its
    // escape, so it never reaches the message raw.
    QTest::newRow("control characters escaped, long values cut")
        << "config" << "serportname" << QByteArray("[\"\\u0007" + QByteArray(100, 'x') + "\"]")
        << cfg + "serportname: [\"\\u0007" + QString(72, u'x') + "... cannot be used; NO DEVICE "
                 "instead";
    QTest::newRow("handed color with a blank")
        << "param" << "color" << QByteArray("\"#AABBCC \"")
        << par + "color: \"#AABBCC \" cannot be used; #FFFFFF instead";
    // A value of the wrong type falls back to the stored color, while a malformed text, as in the
    // row before, gives white.
    QTest::newRow("handed color of no text") << "param" << "color" << QByteArray("null")
                                             << par + "color: null cannot be used; the stored "
                                                      "color instead";
    QTest::newRow("handed address as text")
        << "param" << "Lednum" << QByteArray("\"5\"")
        << par + "Lednum: \"5\" cannot be used; the stored LED address instead";
    QTest::newRow("handed address negative")
        << "param" << "Lednum" << QByteArray("-7")
        << par + "Lednum: -7 cannot be used; the stored LED address instead";
    // Only the high side is clamped: 256 becomes 255, while a negative address gives way to the
    // stored one.
    QTest::newRow("handed address clamped") << "param" << "Lednum" << QByteArray("256")
                                            << par + "Lednum: 256 cannot be used; 255 instead";
    QTest::newRow("handed count negative")
        << "param" << "LedCount" << QByteArray("-2")
        << par + "LedCount: -2 cannot be used; the stored LED count instead";
    QTest::newRow("handed port of no text")
        << "param" << "comport" << QByteArray("3")
        << par + "comport: 3 cannot be used; the stored port instead";
}

void ReadersTest::a_value_that_cannot_be_used_is_named() {
    QFETCH(QString, file);
    QFETCH(QString, member);
    QFETCH(QByteArray, stored);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(file + ".json");
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write("{\"" + member.toUtf8() + "\": " + stored + "}");
    // Closing flushes the buffered bytes; without it the loader below could find an empty file, as
    // the QFile is still alive when the path is read.
    written.close();
    // Anything in the file column other than "config" is loaded as a ParamFile.
    const QStringList lines = file == "config" ? settings::refused_settings(ConfigFile(path))
                                               : settings::refused_params(settings::ParamFile(path));
    // The whole list is compared, so a second line fails the row too. It also shows that members
    // absent from the file are not reported.
    QCOMPARE(lines, said.isEmpty() ? QStringList() : QStringList{said});
}

// Supplies main and runs the class. The moc file has to be included after it because the Q_OBJECT
// class is declared in this source and not in a header.
QTEST_MAIN(ReadersTest)
#include "test_readers.moc"
