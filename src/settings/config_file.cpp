#include "settings/config_file.h"

#include <QCoreApplication>
#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <array>

#include "common/defaults.h"
#include "settings/json_values.h"
#include "settings/member_table.h"

namespace settings {

namespace {

constexpr MemberTable<ConfigFile, 15> kMembers{{{
    {"serportnumber", &ConfigFile::serportnumber},
    {"serportname", &ConfigFile::serportname},
    {"maxLEDcount", &ConfigFile::maxLEDcount},
    {"lastLedCount", &ConfigFile::lastLedCount},
    {"lastLed", &ConfigFile::lastLed},
    {"pos_x", &ConfigFile::pos_x},
    {"pos_y", &ConfigFile::pos_y},
    {"colorview", &ConfigFile::colorview},
    {"startpage", &ConfigFile::startpage},
    {"led_correction_r", &ConfigFile::led_correction_r},
    {"led_correction_g", &ConfigFile::led_correction_g},
    {"led_correction_b", &ConfigFile::led_correction_b},
    {"use_led_correction", &ConfigFile::use_led_correction},
    {"old_color", &ConfigFile::old_color},
    {"palette", &ConfigFile::palette},
}}};

// Whether a save could replace or create the file at path. The save writes a temporary file
// in the same folder and renames it, and refuses an existing file that is not writable. The
// folder is tried with a real file: permission bits do not tell everything (access control
// lists, read-only mounts, protected folders on Windows).
bool can_save_at(const QString& path) {
    const QFileInfo file(path);
    if (file.exists() && !file.isWritable())
        return false;
    QTemporaryFile probe(QDir(file.absolutePath()).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

}  // namespace

ConfigLocation config_location(const QString& program_dir, const QString& user_dir) {
    const QString beside = QDir(program_dir).filePath(QLatin1String(CONFIG_FILENAME));
    if (user_dir.isEmpty() || can_save_at(beside))
        return {beside, beside};
    const QString user = QDir(user_dir).filePath(QLatin1String(CONFIG_FILENAME));
    const bool seed = !QFileInfo::exists(user) && QFileInfo::exists(beside);
    return {seed ? beside : user, user};
}

QString program_dir() {
    return QCoreApplication::applicationDirPath();
}

QString user_config_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

const QStringList& default_palette() {
    static const QStringList palette{
        QStringLiteral("Kerze \n 1500K"),        QStringLiteral("Natriumlampe \n 2000K"),
        QStringLiteral("Gluehlampe \n 2600K"),   QStringLiteral("Hallogenlampe \n 3000K"),
        QStringLiteral("Fotolampe \n 3400K"),    QStringLiteral("Neonroehre \n 4000K"),
        QStringLiteral("Mondlicht \n 4120K"),    QStringLiteral("Xeonlampe \n 4500K"),
        QStringLiteral("Morgensonne \n 5000K"),  QStringLiteral("Nachmtgsonne \n 5500K"),
        QStringLiteral("Mittagssonne \n 5800K"), QStringLiteral("Bed. Himmel \n 7000K"),
        QStringLiteral("Nebel \n 8000K"),        QStringLiteral("Blauer Himmel \n 10000K"),
    };
    return palette;
}

ConfigFile::ConfigFile() : ConfigFile(config_location(program_dir(), user_config_dir())) {}

ConfigFile::ConfigFile(const QString& path) : ConfigFile(ConfigLocation{path, path}) {}

ConfigFile::ConfigFile(const ConfigLocation& location) : filepath(location.write_path) {
    set_defaults();
    load(location.read_path);
}

void ConfigFile::set_defaults() {
    serportnumber = common::DEFAULT_PORT_INDEX;
    serportname = common::NO_DEVICE;
    maxLEDcount = common::DEFAULT_STRIP_LEDS;
    lastLedCount = common::DEFAULT_LED_COUNT;
    lastLed = common::DEFAULT_LED_ADDRESS;
    pos_x = common::DEFAULT_POS_X;
    pos_y = common::DEFAULT_POS_Y;
    colorview = common::DEFAULT_COLOR_VIEW;
    startpage = common::DEFAULT_START_PAGE;
    led_correction_r = common::DEFAULT_CORRECTION[0];
    led_correction_g = common::DEFAULT_CORRECTION[1];
    led_correction_b = common::DEFAULT_CORRECTION[2];
    use_led_correction = false;
    const std::array<int, 3>& white = common::DEFAULT_COLOR;
    old_color = ordered_json::array({white[0], white[1], white[2]});
    palette = ordered_json::array();
    for (const QString& entry : default_palette())
        palette.push_back(entry.toStdString());
}

void ConfigFile::load(const QString& path) {
    kMembers.load(*this, path, "Config");
}

ordered_json ConfigFile::to_json() const {
    return kMembers.to_json(*this);
}

void ConfigFile::save() const {
    // The user's configuration folder may not exist yet; a folder that cannot be made shows
    // as the write's failure.
    QDir().mkpath(QFileInfo(filepath).absolutePath());
    // What the user wrote is never lost, also where the program could not read it.
    keep_unreadable(filepath);
    write_json_file(filepath, to_json());
}

}  // namespace settings
