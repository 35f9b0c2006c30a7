// The color functions: conversion tables with the corner colors, the round trips that must be
// exact and the bound on the ones that need not be, and the hex reader's refusals.

#include <QtTest>
#include <cstdlib>
#include <stdexcept>

#include "picker/color.h"
#include "picker_tests.h"

using picker::Hsv;
using picker::Rgb;

// Checks the conversions between RGB, whole-number HSV and hex text, and the rounding helper
// round2. Most checks are table-driven: a slot ending in _data fills named rows, and Qt Test runs
// the slot of the same name once per row, reading the columns back by name and type. The cube and
// hex round trips loop over the values themselves instead. Declaring Rgb and Hsv as metatypes is
// what lets them be table columns, so it has to stand before the first addColumn or QFETCH that
// uses them.
Q_DECLARE_METATYPE(Rgb)
Q_DECLARE_METATYPE(Hsv)

// QCOMPARE prints the kit's triples through these (and frees what they return).
namespace picker {
// QCOMPARE finds this overload by argument-dependent lookup, so it has to live in the namespace of
// Rgb and Hsv. QTest::toString allocates the returned text, which fits a caller that frees it.
char* toString(const Rgb& c) {
    return QTest::toString(text_of(c));
}
char* toString(const Hsv& c) {
    return QTest::toString(text_of(c));
}
}  // namespace picker

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// _data slot is not a test itself; renaming one of a pair without the other cuts the test off from
// its rows.
class ColorFunctionsTest : public QObject {
    Q_OBJECT
  private slots:
    void rgb_to_hsv_and_col2hue_data();
    void rgb_to_hsv_and_col2hue();
    void hsv_to_rgb_accepts_360_and_clamps_data();
    void hsv_to_rgb_accepts_360_and_clamps();
    void rgb_hsv_rgb_is_exact_for_these_data();
    void rgb_hsv_rgb_is_exact_for_these();
    void rgb_hsv_rgb_drifts_at_most_three_everywhere();
    void hex_rgb_hex_is_exact_for_every_channel_value();
    void hexa_to_rgb_reads_either_case_and_alpha();
    void hexa_to_rgb_refuses_other_texts_data();
    void hexa_to_rgb_refuses_other_texts();
    void rgb_to_hexa_writes_lower_case_and_clamps();
    void round2_rounds_halves_away_from_zero_data();
    void round2_rounds_halves_away_from_zero();
};

void ColorFunctionsTest::rgb_to_hsv_and_col2hue_data() {
    QTest::addColumn<Rgb>("rgb");
    QTest::addColumn<Hsv>("hsv");
    QTest::newRow("black") << Rgb{0, 0, 0} << Hsv{0, 0, 0};
    QTest::newRow("white") << Rgb{255, 255, 255} << Hsv{0, 0, 100};
    QTest::newRow("grey 128") << Rgb{128, 128, 128} << Hsv{0, 0, 50};
    // Two greys share one HSV value: 127 / 255 is 49.8 % and 128 / 255 is 50.2 %, and both round
    // to 50. Only 128 can therefore come back exactly.
    QTest::newRow("grey 127") << Rgb{127, 127, 127} << Hsv{0, 0, 50};
    QTest::newRow("grey 1") << Rgb{1, 1, 1} << Hsv{0, 0, 0};
    QTest::newRow("red") << Rgb{255, 0, 0} << Hsv{0, 100, 100};
    QTest::newRow("yellow") << Rgb{255, 255, 0} << Hsv{60, 100, 100};
    QTest::newRow("green") << Rgb{0, 255, 0} << Hsv{120, 100, 100};
    QTest::newRow("cyan") << Rgb{0, 255, 255} << Hsv{180, 100, 100};
    QTest::newRow("blue") << Rgb{0, 0, 255} << Hsv{240, 100, 100};
    QTest::newRow("magenta") << Rgb{255, 0, 255} << Hsv{300, 100, 100};
    QTest::newRow("dark red") << Rgb{128, 0, 0} << Hsv{0, 100, 50};
    QTest::newRow("ffcc00") << Rgb{255, 204, 0} << Hsv{48, 100, 100};
    // Blue is largest, with a spread of 239 - 171 = 68: hue 240 + 60 * (171 - 205) / 68 = 210,
    // saturation 68 / 239 = 28.5 % giving 28, value 239 / 255 = 93.7 % giving 94.
    QTest::newRow("abcdef") << Rgb{171, 205, 239} << Hsv{210, 28, 94};
    // A hue that rounds up to 360 is the same hue as 0 and is written so.
    QTest::newRow("hue 359.76 wraps to 0") << Rgb{255, 0, 1} << Hsv{0, 100, 100};
    // The neighbour of the wrapping case: 360 - 60 * 3 / 255 = 359.29 rounds down and stays 359,
    // so the wrap must come after the rounding.
    QTest::newRow("hue 359.29") << Rgb{255, 0, 3} << Hsv{359, 100, 100};
    QTest::newRow("channels clamped") << Rgb{300, -5, 0} << Hsv{0, 100, 100};
}

