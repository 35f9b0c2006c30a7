#include <QApplication>
#include <QLocale>

#include "app/led_color_test.h"
#include "common/text.h"
#include "settings/config_file.h"
#include "settings/param_file.h"

int main(int argc, char** argv) {
    // The application comes first: the settings are found through the executable's directory.
    QApplication application(argc, argv);

    common::set_translation_table(common::table_for_locale(QLocale::system().name()));

    settings::ConfigFile config;
    settings::ParamFile params;
    params.apply_override(config);

    auto* window = new app::LEDColorTest(config, params);  // deletes itself when closed
    window->show();
    return application.exec();
}
