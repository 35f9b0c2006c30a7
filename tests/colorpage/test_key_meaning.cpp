// What each key means to the window-wide keys, wherever the focus is: the rules in one table.

#include <QtTest>

#include "colorpage/key_meaning.h"

using colorpage::KeyAction;
using colorpage::KeyFocus;
using colorpage::KeyMeaning;
using colorpage::KeyPress;

Q_DECLARE_METATYPE(KeyAction)
Q_DECLARE_METATYPE(KeyPress)
Q_DECLARE_METATYPE(KeyFocus)

namespace {

const QString kStepKeys = QStringLiteral("FfSsHhRrGgBb+-AaTt");

const KeyFocus kNowhere{};
const KeyFocus kSpinbox{KeyFocus::Spinbox, false, false};
const KeyFocus kHexField{KeyFocus::LineEdit, true, false};
const KeyFocus kCombo{KeyFocus::LineEdit, false, true};

KeyPress typed(QChar c, Qt::KeyboardModifiers mods = {}) {
    const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
    return {key, mods, QString(c)};
}

KeyPress control(int key, Qt::KeyboardModifiers more = {}) {
    return {key, Qt::ControlModifier | more, QString()};
}

}  // namespace

class KeyMeaningTest : public QObject {
    Q_OBJECT
  private slots:
    void key_means_data();
    void key_means();
};

void KeyMeaningTest::key_means_data() {
    QTest::addColumn<KeyPress>("press");
    QTest::addColumn<KeyFocus>("focus");
    QTest::addColumn<KeyAction>("action");
    QTest::addColumn<bool>("after_widget");

    // One-key shortcuts: after the widget (a spin box keeps the typed character), instead of it
    // in the hex field where no hex color holds the character, not at all where it is typed.
    QTest::newRow("F anywhere") << typed('F') << kNowhere << KeyAction::Step << true;
    QTest::newRow("r in a spin box") << typed('r') << kSpinbox << KeyAction::Step << true;
    QTest::newRow("b in the hex field is typed")
        << typed('b') << kHexField << KeyAction::None << false;
    QTest::newRow("F in the hex field is typed")
        << typed('F') << kHexField << KeyAction::None << false;
    QTest::newRow("r in the hex field steps only")
        << typed('r') << kHexField << KeyAction::Step << false;
    QTest::newRow("+ in the hex field steps only")
        << typed('+') << kHexField << KeyAction::Step << false;
    QTest::newRow("a in a typed combo box is typed")
        << typed('a') << kCombo << KeyAction::None << false;
    QTest::newRow("x is no shortcut") << typed('x') << kNowhere << KeyAction::None << false;
    QTest::newRow("Alt+F is no shortcut")
        << typed('F', Qt::AltModifier) << kNowhere << KeyAction::None << false;
    QTest::newRow("+ from the keypad")
        << typed('+', Qt::KeypadModifier) << kNowhere << KeyAction::Step << true;

    // Escape and Control-c act everywhere, after the widget.
    QTest::newRow("Escape in the hex field")
        << KeyPress{Qt::Key_Escape, {}, QString()} << kHexField << KeyAction::Escape << true;
    QTest::newRow("Escape in a combo box")
        << KeyPress{Qt::Key_Escape, {}, QString()} << kCombo << KeyAction::Escape << true;
    QTest::newRow("Control-c") << control(Qt::Key_C) << kSpinbox << KeyAction::AllOff << true;
    QTest::newRow("Control-Shift-c copies")
        << control(Qt::Key_C, Qt::ShiftModifier) << kNowhere << KeyAction::Copy << false;
    QTest::newRow("Control-Shift-c copies in a combo box")
        << control(Qt::Key_C, Qt::ShiftModifier) << kCombo << KeyAction::Copy << false;

    // The history, instead of the widget; a typed combo box keeps its own.
    QTest::newRow("Control-z") << control(Qt::Key_Z) << kSpinbox << KeyAction::Undo << false;
    QTest::newRow("Control-Shift-z")
        << control(Qt::Key_Z, Qt::ShiftModifier) << kNowhere << KeyAction::Redo << false;
    QTest::newRow("Control-y") << control(Qt::Key_Y) << kHexField << KeyAction::Redo << false;
    QTest::newRow("v") << typed('v') << kHexField << KeyAction::Flip << false;
    QTest::newRow("V") << typed('V', Qt::ShiftModifier) << kNowhere << KeyAction::Flip << false;
    QTest::newRow("Control-z in a combo box is its own")
        << control(Qt::Key_Z) << kCombo << KeyAction::None << false;
    QTest::newRow("v in a combo box is typed") << typed('v') << kCombo << KeyAction::None << false;

    // Control-a selects a field's text and nothing else; without a field it is not bound.
    QTest::newRow("Control-a in a spin box")
        << control(Qt::Key_A) << kSpinbox << KeyAction::SelectAllSpinbox << false;
    QTest::newRow("Control-a in the hex field")
        << control(Qt::Key_A) << kHexField << KeyAction::SelectAllEntry << false;
    QTest::newRow("Control-a without a field")
        << control(Qt::Key_A) << kNowhere << KeyAction::None << false;
}

void KeyMeaningTest::key_means() {
    QFETCH(KeyPress, press);
    QFETCH(KeyFocus, focus);
    QFETCH(KeyAction, action);
    QFETCH(bool, after_widget);
    const KeyMeaning meaning = colorpage::key_meaning(press, focus, kStepKeys);
    QCOMPARE(int(meaning.action), int(action));
    QCOMPARE(meaning.after_widget, after_widget);
}

QTEST_MAIN(KeyMeaningTest)
#include "test_key_meaning.moc"
