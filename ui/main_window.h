#pragma once
// The main window ("LUMARE・3rd ver1.0") on Qt: one widget per control of the main screen model,
// built once by walking the model. Clicks go to the TForm1 handler named for the control; after
// each handler the host repaints, which copies the model back into the widgets.

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumare {

class TForm1;
struct control;
struct list_control;

class main_window : public QWidget {
  public:
    explicit main_window(TForm1& form, QWidget* parent = nullptr);
    ~main_window() override;

    // Copies the model into the widgets: places, visibility, texts, lists, pictures, the window's
    // caption, size and visibility (so this is also what shows and hides the window). Text the player is
    // typing into an edit field is kept unless the rules have changed that field.
    void sync_from_model();

    // The widget drawn for a control of the model, or null (for tests and tools).
    QWidget* widget_for(std::string_view name) const;

    // The picture beside the START box, drawn by the program itself.
    static QPixmap menu_picture();

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    struct entry;
    void build();
    void sync_controls();
    void forward(void (TForm1::*handler)());

    TForm1& form_;
    std::vector<std::unique_ptr<entry>> entries_;
    bool in_handler_ = false;
    bool centred_ = false;
};

}  // namespace lumare
