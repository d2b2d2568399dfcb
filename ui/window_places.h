#pragma once
// Where the two windows open: the menu where it was last, the duel window where the player last
// moved it or else over the menu's place, and both a little apart when a second copy of the game
// runs on the same desktop, so that its windows never lie exactly on top of the first copy's.
// The places are kept in the settings file (plain keys, see ui/settings.h).

#include <QLockFile>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "ui/settings.h"

namespace lumare {

class window_places {
  public:
    // `lock_path`: a lock file beside the settings file (never "<settings file>.lock", which
    // QSettings itself takes while writing). Whoever holds it is the first copy; a copy
    // that finds it held (by a living process) is a second one.
    window_places(settings& options, const QString& lock_path);

    bool first_copy() const { return first_copy_; }
    // Set when something that is no file stands at the lock's name: the message to show.
    const std::optional<std::string>& problem() const { return problem_; }
    // How far a second copy's windows lie from the first copy's.
    static QPoint second_copy_offset() { return QPoint(40, 40); }

    // For set_show_place: the menu's place at its first show (nullopt afterwards, or centred).
    std::optional<QPoint> menu_place(const QWidget& menu);
    // For set_show_place: the duel window's place at each show.
    std::optional<QPoint> duel_place(const QWidget& duel, const QWidget& menu);
    // Puts the windows' places into the settings, to be saved (by the first copy only: false for a
    // second one, which leaves them alone). The duel window's only when the player moved it.
    bool remember(const QWidget& menu, const QWidget* duel);

  private:
    settings& options_;
    std::unique_ptr<QLockFile> lock_;
    bool first_copy_ = true;
    std::optional<std::string> problem_;
    bool menu_placed_ = false;
    std::optional<QPoint> duel_placed_at_;
};

}  // namespace lumare
