// Arbitrary bytes as the parameter file. Whatever the loader accepts must save without a
// failure and load back as read, with the same values in the same forms; a second save must
// give the same bytes. A file that was not read stays unread after nothing is written.

#include <cstdint>

#include "fuzz_support.h"
#include "settings/param_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::silence_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz_support::ScratchDir dir;
    static const QString input = dir.file("input.json");
    static const QString saved = dir.file("saved.json");
    static const QString resaved = dir.file("resaved.json");

    fuzz_support::write_bytes(input, data, size);
    settings::ParamFile first(input);
    if (!first.fileexists) {
        // Not read: the fields must hold their defaults, as for a missing file.
        const settings::ParamFile missing(dir.file("never-there.json"));
        if (first.to_json().dump() != missing.to_json().dump())
            fuzz_support::fail("an unread parameter file left values behind",
                               first.to_json().dump());
        return 0;
    }
    const settings::ordered_json loaded = first.to_json();

    first.filepath = saved;
    first.save();  // a SettingsError here escapes and is reported as a crash
    const QByteArray saved_bytes = fuzz_support::read_bytes(saved);

    settings::ParamFile second(saved);
    if (!second.fileexists)
        fuzz_support::fail("a saved parameter file does not load", saved_bytes.toStdString());
    const settings::ordered_json reloaded = second.to_json();
    if (reloaded != loaded || reloaded.dump() != loaded.dump())
        fuzz_support::fail("parameters changed on a save and load",
                           loaded.dump() + "\n--\n" + reloaded.dump());

    second.filepath = resaved;
    second.save();
    if (fuzz_support::read_bytes(resaved) != saved_bytes)
        fuzz_support::fail("a second save wrote other bytes", saved_bytes.toStdString());
    return 0;
}
