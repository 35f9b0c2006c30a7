#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <cstdio>

#include "app/app_info.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "common/text.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "settings/refused_values.h"

namespace {

// The sizes the build embeds (the same images as the installed icon).
QIcon application_icon() {
    QIcon icon;
    for (const char* size : {"48x48", "256x256"}) {
        icon.addFile(QStringLiteral(":/icons/%1/%2.png")
                         .arg(QLatin1String(size), QLatin1String(app::APPLICATION_ID)));
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<std::string> answer = app::early_answer(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }

    // The names come before the settings: the user's configuration folder is found by them.
    QApplication::setApplicationName(QLatin1String(app::APPLICATION_NAME));
    QApplication::setApplicationVersion(QLatin1String(app::APPLICATION_VERSION));
    QApplication::setOrganizationName(QLatin1String(app::ORGANIZATION_NAME));
    QApplication::setDesktopFileName(QLatin1String(app::APPLICATION_ID));

    // The application comes first: the settings are found through the executable's directory.
    QApplication application(argc, argv);
    QApplication::setWindowIcon(application_icon());

    common::set_translation_table(common::table_for_locale(QLocale::system().name()));

    settings::ConfigFile config;
    settings::ParamFile params;
    settings::take_start_values(config, params);

    auto* window = new app::LEDColorTest(config, params);  // deletes itself when closed
    window->show();
    return application.exec();
}
