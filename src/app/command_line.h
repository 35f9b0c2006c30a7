#pragma once
// The program's two options, answered before the GUI starts, so that they need no display.

#include <optional>
#include <string>

namespace app {

// For --help or --version (the first of them given), the text to print before the program
// ends with exit code 0; nothing when the window is to open. Other arguments are ignored.
std::optional<std::string> early_answer(int argc, const char* const* argv);

}  // namespace app
