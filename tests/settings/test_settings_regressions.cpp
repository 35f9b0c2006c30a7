// Inputs that once were, or could easily become, faults of the two file loaders: deep
// nesting, numbers at the edges of what JSON readers hold, escapes and documents of every
// shape. Whatever a loader accepts must save and load back to the same values in the same
// forms, and a second save must give the same bytes.

#include <QTemporaryDir>
#include <QtTest>

#include "settings/config_file.h"
#include "settings/json_layout.h"
#include "settings/line_end.h"
#include "settings/param_file.h"
#include "support/test_support.h"

using settings::ConfigFile;
using settings::LINE_END;
using settings::ordered_json;
using settings::ParamFile;
using test_support::capture_stdout;
using test_support::read_file;
using test_support::write_file;

namespace {
QByteArray nested(const QByteArray& member, int levels) {
    return "{\"" + member + "\": " + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
}
}  // namespace

class SettingsRegressionsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Loads with T, saves elsewhere, loads that again and saves once more: values, forms and
    // bytes must hold. Gives the first loaded object.
    template <typename T>
    ordered_json round_trip(const QString& tag, const QByteArray& bytes) {
        const QString in = path(tag + "_in.json");
        const QString out = path(tag + "_out.json");
        const QString again = path(tag + "_again.json");
        if (!write_file(in, bytes))
            qFatal("cannot write %s", qPrintable(in));
        std::unique_ptr<T> first;
        capture_stdout([&] { first = std::make_unique<T>(in); });
        first->filepath = out;
        first->save();
        std::unique_ptr<T> second;
        capture_stdout([&] { second = std::make_unique<T>(out); });
        [&] {
            QCOMPARE(second->to_json(), first->to_json());
            // dump() tells 5 from 5.0, which == does not.
            QCOMPARE(second->to_json().dump(), first->to_json().dump());
            second->filepath = again;
            second->save();
            QCOMPARE(read_file(again), read_file(out));
        }();
        return first->to_json();
    }

  private slots:
    void edge_documents_round_trip_data();
    void edge_documents_round_trip();
    void nesting_at_the_limit_loads_and_saves();
    void nesting_far_beyond_the_limit_is_refused_without_a_crash_data();
    void nesting_far_beyond_the_limit_is_refused_without_a_crash();
};

void SettingsRegressionsTest::edge_documents_round_trip_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("member");    // a member whose loaded value is checked
    QTest::addColumn<QByteArray>("expected");  // its dump after loading; empty: not checked
    QTest::newRow("integer beyond 64 bits becomes a float")
        << QByteArray("{\"lastLed\": 18446744073709551616, \"color\": 18446744073709551616}")
        << QByteArray("lastLed") << QByteArray("1.8446744073709552e+19");
    QTest::newRow("largest unsigned integer")
        << QByteArray("{\"pos_x\": 18446744073709551615, \"Lednum\": 18446744073709551615}")
        << QByteArray("pos_x") << QByteArray("18446744073709551615");
    QTest::newRow("smallest signed integer")
        << QByteArray("{\"pos_y\": -9223372036854775808, \"LedCount\": -9223372036854775808}")
        << QByteArray("pos_y") << QByteArray("-9223372036854775808");
    QTest::newRow("largest double and smallest subnormal")
        << QByteArray(
               "{\"colorview\": 1.7976931348623157e308, \"startpage\": 5e-324,"
               " \"LedCount\": 5e-324}")
        << QByteArray("colorview") << QByteArray("1.7976931348623157e+308");
    QTest::newRow("underflow to zero keeps the float form")
        << QByteArray("{\"led_correction_r\": 1e-400, \"cor_color\": 1e-400}")
        << QByteArray("led_correction_r") << QByteArray("0.0");
    QTest::newRow("negative zero")
        << QByteArray("{\"led_correction_g\": -0.0, \"lastLedCount\": -0, \"Lednum\": -0.0}")
        << QByteArray("led_correction_g") << QByteArray("-0.0");
    QTest::newRow("control characters, NUL and a surrogate pair")
        << QByteArray(
               "{\"serportname\": \"a\\u0000b\\u001f\\u007f\\ud83d\\ude00\","
               " \"comport\": \"\\u0000\"}")
        << QByteArray("serportname") << QByteArray("\"a\\u0000b\\u001f\x7f\xF0\x9F\x98\x80\"");
    QTest::newRow("members of every type")
        << QByteArray(
               "{\"palette\": {\"a\": [null, true, {}], \"b\": []}, \"old_color\": null,"
               " \"use_led_correction\": \"1\", \"color\": [[]], \"comport\": {}}")
        << QByteArray("palette") << QByteArray("{\"a\":[null,true,{}],\"b\":[]}");
    QTest::newRow("duplicate member: the last one counts")
        << QByteArray("{\"pos_x\": 1, \"pos_x\": 2, \"Lednum\": 1, \"Lednum\": 2}")
        << QByteArray("pos_x") << QByteArray("2");
    QTest::newRow("non-object document with huge number")
        << QByteArray("-1e308") << QByteArray() << QByteArray();
}

void SettingsRegressionsTest::edge_documents_round_trip() {
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, member);
    QFETCH(QByteArray, expected);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    const ordered_json config = round_trip<ConfigFile>("config_" + tag, document);
    if (QTest::currentTestFailed())
        return;
    round_trip<ParamFile>("param_" + tag, document);
    if (QTest::currentTestFailed())
        return;
    if (!member.isEmpty())
        QCOMPARE(QByteArray::fromStdString(config.at(member.toStdString()).dump()), expected);
}

void SettingsRegressionsTest::nesting_at_the_limit_loads_and_saves() {
    // 512 levels in all, the object included: kept as loaded.
    const QByteArray document = nested("palette", 511);
    const ordered_json config = round_trip<ConfigFile>("deep_config", document);
    if (QTest::currentTestFailed())
        return;
    const ordered_json* inner = &config.at("palette");
    int levels = 0;
    while (inner->is_array() && !inner->empty()) {
        inner = &inner->front();
        ++levels;
    }
    QCOMPARE(levels + 1, 511);
    round_trip<ParamFile>("deep_param", nested("color", 511));
}

void SettingsRegressionsTest::nesting_far_beyond_the_limit_is_refused_without_a_crash_data() {
    // Writing such a document back would recurse once per level; far enough down that
    // overflows the stack. The loaders refuse it as unreadable instead.
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("array in a member") << nested("palette", 200000);
    QTest::newRow("bare array") << QByteArray(200000, '[') + QByteArray(200000, ']');
    QTest::newRow("objects") << QByteArray(100000, '{').replace("{", "{\"a\":") + "1" +
                                    QByteArray(100000, '}');
    QTest::newRow("unclosed") << QByteArray(200000, '[');
}

void SettingsRegressionsTest::nesting_far_beyond_the_limit_is_refused_without_a_crash() {
    QFETCH(QByteArray, document);
    const QString p = path("very_deep.json");
    QVERIFY(write_file(p, document));

    // No output capture here: a crash inside a capture would hang the test instead.
    ConfigFile config(p);
    QCOMPARE(config.to_json(), ConfigFile(path("never-there.json")).to_json());
    config.filepath = path("very_deep_saved.json");
    config.save();
    // The defaults, with the platform's line ends.
    QVERIFY(read_file(config.filepath)
                .startsWith(QByteArray("{\n    \"serportnumber\": 0,").replace("\n", LINE_END)));

    const ParamFile params(p);
    QVERIFY(!params.fileexists);
}

QTEST_GUILESS_MAIN(SettingsRegressionsTest)
#include "test_settings_regressions.moc"
