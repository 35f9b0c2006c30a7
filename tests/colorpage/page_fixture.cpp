/*
 * Loads settings from dir, then builds the PageWindow from them and keeps its page.
 */
#include "page_fixture.h"

std::unique_ptr<Tool> make_tool(const QTemporaryDir& dir,
                                const std::function<void(settings::ConfigFile&)>& adjust,
                                const QByteArray& param_file) {
    auto tool = std::make_unique<Tool>();
    load_settings(*tool, dir.filePath("CorviluxTest_config.json"),
                  dir.filePath("CorviluxTest_param.json"), param_file);
    // adjust defaults to empty, and calling an empty std::function throws std::bad_function_call.
    if (adjust)
        adjust(*tool->config);
    tool->window = new test_support::PageWindow(*tool->config, *tool->params);
    tool->page = tool->window->page();
    return tool;
}
