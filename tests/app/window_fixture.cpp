/*
 * Loads settings, lets the caller change them, then builds the main window from them, so every
 * adjustment is in place before any page exists.
 */
#include "window_fixture.h"

std::unique_ptr<WindowTool> make_window_tool(
    const QTemporaryDir& dir, const std::function<void(settings::ConfigFile&)>& adjust,
    const QByteArray& param_file, const app::PortLister& lister) {
    auto tool = std::make_unique<WindowTool>();
    load_settings(*tool, dir.filePath("CorviluxTest_config.json"),
                  dir.filePath("CorviluxTest_param.json"), param_file);
    tool->config->startpage = 1;  // the page under test is the one shown
    // The default is an empty std::function, and calling one would throw.
    if (adjust)
        adjust(*tool->config);
    tool->window = new app::LEDColorTest(*tool->config, *tool->params, lister);
    // The cast is unchecked, so page() must return this type.
    tool->page =
        static_cast<colorpage::ColorCheckPage*>(tool->window->page(app::PageKind::ColorCheckPage));
    return tool;
}
