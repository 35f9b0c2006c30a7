#pragma once
// JSON values in Qt Test: QCOMPARE of two of them, and as a column of a data table.
//
// Qt Test prints a value through its toString() overloads and QMetaType asks whether QDebug
// can print it; in a Windows build both have an overload that takes a MSG, and nlohmann's
// catch-all conversion cannot be tried against that incomplete type, so the build fails.
// Values are compared as JSON here and shown as JSON text when they differ, and the meta type
// is told there is no QDebug output for them.

#include <QString>
#include <QtTest>
#include <nlohmann/json.hpp>

template <>
struct QTypeTraits::has_ostream_operator<QDebug, nlohmann::ordered_json, void> : std::false_type {};

namespace QTest {

inline bool qCompare(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected,
                     const char* actual_expr, const char* expected_expr, const char* file,
                     int line) {
    const QString shown = QString::fromStdString(actual.dump());
    const QString wanted = actual == expected ? shown : QString::fromStdString(expected.dump());
    return qCompare(shown, wanted, actual_expr, expected_expr, file, line);
}

}  // namespace QTest
