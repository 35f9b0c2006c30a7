#pragma once
// The color check page in a window of its own (PageWindow stands in for the main window), over
// settings files in a temporary directory.

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/disconnect_watch.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "support/page_window.h"
#include "support/tool.h"

using Tool = ToolOf<test_support::PageWindow>;

// Builds the tool with its settings file in dir; adjust runs on the loaded settings first.
std::unique_ptr<Tool> make_tool(const QTemporaryDir& dir,
                                const std::function<void(settings::ConfigFile&)>& adjust = {},
                                const QByteArray& param_file = {});
