// Arbitrary bytes as the settings file. Whatever the loader accepts must save without a
// failure, and what it saved must load back to the same values in the same forms; a second
// save must give the same bytes.

#include <cstdint>

#include "fuzz_support.h"
#include "settings/config_file.h"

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
    settings::ConfigFile first(input);
    const settings::ordered_json loaded = first.to_json();

    first.filepath = saved;
    first.save();  // a SettingsError here escapes and is reported as a crash
    const QByteArray saved_bytes = fuzz_support::read_bytes(saved);

    settings::ConfigFile second(saved);
    const settings::ordered_json reloaded = second.to_json();
    // dump() tells the forms apart (5 against 5.0), which == does not.
    if (reloaded != loaded || reloaded.dump() != loaded.dump())
        fuzz_support::fail("settings changed on a save and load",
                           loaded.dump() + "\n--\n" + reloaded.dump());

    second.filepath = resaved;
    second.save();
    if (fuzz_support::read_bytes(resaved) != saved_bytes)
        fuzz_support::fail("a second save wrote other bytes", saved_bytes.toStdString());
    return 0;
}
