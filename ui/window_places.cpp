#include "ui/window_places.h"

#include <QFile>
#include <QRect>
#include <QScreen>
#include <utility>

#include "data/text_file.h"
#include "ui/fixed_window.h"

namespace lumare {

window_places::window_places(settings& options, const QString& lock_path)
    : options_(options), lock_(std::make_unique<QLockFile>(lock_path)) {
    // QLockFile reads a lock it finds with a blocking open: something there that is no file (a FIFO)
    // would hang the start. Then this copy takes no lock and places its windows as the first would.
    if (auto why = regular_file_problem(QFile::encodeName(lock_path).toStdString(), 4096)) {
        problem_ =
            *why +
            "\nこのファイルは、もう一つの LUMARE のウィンドウが開いているかどうかの目印です。取り除くまでは、"
            "ウィンドウはいつもの位置に開きます。\nThis file tells whether another LUMARE's windows are "
            "open; until it is removed, the windows open in their usual places.";
        return;
    }
    // Never stale by age: a lock is stale only when the copy that took it no longer runs.
    lock_->setStaleLockTime(0);
    first_copy_ = lock_->tryLock(0);
}

std::optional<QPoint> window_places::menu_place(const QWidget& menu) {
    if (menu_placed_) {
        return std::nullopt;
    }
    menu_placed_ = true;
    const QPoint offset = first_copy_ ? QPoint() : second_copy_offset();
    if (options_.menu_position) {
        return on_screen(menu,
                         QPoint(options_.menu_position->first, options_.menu_position->second) + offset);
    }
    if (!first_copy_ && menu.screen() != nullptr) {
        return on_screen(menu, centred_corner(menu) + offset);
    }
    return std::nullopt;  // the first start: centred
}

std::optional<QPoint> window_places::duel_place(const QWidget& duel, const QWidget& menu) {
    QPoint corner;
    if (options_.duel_position) {
        corner = QPoint(options_.duel_position->first, options_.duel_position->second) +
                 (first_copy_ ? QPoint() : second_copy_offset());
    } else {
        // In the menu's place: the duel takes over from the menu, centre on centre (both have the
        // same frame).
        QRect inside(QPoint(), duel.size());
        inside.moveCenter(menu.geometry().center());
        corner = inside.topLeft();
    }
    duel_placed_at_ = on_screen(duel, corner);
    return duel_placed_at_;
}

bool window_places::remember(const QWidget& menu, const QWidget* duel) {
    if (!first_copy_) {
        return false;
    }
    // The insides' corners, as they are restored: a frame's corner restored as the inside's would
    // creep up and left by the frame at every start.
    const QPoint menu_at = menu.geometry().topLeft();
    options_.menu_position = std::pair{menu_at.x(), menu_at.y()};
    if (duel != nullptr && duel_placed_at_ && duel->geometry().topLeft() != *duel_placed_at_) {
        const QPoint duel_at = duel->geometry().topLeft();
        options_.duel_position = std::pair{duel_at.x(), duel_at.y()};
    }
    return true;
}

}  // namespace lumare
