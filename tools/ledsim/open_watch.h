#pragma once
// Seeing the program open the terminal, for a board that restarts when its port is opened.
// Only Linux tells (inotify); elsewhere nothing is seen. The one place of platform code here.

namespace ledsim {

// Whether this system can tell.
bool open_watch_supported();

// A descriptor that polls readable once path has been opened; -1 where that cannot be seen.
int watch_opens(const char* path);

// Reads what the descriptor has gathered: whether path was opened since the last call.
bool opened_since(int watch);

}  // namespace ledsim
