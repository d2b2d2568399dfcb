#include "ui/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "menu/menu_controls.h"
#include "menu/menu_handlers.h"
#include "menu/tform1.h"
#include "ui/fixed_window.h"

namespace lumare {

main_window::main_window(TForm1& form, QWidget* parent)
    // A program window (in the task bar), not a dialog; its size stays fixed (fit_outer_size), so it
    // offers no maximize button.
    : screen_window(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form) {
    apply_form_look(*this, 9, false);
    setAcceptDrops(true);  // a chat log to replay (on_file_dropped)
    screen_events events;
    events.pressed = [this](std::size_t row, control&) {
        if (row == index_of(menu_control::settings_b)) {
            // The settings are the window's own: no rule runs, nothing of the menu changes.
            if (open_settings && !in_handler_) {
                open_settings();
            }
            return;
        }
        if (handler h = menu_handlers.pressed[row]; h != nullptr) {
            forward(h);
        }
    };
    events.activated = [this](std::size_t row, control&) {
        if (handler h = menu_handlers.activated[row]; h != nullptr) {
            forward(h);
        }
    };
    main_screen& s = form_.screen;
    binder_ = std::make_unique<screen_binder>(*this, s.window, bound_controls(menu_controls, s),
                                              std::move(events), true);
    binder_->sync();
    binder_->sync_window(std::nullopt);
}

main_window::~main_window() {
    // The widgets go first, while the binder their handlers point into is still there.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void main_window::forward(handler h) {
    // A handler that waits (a message box, the duel's first prompts) must not be entered twice.
    if (in_handler_) {
        return;
    }
    in_handler_ = true;
    (form_.*h)();
    in_handler_ = false;
    form_.platform.repaint();
}

void main_window::sync_from_model() {
    binder_->sync();
    binder_->sync_window(form_.screen.window.visible);
}

void main_window::keyPressEvent(QKeyEvent* e) {
    if (!press_focused_button(*this, *e)) {
        screen_window::keyPressEvent(e);
    }
}

void main_window::closeEvent(QCloseEvent* e) {
    // Nothing is saved on closing; closing the main window ends the program, so while a duel's result
    // is not saved the player says so first.
    if (!form_.close_confirmed()) {
        e->ignore();
        return;
    }
    e->accept();
}

namespace {

// The one local file a drag carries, or an empty path.
std::filesystem::path dropped_file(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return {};
    }
    return std::filesystem::path(QFile::encodeName(data->urls().front().toLocalFile()).toStdString());
}

}  // namespace

void main_window::dragEnterEvent(QDragEnterEvent* e) {
    if (on_file_dropped && !in_handler_ && !dropped_file(e->mimeData()).empty()) {
        e->acceptProposedAction();
    }
}

void main_window::dropEvent(QDropEvent* e) {
    const std::filesystem::path file = dropped_file(e->mimeData());
    if (!on_file_dropped || in_handler_ || file.empty()) {
        return;
    }
    e->acceptProposedAction();
    // After the drop has finished: the replay runs its own waits in the event loop.
    QTimer::singleShot(0, this, [this, file] {
        if (on_file_dropped) {
            on_file_dropped(file);
        }
    });
}

}  // namespace lumare
