// Color temperature, correction and palette arithmetic: double precision, truncation.

#include <QtTest>

#include "colorpage/color_math.h"
#include "picker/correction.h"

using colorpage::_convert_K_to_RGB;
using picker::correct_channel;

// Table-driven checks of pure functions. Qt Test runs each private slot and, before a slot, the
// one of the same name ending in _data, which supplies its rows, so the two names must stay
// matched.
class ColorMathTest : public QObject {
    Q_OBJECT
  private slots:
    void kelvin_table_data();
    void kelvin_table();
    void correction_arithmetic_data();
    void correction_arithmetic();
    void correction_text_data();
    void correction_text();
    void palette_kelvin_data();
    void palette_kelvin();
    void palette_cell_name_data();
    void palette_cell_name();
    void values_text_has_lower_case_hex();
};

void ColorMathTest::kelvin_table_data() {
    QTest::addColumn<int>("kelvin");
    QTest::addColumn<QList<int>>("plain");
    QTest::addColumn<QList<int>>("corrected");  // with 100 / 69 / 94 percent
    // Expects the same colors as 1000, as 90000 does with 40000: beyond these two ends the result
    // no longer follows the temperature.
    QTest::newRow("500") << 500 << QList<int>{255, 67, 0} << QList<int>{255, 46, 0};
    QTest::newRow("1000") << 1000 << QList<int>{255, 67, 0} << QList<int>{255, 46, 0};
    // Shows that the correction truncates: 108 * 0.69 is 74.52 and gives 74, where rounding would
    // give 75.
    QTest::newRow("1500") << 1500 << QList<int>{255, 108, 0} << QList<int>{255, 74, 0};
    QTest::newRow("1900 blue still 0") << 1900 << QList<int>{255, 131, 0} << QList<int>{255, 90, 0};
    QTest::newRow("1925") << 1925 << QList<int>{255, 133, 3} << QList<int>{255, 91, 2};
    QTest::newRow("2600") << 2600 << QList<int>{255, 162, 79} << QList<int>{255, 111, 74};
    QTest::newRow("4000") << 4000 << QList<int>{255, 205, 166} << QList<int>{255, 141, 156};
    QTest::newRow("6500") << 6500 << QList<int>{255, 254, 250} << QList<int>{255, 175, 235};
    QTest::newRow("6575 green capped")
        << 6575 << QList<int>{255, 255, 251} << QList<int>{255, 175, 235};
    // Blue reaches 255 here, and 94 percent of it is 239.7, cut to 239. From the next row on green
    // falls, and from 7000 red falls too.
    QTest::newRow("6600") << 6600 << QList<int>{255, 255, 255} << QList<int>{255, 175, 239};
    QTest::newRow("6625 red capped")
        << 6625 << QList<int>{255, 250, 255} << QList<int>{255, 172, 239};
    QTest::newRow("7000") << 7000 << QList<int>{242, 242, 255} << QList<int>{242, 166, 239};
    QTest::newRow("10000") << 10000 << QList<int>{201, 218, 255} << QList<int>{201, 150, 239};
    QTest::newRow("20000") << 20000 << QList<int>{170, 198, 255} << QList<int>{170, 136, 239};
    QTest::newRow("40000") << 40000 << QList<int>{151, 185, 255} << QList<int>{151, 127, 239};
    QTest::newRow("90000") << 90000 << QList<int>{151, 185, 255} << QList<int>{151, 127, 239};
}

void ColorMathTest::kelvin_table() {
    // QFETCH looks a column up by the variable's name and type, so both must match the addColumn()
    // calls.
    QFETCH(int, kelvin);
    QFETCH(QList<int>, plain);
    QFETCH(QList<int>, corrected);
    const picker::Rgb rgb = _convert_K_to_RGB(kelvin);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{rgb.r, rgb.g, rgb.b}), plain);
    QCOMPARE((QList<int>{correct_channel(rgb.r, 100), correct_channel(rgb.g, 69),
                         correct_channel(rgb.b, 94)}),
             corrected);
}

void ColorMathTest::correction_arithmetic_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("expected");
    // In double precision 0.29 * 100 is 28.999999999999996, which truncates to 28. Multiplying
    // first, 100 * 29 / 100, would give 29, so this row pins the order of the arithmetic.
    QTest::newRow("100 at 29 lies just below 29") << 100 << 29 << 28;
    // 255 * 1.5 is 382.5, beyond a channel's range, so it stops at 255; the next row stays below
    // the cap and is really raised.
    QTest::newRow("255 at 150 capped") << 255 << 150 << 255;
    QTest::newRow("100 at 150") << 100 << 150 << 150;
    QTest::newRow("none") << 200 << 100 << 200;
    QTest::newRow("zero") << 200 << 0 << 0;
    QTest::newRow("negative counts as zero") << 200 << -5 << 0;
}

