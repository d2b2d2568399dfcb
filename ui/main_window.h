#pragma once
// The main window ("LUMARE・3rd ver1.0") on Qt: the main screen model drawn by a screen_binder.
// Clicks go to the TForm1 handler named for the control; after each handler the host repaints,
// which copies the model back into the widgets.

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "ui/screen_binder.h"

namespace lumare {

class TForm1;

class main_window : public screen_window {
  public:
    explicit main_window(TForm1& form, QWidget* parent = nullptr);
    ~main_window() override;

    // Copies the model into the widgets and the window (so this is also what shows and hides it).
    void sync_from_model();
    // A file dropped on the window while the menu is shown (a chat log to replay); unset: no drops.
    std::function<void(const std::filesystem::path&)> on_file_dropped;
    // Whether a press on the control of that name reaches a handler.
    bool handles(std::string_view control) const { return handled_.count(control) > 0; }

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Enter presses the focused button (Space does so already).
    void keyPressEvent(QKeyEvent* e) override;

  private:
    std::set<std::string, std::less<>> handled_;  // the controls whose press has a handler
    void forward(void (TForm1::*handler)());

    TForm1& form_;
    bool in_handler_ = false;
};

}  // namespace lumare
