#pragma once
// The duel screen ("LUMARE DUEL MODE") on Qt: the duel screen model drawn by a screen_binder, so
// that the rules never need a line of UI code. Presses go to the Tform2 handler kept by the
// control's row of duel_controls, and a click on what the model marks ends a wait; the 50 ms timer
// runs the duel's refresh and copies the model back into the widgets. The close box runs FormClose.

#include <QChar>
#include <QPointer>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QKeyEvent;

#include <array>
#include <cstddef>

#include "duel/duel_handlers.h"
#include "duel/duel_screen.h"
#include "ui/screen_binder.h"

namespace lumare {

class Tform2;

class duel_window : public screen_window {
  public:
    explicit duel_window(Tform2& form, QWidget* parent = nullptr);
    ~duel_window() override;

    // Copies the model into the widgets and the window: its caption, size and visibility.
    void sync_from_model();
    // The 50 ms refresh: the duel's Timer1Timer, then the widgets of what it (or a waiting
    // operation's prompt) changed.
    void refresh();
    // A text copied on the desktop, offered by the host's clipboard watch: the duel takes it only
    // when it is the text the duel waits for (Tform2::clipboard_watched). True when taken.
    bool offer_clipboard(const QString& text);
    // With the dialogs that decide nothing passing by themselves, the reward card goes (its OK) once
    // the player looks away from it: a click anywhere on the window, or another window taken up.
    void set_passes_reward(bool on) { passes_reward_ = on; }
    // Whether a press on the control of that row of duel_controls reaches a handler.
    bool handles(std::size_t row) const { return row < handlers_.size() && handlers_[row].run != nullptr; }
    // The key that chooses the technique button of a SELECT row (1..12): A..L.
    static QChar technique_key(int row) { return QChar(u'A' + row - 1); }

  protected:
    void closeEvent(QCloseEvent* e) override;
    // Sees the keys and the input method's composing for every widget of this window.
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    // Runs a handler that may start an action of the duel: ignored while another operation is
    // suspended in a wait, so that only the click that ends the wait and the close box get through.
    void act(const std::function<void()>& handler);
    void after_event();
    // The keyboard: Space, Enter and keypad Enter go on at "▽" as a click on the message area does,
    // unless the player has chosen a button with Tab (then they press it, also at "▽"); Enter
    // presses the focused button, Esc takes the focus back to the window, 1–3 and 4–6 choose the
    // fighters where a click on their pictures does. True when the key was taken.
    bool key_pressed(const QKeyEvent& e);
    // The shown button that has the focus because the player moved it there with Tab, or null (a
    // button that took the focus from a click leaves Space and Enter to the duel).
    QAbstractButton* chosen_button() const;
    // The player is typing: an entry field has the focus, or the input method is composing.
    bool typing() const;
    // Enter with an entry complete: BATTLE PHASE once the BATTLE NUMBER is one it takes, 入力完了
    // below the five numbers, OK once an ID is entered. True when a button was pressed.
    bool enter_entry();
    // The shown technique button of a SELECT row, pressed by its key; true when there was one.
    bool press_technique_row(int row);
    // The reward's OK, when the setting lets it pass and the reward card is shown.
    bool pass_reward();

    Tform2& form_;
    QTimer timer_;
    bool composing_ = false;
    bool passes_reward_ = false;
    // The handler of each control's press by its row of duel_controls (none for most), and whether
    // it runs also while an operation waits: the shared table and the window's settings.
    duel_handler_table handlers_;
    bool watched_pending_ = false;   // the clipboard watch took a text; its entry completes when idle
    QPointer<QWidget> keyed_focus_;  // the widget that Tab or Shift+Tab last gave the focus to
};

}  // namespace lumare
