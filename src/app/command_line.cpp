/*
 * Builds the help and version texts as strings and returns the one asked for, leaving the printing
 * and the exit to the caller.
 */
#include "app/command_line.h"

#include <string_view>

#include "app/app_info.h"

namespace app {

namespace {

std::string version_text() {
    // The leading std::string makes each + join text; two plain literals cannot be added.
    return std::string(APPLICATION_NAME) + " " + APPLICATION_VERSION + "\n";
}

std::string help_text() {
    return "Usage: " + std::string(APPLICATION_NAME) +
           " [--help | --version]\n"
           "\n"
           "LED color tester for CorviluxLib: the color chosen in the window is sent at once\n"
           "over a serial port to WS2812 LEDs driven by an Arduino with the CorviluxLib LED\n"
           "firmware.\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the name and version and exit\n"
           "\n"
           "Other arguments are ignored. The settings file CorviluxTest_config.json lies\n"
           "beside the program; where that folder cannot be written, in the user's\n"
           "configuration folder (on Linux ~/.config/" +
           ORGANIZATION_NAME + "/" + APPLICATION_NAME + ").\n";
}

}  // namespace

std::optional<std::string> early_answer(int argc, const char* const* argv) {
    // Starts past argv[0], the program's own name, so an argc of 0 or 1 gives nullopt.
    for (int i = 1; i < argc; ++i) {
        // The view makes == compare characters, not pointer addresses.
        const std::string_view arg(argv[i]);
        // Only the exact, whole argument matches: "--help=x" is passed over, and "x --version
        // --help" returns the version.
        if (arg == "--help")
            return help_text();
        if (arg == "--version")
            return version_text();
    }
    return std::nullopt;
}

}  // namespace app
