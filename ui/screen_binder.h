#pragma once
// One widget per control of a screen model, built once from the model's walk by each control's kind;
// copies the model into the widgets and hands what the player does to the window's handlers. Both
// windows are drawn this way, so that nothing in them decides by a control's name what it is.

#include <QEvent>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/control_table.h"
#include "screen/controls.h"

class QKeyEvent;
class QListWidget;

namespace lumare {

// What the player does, for the window to hand to its rules; a control goes by its row in its
// screen's table (the value of the screen's enum). Edit fields need no handler: what is typed is the
// field's text in the model at once.
struct screen_events {
    // A button, switch or picture was pressed, or a list was clicked or its highlight moved by the
    // keyboard (its `selected` is the row by then).
    std::function<void(std::size_t row, control& c)> pressed;
    // Enter on a list: what the button beside it does with the selected row (unset: nothing).
    std::function<void(std::size_t row, control& c)> activated;
    // A click on a control (or the window) whose model says that it ends a wait for a click.
    std::function<void()> ends_wait;
    // A click on a control that takes no clicks of its own and ends no wait (unset: nothing).
    std::function<void()> pressed_elsewhere;
    // A number field was typed into or stepped (the model has its new text), or it was left.
    std::function<void(control& c)> number_changed;
    std::function<void(control& c)> number_left;
    // The value a number field's text stands for, the start of a step.
    std::function<int32_t(const control& c)> number_value;
    // Whether a number field also takes a text that is not a number (a line pasted from the chat,
    // which the rules read when the field reports the change). Unset: digits and signs only.
    std::function<bool(std::string_view text)> number_takes;
};

// A model's for_each_control.
using control_visit = std::function<void(std::string_view name, std::string_view parent, control& c)>;
using control_walk = std::function<void(const control_visit&)>;

// A control of a screen's table as the binder builds its widget: its row, its name, its parent's row
// (0: the window) and its model.
struct bound_control {
    std::size_t row;
    std::string_view name;
    std::size_t parent;
    control* model;
};

// Every control of a screen's table but the window, in the table's order.
template <class Screen, class Id, std::size_t N>
std::vector<bound_control> bound_controls(const std::array<control_row<Screen, Id>, N>& rows, Screen& s) {
    std::vector<bound_control> out;
    out.reserve(N - 1);
    for (std::size_t i = 1; i < N; ++i) {
        out.push_back(bound_control{i, rows[i].name, index_of(rows[i].parent), &rows[i].member(s)});
    }
    return out;
}

class screen_binder {
  public:
    // `raise_shown_boxes`: a box that is shown comes above the boxes beside it (the main window's
    // screens); otherwise later controls always lie above earlier ones.
    screen_binder(QWidget& window, const control& window_model, const std::vector<bound_control>& controls,
                  screen_events events, bool raise_shown_boxes);
    ~screen_binder();
    screen_binder(const screen_binder&) = delete;
    screen_binder& operator=(const screen_binder&) = delete;

    // Copies every control's model into its widget: place, font, visibility, text, items, picture,
    // colour. What the player is typing into a field is kept unless the rules changed that field.
    void sync();
    // The window's caption and outer size, and whether it is shown when `shown` is given.
    void sync_window(std::optional<bool> shown);
    // For the window's event(): keeps its size fixed and places it when shown (centred at first).
    void window_event(QEvent* e);
    // Where the window goes each time it is shown (see show_place in ui/fixed_window.h).
    void set_show_place(std::function<std::optional<QPoint>()> place) { show_place_ = std::move(place); }

    // The widget drawn for a control (by its row, or by its name for tests and tools), or null.
    QWidget* widget_for(std::size_t row) const;
    QWidget* widget_for(std::string_view name) const;
    // How many widget properties sync() and sync_window() have written so far (for tests: a sync
    // after which nothing changed writes none).
    long writes() const { return writes_; }

    struct entry;

  private:
    void connect_list_keys(QListWidget* list, entry* raw);

    QWidget& window_;
    const control& window_model_;
    screen_events events_;
    bool raise_shown_boxes_;
    bool centred_ = false;
    std::function<std::optional<QPoint>()> show_place_;
    std::string shown_caption_;
    rect fitted_geometry_;  // the outer size last fitted
    bool fitted_ = false;
    long writes_ = 0;
    bool synced_ = false;  // every widget has been given its model once
    std::vector<std::unique_ptr<entry>> entries_;
    // Beside each entry, what sync() looks at first, side by side so that a control out of sight
    // costs no look at its entry: a widget hidden and staying hidden, or inside a box that is, is
    // not drawn, and is brought up to date only in the sync that brings it into sight (a box comes
    // before what lies in it), before anything is drawn.
    struct sight {
        const control* model;
        int parent;  // index of the box it lies in; -1: the window
        bool shown_visible = false;
        bool out_of_sight = false;  // so left by the last sync
    };
    std::vector<sight> sights_;
};

// Enter or keypad Enter while a button of `window` has the keyboard's focus presses it, as Space does;
// true when it did.
bool press_focused_button(QWidget& window, const QKeyEvent& e);

// A window drawn from a screen model by a screen_binder, kept at the model's outer size and centred
// when first shown. The windows bind their model in their constructors.
class screen_window : public QWidget {
  public:
    // The widget drawn for a control of the model, or null (for tests and tools).
    QWidget* widget_for(std::string_view name) const { return binder_->widget_for(name); }
    QWidget* widget_for(std::size_t row) const { return binder_->widget_for(row); }
    // Opens the settings dialog over this window (the "設定" button); unset: the button does nothing.
    std::function<void()> open_settings;
    // Where the window goes each time it is shown; nullopt there: where it was (centred at first).
    void set_show_place(std::function<std::optional<QPoint>()> place) {
        binder_->set_show_place(std::move(place));
    }
    // How many widget properties the binder has written (for tests).
    long widget_writes() const { return binder_->writes(); }

  protected:
    screen_window(QWidget* parent, Qt::WindowFlags flags);
    bool event(QEvent* e) override;

    std::unique_ptr<screen_binder> binder_;
};

}  // namespace lumare
