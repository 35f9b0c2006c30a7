// The one reading of typed and stored numbers: the settings take whole numbers only, the spin
// boxes also a fraction. Each row says what both make of one text, so that a form one of them
// needs cannot leak into the other.

#include <QTest>
#include <cmath>
#include <limits>

#include "common/number_text.h"

namespace {

constexpr int INT_LOW = std::numeric_limits<int>::min();
constexpr int INT_HIGH = std::numeric_limits<int>::max();

// Nothing where the parser gives nothing.
QVariant whole_of(const std::optional<int>& n) {
    return n ? QVariant(*n) : QVariant();
}
QVariant decimal_of(const std::optional<double>& x) {
    return x ? QVariant(*x) : QVariant();
}

}  // namespace

class NumberTextTest : public QObject {
    Q_OBJECT
  private slots:
    void whole_and_decimal_forms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("whole");    // invalid: no whole number
        QTest::addColumn<QVariant>("decimal");  // invalid: no number
        const QVariant none;
        QTest::newRow("digits") << "255" << QVariant(255) << QVariant(255.0);
        QTest::newRow("blanks and minus") << " -3 " << QVariant(-3) << QVariant(-3.0);
        QTest::newRow("plus") << "+7" << QVariant(7) << QVariant(7.0);
        QTest::newRow("leading zeros") << "007" << QVariant(7) << QVariant(7.0);
        QTest::newRow("fraction") << "12.7" << none << QVariant(12.7);
        QTest::newRow("no whole part") << "-.5" << none << QVariant(-0.5);
        QTest::newRow("point at the end") << "3." << none << QVariant(3.0);
        QTest::newRow("zero fraction") << "4.0" << none << QVariant(4.0);
        QTest::newRow("above int")
            << "99999999999" << QVariant(INT_HIGH) << QVariant(99999999999.0);
        QTest::newRow("below int")
            << "-99999999999" << QVariant(INT_LOW) << QVariant(-99999999999.0);
        QTest::newRow("beyond a long long")
            << "-123456789012345678901234567890" << QVariant(INT_LOW)
            << QVariant(-1.2345678901234568e29);
        QTest::newRow("empty") << "" << none << none;
        QTest::newRow("blanks only") << "   " << none << none;
        QTest::newRow("sign only") << "-" << none << none;
        QTest::newRow("point only") << "." << none << none;
        QTest::newRow("two points") << "1.2.3" << none << none;
        QTest::newRow("exponent") << "1e2" << none << none;
        QTest::newRow("comma") << "1,5" << none << none;
        QTest::newRow("blank inside") << "4 2" << none << none;
        QTest::newRow("two signs") << "+-1" << none << none;
        QTest::newRow("hex") << "0x10" << none << none;
        QTest::newRow("other digits") << QString::fromUtf8("٣") << none << none;
    }

    void whole_and_decimal_forms() {
        QFETCH(QString, text);
        QFETCH(QVariant, whole);
        QFETCH(QVariant, decimal);
        QCOMPARE(whole_of(common::parse_whole(text)), whole);
        QCOMPARE(decimal_of(common::parse_decimal(text)), decimal);
    }

    // A text no double holds still reads as a number of the right side: beyond any bound, or a
    // fraction that truncates to 0.
    void beyond_a_double() {
        const QString huge = u'1' + QString(400, u'0');
        QCOMPARE(whole_of(common::parse_whole(huge)), QVariant(INT_HIGH));
        QCOMPARE(decimal_of(common::parse_decimal(huge)), QVariant(HUGE_VAL));
        QCOMPARE(decimal_of(common::parse_decimal(u'-' + huge)), QVariant(-HUGE_VAL));
        const QString tiny = QStringLiteral("0.") + QString(400, u'0') + u'1';
        const double smallest = std::numeric_limits<double>::denorm_min();
        QCOMPARE(whole_of(common::parse_whole(tiny)), QVariant());
        QCOMPARE(decimal_of(common::parse_decimal(tiny)), QVariant(smallest));
        QCOMPARE(decimal_of(common::parse_decimal(u'-' + tiny)), QVariant(-smallest));
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "test_number_text.moc"
