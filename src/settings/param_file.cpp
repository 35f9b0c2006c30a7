/*
 * Holds five JSON values tied to a file path: construction resets them and loads what the file
 * has, save() writes them back through the same member table, and apply_override() copies the
 * usable ones into a ConfigFile. The values stay raw JSON, so their types are checked only when
 * they are applied.
 */
#include "settings/param_file.h"

#include <QDir>

#include "settings/config_file.h"
#include "settings/json_values.h"
#include "settings/member_table.h"

namespace settings {

namespace {

constexpr MemberTable<ParamFile, 5> kMembers{{{
    {"color", &ParamFile::color},
    {"cor_color", &ParamFile::cor_color},
    {"Lednum", &ParamFile::Lednum},
    {"LedCount", &ParamFile::LedCount},
    {"comport", &ParamFile::comport},
}}};

bool is_nonempty_text(const ordered_json& v) {
    return v.is_string() && !v.get_ref<const std::string&>().empty();
}
}  // namespace

ParamFile::ParamFile() : ParamFile(QDir(program_dir()).filePath(QLatin1String(PARAM_FILENAME))) {}

ParamFile::ParamFile(const QString& path) : filepath(path) {
    load();
}

void ParamFile::load() {
    // The start values of color, Lednum, LedCount and comport fail their tests in
    // apply_override(), so a member the file lacks overrides nothing. Lednum needs -1 because 0 is
    // a valid address.
    color = "";
    cor_color = "";
    Lednum = -1;
    LedCount = 0;
    comport = "";
    // Also true for valid JSON that is no object, such as []; the start values then stand.
    fileexists = kMembers.load(*this, filepath, "Param");
}

ordered_json ParamFile::to_json() const {
    return kMembers.to_json(*this);
}

void ParamFile::save() const {
    write_json_file(filepath, to_json());
}

void ParamFile::apply_override(ConfigFile& config) const {
    if (!fileexists)
        return;
    // Values of a type the override cannot use are left out, so a stray number or null never
    // replaces a setting.
    if (is_nonempty_text(color))
        config.old_color = color;
    if (const auto n = json_number(Lednum); n && *n >= 0)
        config.lastLed = Lednum;
    if (const auto n = json_number(LedCount); n && *n > 0)
        config.lastLedCount = LedCount;
    if (is_nonempty_text(comport))
        config.serportname = comport;
}

}  // namespace settings
