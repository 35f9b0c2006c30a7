#include "settings/param_file.h"

#include <QDir>
#include <array>

#include "common/diag.h"
#include "settings/config_file.h"
#include "settings/json_values.h"

namespace settings {

namespace {
using Field = ordered_json ParamFile::*;
struct Member {
    const char* name;
    Field field;
};
constexpr std::array<Member, 5> kMembers{{
    {"color", &ParamFile::color},
    {"cor_color", &ParamFile::cor_color},
    {"Lednum", &ParamFile::Lednum},
    {"LedCount", &ParamFile::LedCount},
    {"comport", &ParamFile::comport},
}};
constexpr std::array<const char*, 5> kNames{"color", "cor_color", "Lednum", "LedCount", "comport"};

bool is_nonempty_text(const ordered_json& v) {
    return v.is_string() && !v.get_ref<const std::string&>().empty();
}
}  // namespace

ParamFile::ParamFile() : ParamFile(QDir(program_dir()).filePath(QLatin1String(PARAM_FILENAME))) {}

ParamFile::ParamFile(const QString& path)
    : filename(QLatin1String(PARAM_FILENAME)), filepath(path) {
    load();
}

void ParamFile::load() {
    const std::optional<ordered_json> doc = read_json_document(filepath);
    fileexists = doc.has_value();
    color = "";
    cor_color = "";
    Lednum = -1;
    LedCount = 0;
    comport = "";
    if (!doc)
        return;
    if (doc->is_object()) {
        for (const Member& m : kMembers) {
            const auto it = doc->find(m.name);
            if (it != doc->end())
                this->*(m.field) = *it;
        }
        return;
    }
    if (worth_reporting(*doc, kNames)) {
        common::diag_line(std::string_view("Error in Param File"));
        common::diag_line(json_display(*doc));
    }
}

ordered_json ParamFile::to_json() const {
    ordered_json object = ordered_json::object();
    for (const Member& m : kMembers)
        object[m.name] = this->*(m.field);
    return object;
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