void ColorFunctionsTest::rgb_to_hsv_and_col2hue() {
    QFETCH(Rgb, rgb);
    QFETCH(Hsv, hsv);
    QCOMPARE(picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b), hsv);
    // col2hue has to give the same hue as the full conversion on each row, the wrap to 0 and the
    // clamped channels included.
    QCOMPARE(picker::col2hue(rgb.r, rgb.g, rgb.b), hsv.h);
}

void ColorFunctionsTest::hsv_to_rgb_accepts_360_and_clamps_data() {
    QTest::addColumn<Hsv>("hsv");
    QTest::addColumn<Rgb>("rgb");
    QTest::newRow("black") << Hsv{0, 0, 0} << Rgb{0, 0, 0};
    QTest::newRow("black at any hue") << Hsv{200, 100, 0} << Rgb{0, 0, 0};
    QTest::newRow("white") << Hsv{0, 0, 100} << Rgb{255, 255, 255};
    // 50 % of 255 is 127.5, and the half goes up to 128.
    QTest::newRow("grey half way rounds up") << Hsv{0, 0, 50} << Rgb{128, 128, 128};
    QTest::newRow("red") << Hsv{0, 100, 100} << Rgb{255, 0, 0};
    QTest::newRow("yellow") << Hsv{60, 100, 100} << Rgb{255, 255, 0};
    QTest::newRow("green") << Hsv{120, 100, 100} << Rgb{0, 255, 0};
    QTest::newRow("cyan") << Hsv{180, 100, 100} << Rgb{0, 255, 255};
    QTest::newRow("blue") << Hsv{240, 100, 100} << Rgb{0, 0, 255};
    QTest::newRow("magenta") << Hsv{300, 100, 100} << Rgb{255, 0, 255};
    QTest::newRow("hue 360 is red") << Hsv{360, 100, 100} << Rgb{255, 0, 0};
    QTest::newRow("orange between sectors") << Hsv{30, 100, 100} << Rgb{255, 128, 0};
    QTest::newRow("ffcc00") << Hsv{48, 100, 100} << Rgb{255, 204, 0};
    // Value 94 % gives 239.7, so blue is 240; red is 239.7 * 0.72 = 172.6, so 173; green, half way
    // through its sector, is 239.7 * 0.86 = 206.1, so 206.
    QTest::newRow("abcdef's hsv") << Hsv{210, 28, 94} << Rgb{173, 206, 240};
    // Clamping and wrapping differ here: taken modulo 360 the hue would be 40, an orange, not red.
    QTest::newRow("hue above 360 clamps to 360") << Hsv{400, 100, 100} << Rgb{255, 0, 0};
    QTest::newRow("negative hue clamps to 0") << Hsv{-10, 100, 100} << Rgb{255, 0, 0};
    QTest::newRow("saturation above 100 clamps") << Hsv{120, 150, 100} << Rgb{0, 255, 0};
    QTest::newRow("negative value clamps") << Hsv{120, 100, -1} << Rgb{0, 0, 0};
    QTest::newRow("value above 100 clamps") << Hsv{0, 0, 130} << Rgb{255, 255, 255};
}

