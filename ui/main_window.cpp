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
    using enum menu_control;
    // The buttons' and the lists' handlers by their rows; Button21 runs Button12Click. Enter on a
    // list does what its button does with the row: into the deck, back into the collection, equip,
    // take off.
    auto on = [this](menu_control c, handler pressed, handler activated = nullptr) {
        handlers_[index_of(c)] = pressed;
        list_buttons_[index_of(c)] = activated;
    };
    on(Button1, &TForm1::Button1Click);
    on(Button2, &TForm1::Button2Click);
    on(Button6, &TForm1::Button6Click);
    on(Button13, &TForm1::Button13Click);
    on(Button4, &TForm1::Button4Click);
    on(Button3, &TForm1::Button3Click);
    on(Button14, &TForm1::Button14Click);
    on(Button8, &TForm1::Button8Click);
    on(Button7, &TForm1::Button7Click);
    on(Button9, &TForm1::Button9Click);
    on(Button17, &TForm1::Button17Click);
    on(Button19, &TForm1::Button19Click);
    on(Button18, &TForm1::Button18Click);
    on(Button21, &TForm1::Button12Click);
    on(card_list, &TForm1::card_listMouseDown, &TForm1::Button8Click);
    on(dekki_list, &TForm1::dekki_listMouseDown, &TForm1::Button7Click);
    on(icon_list, &TForm1::icon_listMouseDown, &TForm1::Button19Click);
    on(icon_list2, &TForm1::icon_list2MouseDown, &TForm1::Button18Click);
    on(duel_copy_b, &TForm1::duel_copy_bClick);
    on(help_page_b, &TForm1::help_page_bClick);
    screen_events events;
    events.pressed = [this](std::size_t row, control&) {
        if (row == index_of(menu_control::settings_b)) {
            // The settings are the window's own: no rule runs, nothing of the menu changes.
            if (open_settings && !in_handler_) {
                open_settings();
            }
            return;
        }
        if (handler h = handlers_[row]; h != nullptr) {
            forward(h);
        }
    };
    events.activated = [this](std::size_t row, control&) {
        if (handler h = list_buttons_[row]; h != nullptr) {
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