void ColorMathTest::correction_arithmetic() {
    QFETCH(int, channel);
    QFETCH(int, percent);
    QFETCH(int, expected);
    QCOMPARE(correct_channel(channel, percent), expected);
}

void ColorMathTest::correction_text_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");
    QTest::newRow("number") << "69" << 69;
    // Reading the text sets no upper limit; a result that is too large is capped later, per
    // channel, by correct_channel().
    QTest::newRow("above range kept") << "150" << 150;
    QTest::newRow("blanks") << " 94 " << 94;
    // Unlike correct_channel(), which turns a negative percentage into 0, the text reader falls
    // back to 100, which leaves the color uncorrected.
    QTest::newRow("negative counts as none") << "-5" << 100;
    QTest::newRow("letters count as none") << "abc" << 100;
    QTest::newRow("empty counts as none") << "" << 100;
    // The fraction is not cut off to 69: text that is no whole number is refused as a whole.
    QTest::newRow("decimal counts as none") << "69.5" << 100;
}

void ColorMathTest::correction_text() {
    QFETCH(QString, text);
    QFETCH(int, percent);
    QCOMPARE(colorpage::correction_percent(text), percent);
}

void ColorMathTest::palette_kelvin_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kelvin");  // -1: none
    QTest::newRow("four digits") << "Kerze \n 1500K" << 1500;
    QTest::newRow("five digits") << "Blauer Himmel \n 10000K" << 10000;
    QTest::newRow("five characters") << "1500K" << 1500;
    QTest::newRow("short") << "800K" << 800;
    QTest::newRow("no number") << "Lampe \n warmK" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("one character") << "K" << -1;
}

void ColorMathTest::palette_kelvin() {
    QFETCH(QString, entry);
    QFETCH(int, kelvin);
    // An empty optional becomes -1 so that one int column can hold both outcomes.
    QCOMPARE(colorpage::palette_kelvin(entry).value_or(-1), kelvin);
}

void ColorMathTest::palette_cell_name_data() {
    // Said in one line, the kelvin number as the cell reads it.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::newRow("default entry") << "Natriumlampe \n 2000K"
                                   << "Natriumlampe, 2000 K";
    QTest::newRow("five digits") << "Blauer Himmel \n 10000K"
                                 << "Blauer Himmel, 10000 K";
    // Only line breaks become commas; on a single line the name and number stay joined by the
    // blank.
    QTest::newRow("one line") << "Kerze 1500K"
                              << "Kerze 1500 K";
    QTest::newRow("number alone") << "1500K"
                                  << "1500 K";
    // The blank line yields no empty part between commas, and a blank before the K does not hide
    // the number.
    QTest::newRow("three lines, blank line") << "Studio\n\nLicht \n 3200 K"
                                             << "Studio, Licht, 3200 K";
    QTest::newRow("no kelvin number") << "Mein Licht"
                                      << "Mein Licht";
    // At most five digits are read, so 123456K counts as 23456. The entry's own text is then kept
    // whole and the number read is added after it.
    QTest::newRow("number longer than read") << "Licht 123456K"
                                             << "Licht 123456K, 23456 K";
    QTest::newRow("markup as written") << "<b>Fett</b> \n 3000K"
                                       << "<b>Fett</b>, 3000 K";
    // The input holds a real tab followed by "here"; the expected name spells that tab out as a
    // backslash, x09.
    QTest::newRow("control character") << "Tab\there \n 2000K"
                                       << "Tab\\x09here, 2000 K";
}

void ColorMathTest::palette_cell_name() {
    QFETCH(QString, entry);
    QFETCH(QString, name);
    // The number comes from palette_kelvin() itself, so a change in how it reads entries shows up
    // in these rows too.
    QCOMPARE(colorpage::palette_cell_name(entry, colorpage::palette_kelvin(entry)), name);
}

void ColorMathTest::values_text_has_lower_case_hex() {
    // 171, 205 and 239 are ab, cd and ef, so each hex digit is a letter and shows its case.
    QCOMPARE(colorpage::values_text(171, 205, 239), QString("(171,205,239)  #abcdef"));
    // Small values keep two hex digits, 0 as 00 and 5 as 05, while the decimal part is not padded.
    QCOMPARE(colorpage::values_text(0, 5, 255), QString("(0,5,255)  #0005ff"));
}

// Runs without an application object, so nothing tested here may need widgets or an event loop.
QTEST_APPLESS_MAIN(ColorMathTest)
#include "test_color_math.moc"
