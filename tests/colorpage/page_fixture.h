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

namespace ledsim {
class PtyHost;
}

using PageTool = ToolOf<test_support::PageWindow>;

// Builds the tool with its settings file in dir; adjust runs on the loaded settings first.
std::unique_ptr<PageTool> make_page_tool(
    const QTemporaryDir& dir, const std::function<void(settings::ConfigFile&)>& adjust = {},
    const QByteArray& param_file = {});

// The tool as make_page_tool() builds it, shown and connected to host through "Verbinden",
// where most tests of a connected page begin. The host is the caller's and must outlive the
// tool, which talks to it until it is gone.
std::unique_ptr<PageTool> connected_page_tool(
    const QTemporaryDir& dir, const ledsim::PtyHost& host,
    const std::function<void(settings::ConfigFile&)>& adjust = {},
    const QByteArray& param_file = {});
// A host made for the call would be gone before the tool.
template <typename... Rest>
void connected_page_tool(const QTemporaryDir&, ledsim::PtyHost&&, Rest&&...) = delete;
