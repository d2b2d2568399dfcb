#pragma once
// The duel screen ("LUMARE DUEL MODE") on Qt: one widget per control of the duel screen model,
// built once by walking the model, so that the rules never need a line of UI code. Clicks go to the
// Tform2 handler named for the control; the 50 ms timer runs the duel's refresh and copies the
// model back into the widgets. The close box runs FormClose.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumare {

class Tform2;

class duel_window : public QWidget {
  public:
    explicit duel_window(Tform2& form, QWidget* parent = nullptr);
    ~duel_window() override;

    // Copies the model into the widgets: places, visibility, texts, pictures, colours, the window's
    // caption, size and visibility. What the player is typing into a field is kept unless the
    // rules changed that field.
    void sync_from_model();

    // The widget drawn for a control of the model, or null (for tests and tools).
    QWidget* widget_for(std::string_view name) const;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    struct entry;
    void build();
    // Runs a handler that may start an action of the duel: ignored while another operation is
    // suspended in a wait, so that only the click that ends the wait and the close box get through.
    void act(const std::function<void()>& handler);
    void after_event();

    Tform2& form_;
    std::vector<std::unique_ptr<entry>> entries_;
    QTimer timer_;
    bool centred_ = false;
};

}  // namespace lumare
