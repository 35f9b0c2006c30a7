#pragma once
// Failures shown to the user in an error box: a settings or parameter file that cannot be
// written (a desktop user never sees standard error, and an exit that silently stays open
// looks dead), and a connection that could not be made.

#include <exception>

#include "link/serial_link.h"
#include "settings/json_layout.h"

class QWidget;

namespace pages {

// An error box (title "Error") that names the file and the system's reason.
void show_save_failure(QWidget* parent, const std::exception& failure);

// The error box of a failed connect: its fixed text, with the system's reason (and what to do
// about it) as the informative text.
void show_connect_failure(QWidget* parent, const ledlink::ConnectFailure& failure);

// Runs a save. A file that cannot be written is shown in an error box; the failure then goes
// on to end the handler, whose guard writes it to standard error. The window stays open.
template <typename Fn>
void saving(QWidget* parent, Fn&& save) {
    try {
        save();
    } catch (const settings::SettingsError& e) {
        show_save_failure(parent, e);
        throw;
    }
}

}  // namespace pages
