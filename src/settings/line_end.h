#pragma once
// The line end of the files the tool writes: the platform's own, so that the files read well
// in the platform's plain text editor.

#include <QtGlobal>

namespace settings {

#ifdef Q_OS_WIN
inline constexpr char LINE_END[] = "\r\n";
#else
inline constexpr char LINE_END[] = "\n";
#endif

}  // namespace settings
