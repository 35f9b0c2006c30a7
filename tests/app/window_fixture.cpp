#include "window_fixture.h"

#include "support/test_support.h"

std::unique_ptr<Tool> make_tool(const QTemporaryDir& dir,
                                const std::function<void(settings::ConfigFile&)>& adjust,
                                const QByteArray& param_file) {
    auto tool = std::make_unique<Tool>();
    const QString param_path = dir.filePath("CorviluxTest_param.json");
    if (!param_file.isEmpty())
        test_support::write_file(param_path, param_file);
    tool->config = std::make_unique<settings::ConfigFile>(dir.filePath("CorviluxTest_config.json"));
    tool->params = std::make_unique<settings::ParamFile>(param_path);
    tool->params->apply_override(*tool->config);
    tool->config->startpage = 1;  // the page under test is the one shown
    if (adjust)
        adjust(*tool->config);
    tool->window = new app::LEDColorTest(*tool->config, *tool->params);
    tool->page = static_cast<colorpage::ColorCheckPage*>(
        tool->window->frames.at(app::PageKind::ColorCheckPage));
    return tool;
}
