// What a widget belongs to: the walk up its parents finds the nearest fitting one and ends at
// the widget's window, so that a dialog over a field does not count as part of the field.

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "common/ancestor.h"

class AncestorTest : public QObject {
    Q_OBJECT
  private slots:
    void finds_the_nearest_fitting_parent();
    void ends_at_the_window();
};

void AncestorTest::finds_the_nearest_fitting_parent() {
    QFrame page;
    auto* outer = new QFrame(&page);
    outer->setObjectName("outer");
    auto* inner = new QFrame(outer);
    auto* spin = new QSpinBox(inner);
    QLineEdit* typed_in = spin->findChild<QLineEdit*>();
    QVERIFY(typed_in);

    QCOMPARE(common::ancestor_of<QAbstractSpinBox>(typed_in), spin);
    QCOMPARE(common::ancestor_of<QFrame>(typed_in), inner);        // the nearest, not the page
    QCOMPARE(common::ancestor_of<QLineEdit>(typed_in), typed_in);  // the widget itself counts
    const auto named = [](const QFrame* f) { return f->objectName() == "outer"; };
    QCOMPARE(common::ancestor_of<QFrame>(typed_in, named), outer);
    const QWidget* as_const = typed_in;
    QCOMPARE(common::ancestor_of<const QAbstractSpinBox>(as_const), spin);
    QCOMPARE(common::ancestor_of<QDialog>(typed_in), nullptr);
    QCOMPARE(common::ancestor_of<QFrame>(static_cast<QWidget*>(nullptr)), nullptr);
}

void AncestorTest::ends_at_the_window() {
    QFrame page;
    auto* spin = new QSpinBox(&page);
    auto* box = new QDialog(spin);  // a window of its own, its parent the spin box
    auto* field = new QLineEdit(box);

    QCOMPARE(common::ancestor_of<QDialog>(field), box);  // the window itself counts
    QCOMPARE(common::ancestor_of<QAbstractSpinBox>(field), nullptr);
    QCOMPARE(common::ancestor_of<QFrame>(field), nullptr);
}

QTEST_MAIN(AncestorTest)
#include "test_ancestor.moc"
