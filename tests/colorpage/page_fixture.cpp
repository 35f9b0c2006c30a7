/*
 * Builds a page tool in a fixed order: settings are loaded, the caller's changes applied, and only
 * then the window constructed from them. The connected variant builds on the plain one, then shows
 * the window and connects it.
 */
#include "page_fixture.h"

#include "support/page_steps.h"

std::unique_ptr<PageTool> make_page_tool(const QTemporaryDir& dir,
                                         const std::function<void(settings::ConfigFile&)>& adjust,
                                         const QByteArray& param_file) {
    auto tool = std::make_unique<PageTool>();
    load_settings(*tool, dir.filePath("CorviluxTest_config.json"),
                  dir.filePath("CorviluxTest_param.json"), param_file);
    if (adjust)
        adjust(*tool->config);
    tool->window = new test_support::PageWindow(*tool->config, *tool->params);
    tool->page = tool->window->page();
    return tool;
}

std::unique_ptr<PageTool> connected_page_tool(
    const QTemporaryDir& dir, const ledsim::PtyHost& host,
    const std::function<void(settings::ConfigFile&)>& adjust, const QByteArray& param_file) {
    auto tool = make_page_tool(dir, adjust, param_file);
    // The window is shown first, since connecting goes through its button.
    tool->show_active();
    connect_to(*tool, host);
    return tool;
}
