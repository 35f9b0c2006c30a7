#pragma once
// A stable name for the simulated board, as the device manager gives a USB board one under
// /dev/serial/by-id: a symbolic link to whichever terminal the board has now. It goes when the
// board is unplugged and comes back, pointing at the new terminal (which may be another one),
// when the board is plugged in again. A program that keeps the name finds the board again.

#include <QString>
#include <memory>

#include "ledsim/pty_host.h"

namespace ledsim {

class StableName {
  public:
    // Makes nothing yet: the name appears with the first point_at().
    explicit StableName(QString path);
    // Removes the link, if this object made it and it is still there.
    ~StableName();
    StableName(const StableName&) = delete;
    StableName& operator=(const StableName&) = delete;

    // Makes the name a symbolic link to target. A link already there is replaced in one step
    // (a new link beside it is renamed over it), so that whoever opens the name meanwhile
    // finds either the old target or the new one, never nothing. Throws std::runtime_error,
    // naming the path, when the link cannot be made, or when something other than a symbolic
    // link already has the name (it is left alone).
    void point_at(const QString& target);
    // Removes the link, as the device manager does when the board is unplugged. Nothing to
    // remove is no failure; another failure throws std::runtime_error naming the path.
    void remove();

    QString path() const { return path_; }
    // Whether the name is there (the link itself, wherever it points).
    bool exists() const;
    // Where the link points; empty when there is no link.
    QString target() const;

  private:
    QString path_;
    bool made_ = false;
};

// A board that can be unplugged and plugged in again under a stable name. Each plug_in() is a
// new board on a new pseudo-terminal, the name pointing at it; unplug() hangs its terminal up
// and then removes the name, in that order, as when a USB board is pulled out.
class Pluggable {
  public:
    // Unplugged to begin with: the name does not exist until plug_in().
    explicit Pluggable(QString name);

    // A new board, its terminal behind the name. A board still plugged in is unplugged first.
    // Throws std::runtime_error when the terminal or the name cannot be had.
    void plug_in(EngineOptions engine = {}, HostOptions host = {});
    // The board's terminal hangs up and the name goes. The board stays readable through host()
    // until the next plug_in(). Nothing happens when no board is plugged in.
    void unplug();
    bool plugged_in() const;

    // The board plugged in last (null before the first plug_in()).
    PtyHost* host() const { return host_.get(); }
    const StableName& name() const { return name_; }

  private:
    StableName name_;
    std::unique_ptr<PtyHost> host_;
};

}  // namespace ledsim
