#pragma once
// The members of one kind of JSON file, in file order, each with the field that holds it: the
// one table by which the file is both read and written.

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/diag.h"
#include "settings/json_layout.h"
#include "settings/json_values.h"

namespace settings {

template <typename File>
struct Member {
    const char* name;
    ordered_json File::*field;
};

template <typename File, std::size_t N>
class MemberTable {
  public:
    constexpr explicit MemberTable(const std::array<Member<File>, N>& members)
        : members_(members) {}

    // The member names in file order.
    constexpr std::array<const char*, N> names() const {
        std::array<const char*, N> names{};
        for (std::size_t i = 0; i < N; ++i)
            names[i] = members_[i].name;
        return names;
    }

    // Reads the JSON document at path into file's fields: each member the document holds
    // replaces its field, the others keep theirs. A document that is valid JSON but no object
    // changes nothing; where worth_reporting() says so, "Error in <kind> File" and the document
    // go to the log. False when no document could be read (see read_json_document()).
    bool load(File& file, const QString& path, const char* kind) const {
        const std::optional<ordered_json> doc = read_json_document(path);
        if (!doc)
            return false;
        if (doc->is_object()) {
            for (const Member<File>& m : members_) {
                const auto it = doc->find(m.name);
                if (it != doc->end())
                    file.*(m.field) = *it;
            }
        } else if (worth_reporting(*doc, names())) {
            const std::string heading = std::string("Error in ") + kind + " File";
            common::diag_line(std::string_view(heading));
            common::diag_line(json_display(*doc));
        }
        return true;
    }

    // The fields as one JSON object, in file order.
    ordered_json to_json(const File& file) const {
        ordered_json object = ordered_json::object();
        for (const Member<File>& m : members_)
            object[m.name] = file.*(m.field);
        return object;
    }

  private:
    std::array<Member<File>, N> members_;
};

}  // namespace settings
