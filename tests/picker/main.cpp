// Runs the kit's test classes one after the other in one QApplication.

#include <QApplication>
#include <QtTest>

#include "picker_tests.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (const auto& make : picker_test_classes()) {
        std::unique_ptr<QObject> tests = make();
        failed += QTest::qExec(tests.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

std::vector<PickerTestFactory>& picker_test_classes() {
    static std::vector<PickerTestFactory> classes;
    return classes;
}