void ColorFunctionsTest::hsv_to_rgb_accepts_360_and_clamps() {
    QFETCH(Hsv, hsv);
    QFETCH(Rgb, rgb);
    QCOMPARE(picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v), rgb);
}

// These colors lose nothing to the rounding of HSV. For ffcc00 the hue is exactly 60 * 204 / 255 =
// 48, and 48 / 60 * 255 gives 204 again.
void ColorFunctionsTest::rgb_hsv_rgb_is_exact_for_these_data() {
    QTest::addColumn<Rgb>("rgb");
    QTest::newRow("white") << Rgb{255, 255, 255};
    QTest::newRow("black") << Rgb{0, 0, 0};
    QTest::newRow("ffcc00") << Rgb{255, 204, 0};
    QTest::newRow("red") << Rgb{255, 0, 0};
    QTest::newRow("cyan") << Rgb{0, 255, 255};
    QTest::newRow("grey 128") << Rgb{128, 128, 128};
}

void ColorFunctionsTest::rgb_hsv_rgb_is_exact_for_these() {
    QFETCH(Rgb, rgb);
    const Hsv hsv = picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b);
    QCOMPARE(picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v), rgb);
}

void ColorFunctionsTest::rgb_hsv_rgb_drifts_at_most_three_everywhere() {
    // Whole-number HSV has fewer values than RGB, so most colors come back slightly changed
    // ((171, 205, 239) comes back as (173, 206, 240)); over the whole cube the drift per
    // channel stays at most 3.
    int worst = 0;
    Rgb worst_at;
    // Walks all 256 * 256 * 256 colors and only records the worst drift, leaving a single check
    // for after the loops.
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const Hsv hsv = picker::rgb_to_hsv(r, g, b);
                const Rgb back = picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v);
                const int drift =
                    std::max({std::abs(back.r - r), std::abs(back.g - g), std::abs(back.b - b)});
                // The strict comparison keeps the first color that reaches the worst drift, which
                // is the one the failure message names.
                if (drift > worst) {
                    worst = drift;
                    worst_at = {r, g, b};
                }
            }
    QVERIFY2(worst <= 3, qPrintable(text_of(worst_at)));
    const Hsv abcdef = picker::rgb_to_hsv(171, 205, 239);
    // The parentheses around the expected triple keep the preprocessor from splitting it at its
    // commas into extra macro arguments.
    QCOMPARE(picker::hsv_to_rgb(abcdef.h, abcdef.s, abcdef.v), (Rgb{173, 206, 240}));
}

void ColorFunctionsTest::hex_rgb_hex_is_exact_for_every_channel_value() {
    for (int value = 0; value < 256; ++value) {
        for (const Rgb& rgb : {Rgb{value, 0, 0}, Rgb{0, value, 0}, Rgb{0, 0, value},
                               Rgb{value, 255 - value, value / 2}}) {
            const QString hex = picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
            const std::vector<int> back = picker::hexa_to_rgb(hex);
            // Comparing whole vectors also checks the length: six digits give three numbers, with
            // no alpha added. A failed QCOMPARE leaves the slot, so the indexing below runs only
            // with three elements present.
            QCOMPARE(back, (std::vector<int>{rgb.r, rgb.g, rgb.b}));
            QCOMPARE(picker::rgb_to_hexa(back[0], back[1], back[2]), hex);
        }
    }
    const QString with_alpha = picker::rgb_to_hexa(1, 2, 3, 254);
    const std::vector<int> back = picker::hexa_to_rgb(with_alpha);
    QCOMPARE(picker::rgb_to_hexa(back[0], back[1], back[2], back[3]), with_alpha);
}

