#pragma once
// A real main window over settings files in a temporary directory, and helpers to reach the
// color check page's controls the way a user does: by their visible texts.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/disconnect_watch.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "settings/config_file.h"
#include "settings/param_file.h"

struct Tool {
    std::unique_ptr<settings::ConfigFile> config;
    std::unique_ptr<settings::ParamFile> params;
    QPointer<app::LEDColorTest> window;
    colorpage::ColorCheckPage* page = nullptr;

    ~Tool();
    QPushButton* button(const QString& text) const;
    // Shows the window and waits until it is active, so that keys reach the focus widget.
    void show_active();
    // Sends a key as the user types it: to the widget with the focus, else to the window.
    void type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void type_text(const QString& text);
};

// Builds the tool with its settings file in dir, showing the color check page; adjust runs on
// the loaded settings first.
std::unique_ptr<Tool> make_tool(const QTemporaryDir& dir,
                                const std::function<void(settings::ConfigFile&)>& adjust = {},
                                const QByteArray& param_file = {});

// The background color a widget paints.
QColor background(const QWidget* w);
