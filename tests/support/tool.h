#pragma once
// The program's settings files in a temporary directory and a window holding the color check
// page, with helpers to reach the page's controls the way a user does. Window is the real main
// window (app::LEDColorTest) where a test needs the other pages, or PageWindow, which holds
// the color check page alone.

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "colorpage/color_check_page.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "settings/refused_values.h"

template <typename Window>
struct ToolOf {
    std::unique_ptr<settings::ConfigFile> config;
    std::unique_ptr<settings::ParamFile> params;
    QPointer<Window> window;
    colorpage::ColorCheckPage* page = nullptr;

    ~ToolOf() {
        if (window)
            delete window.data();
    }

    QPushButton* button(const QString& text) const {
        for (QPushButton* b : window->template findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // Shows the window and waits until it is active, so that keys reach the focus widget.
    void show_active() {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Sends a key as the user types it: to the widget with the focus, else to the window.
    void type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focus_target(), key, mods);
    }
    void type_text(const QString& text) {
        for (QChar c : text)
            QTest::keyClicks(focus_target(), QString(c));
    }

  private:
    QWidget* focus_target() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()
                                           : static_cast<QWidget*>(window.data());
    }
};

// The settings and parameter files of a tool in dir (the parameter file written first when
// param_file holds bytes), the parameter file's override applied, then adjust.
template <typename Window>
void load_settings(ToolOf<Window>& tool, const QString& config_path, const QString& param_path,
                   const QByteArray& param_file) {
    if (!param_file.isEmpty()) {
        QFile file(param_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(param_file) == param_file.size());
    }
    tool.config = std::make_unique<settings::ConfigFile>(config_path);
    tool.params = std::make_unique<settings::ParamFile>(param_path);
    settings::take_start_values(*tool.config, *tool.params);
}

// The background color a widget paints.
QColor background(const QWidget* w);
