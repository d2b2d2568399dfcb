#pragma once
// The main window ("LUMARE・3rd ver1.0") on Qt: the main screen model drawn by a screen_binder.
// Clicks go to the TForm1 handler kept by the control's row of menu_controls; after each handler the
// host repaints, which copies the model back into the widgets.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>

#include "menu/menu_handlers.h"
#include "menu/tform1.h"
#include "ui/screen_binder.h"

namespace lumare {

class main_window : public screen_window {
  public:
    explicit main_window(TForm1& form, QWidget* parent = nullptr);
    ~main_window() override;

    // Copies the model into the widgets and the window (so this is also what shows and hides it).
    void sync_from_model();
    // A file dropped on the window while the menu is shown (a chat log to replay); unset: no drops.
    std::function<void(const std::filesystem::path&)> on_file_dropped;
    // Whether a press on the control of that row of menu_controls reaches a handler.
    bool handles(std::size_t row) const {
        return row == index_of(menu_control::settings_b) ||
               (row < menu_control_count && menu_handlers.pressed[row] != nullptr);
    }

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Enter presses the focused button (Space does so already).
    void keyPressEvent(QKeyEvent* e) override;

  private:
    using handler = void (TForm1::*)();
    void forward(handler h);

    TForm1& form_;
    bool in_handler_ = false;
};

}  // namespace lumare
