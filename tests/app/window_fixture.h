#pragma once
// The real main window with its three pages over settings files in a temporary directory,
// showing the color check page, for tests of what reaches across pages.

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/disconnect_watch.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "support/tool.h"

using WindowTool = ToolOf<app::LEDColorTest>;

// Builds the tool with its settings file in dir, showing the color check page; adjust runs on
// the loaded settings first (and may choose another start page). The configuration page lists
// the ports lister finds.
std::unique_ptr<WindowTool> make_window_tool(
    const QTemporaryDir& dir, const std::function<void(settings::ConfigFile&)>& adjust = {},
    const QByteArray& param_file = {}, const app::PortLister& lister = app::system_ports);