void ColorFunctionsTest::hexa_to_rgb_reads_either_case_and_alpha() {
    QCOMPARE(picker::hexa_to_rgb(u"#ffcc00"), (std::vector<int>{255, 204, 0}));
    QCOMPARE(picker::hexa_to_rgb(u"#FFCC00"), (std::vector<int>{255, 204, 0}));
    QCOMPARE(picker::hexa_to_rgb(u"#aBcDeF"), (std::vector<int>{171, 205, 239}));
    QCOMPARE(picker::hexa_to_rgb(u"#FFCC0080"), (std::vector<int>{255, 204, 0, 128}));
    QVERIFY(picker::is_hex_color(u"#aBcDeF") && picker::is_hex_color(u"#FFCC0080", 8));
    // The digit count must match exactly, and without a second argument it is six, so a color with
    // alpha has to be asked for with 8.
    QVERIFY(!picker::is_hex_color(u"#FFCC0080") && !picker::is_hex_color(u"#aBcDeF", 8));
    // Upper-case input comes back in the one form the kit writes.
    const std::vector<int> c = picker::hexa_to_rgb(u"#ABCDEF");
    QCOMPARE(picker::rgb_to_hexa(c[0], c[1], c[2]), QStringLiteral("#abcdef"));
}

void ColorFunctionsTest::hexa_to_rgb_refuses_other_texts_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("hash only") << "#";
    QTest::newRow("no hash") << "ffcc00";
    QTest::newRow("five digits") << "#ffcc0";
    QTest::newRow("seven digits") << "#ffcc000";
    QTest::newRow("nine digits") << "#ffcc00808";
    QTest::newRow("three digit short form") << "#fc0";
    QTest::newRow("not hex") << "#ggcc00";
    QTest::newRow("leading blank") << " #ffcc00";
    QTest::newRow("trailing blank") << "#ffcc00 ";
    // A regular expression ending in $ may match before a final line end, so this row holds the
    // reader to the whole text.
    QTest::newRow("trailing line end") << "#ffcc00\n";
    // The length is right here, but number parsers often take a sign and would read "+f" as 15;
    // each character after the hash has to be a hex digit.
    QTest::newRow("sign inside") << "#+fcc00";
    QTest::newRow("name") << "white";
}

void ColorFunctionsTest::hexa_to_rgb_refuses_other_texts() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, picker::hexa_to_rgb(text));
    // Both lengths are asked, so a text refused by the reader cannot pass the predicate in either
    // form.
    QVERIFY(!picker::is_hex_color(text, 6) && !picker::is_hex_color(text, 8));
}

void ColorFunctionsTest::rgb_to_hexa_writes_lower_case_and_clamps() {
    QCOMPARE(picker::rgb_to_hexa(255, 204, 0), QStringLiteral("#ffcc00"));
    QCOMPARE(picker::rgb_to_hexa(0, 0, 0), QStringLiteral("#000000"));
    QCOMPARE(picker::rgb_to_hexa(171, 205, 239, 128), QStringLiteral("#abcdef80"));
    // Out-of-range channels end at the nearest bound, 256 as ff and -1 as 00, while 15 is padded
    // to 0f so that each channel keeps two digits.
    QCOMPARE(picker::rgb_to_hexa(256, -1, 15), QStringLiteral("#ff000f"));
}

void ColorFunctionsTest::round2_rounds_halves_away_from_zero_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("1.5") << 1.5 << 2;
    // Rounding halves to even would give 2 here.
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("254.5") << 254.5 << 255;
    // Computing floor(x + 0.5) would give 0 here, not -1.
    QTest::newRow("-0.5") << -0.5 << -1;
    QTest::newRow("-2.5") << -2.5 << -3;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("-0.4") << -0.4 << 0;
    // Adding 0.5 to this number gives exactly 1.0 in double arithmetic, so rounding by adding a
    // half and truncating would wrongly return 1.
    QTest::newRow("largest double below 0.5") << 0.49999999999999994 << 0;
    QTest::newRow("127.5 from 255 / 2") << 255 / 2.0 << 128;
    // Converting a double beyond the range of int is undefined in C++, so the result has to be
    // limited to the largest int before the conversion.
    QTest::newRow("far above int") << 1e12 << std::numeric_limits<int>::max();
}

void ColorFunctionsTest::round2_rounds_halves_away_from_zero() {
    QFETCH(double, x);
    QFETCH(int, expected);
    QCOMPARE(picker::round2(x), expected);
}

static RegisterPickerTest<ColorFunctionsTest> register_color_functions_test;

#include "test_color.moc"
