#pragma once
// A logged duel watched again: the duel screen of the watched side's program (a duel_window drawn
// inside this window, which takes no clicks or keys of its own) and under it a small bar: pause or
// go on, next action, previous action, back to the start, the first disagreement, the turn and
// action ("ターン3・行動5／12"), and where the log and the rules part, the verifier's words. The
// watch (verify/watch.h) does everything; this window only shows it and passes the bar's presses.
// It reaches neither the player's menu nor any of the player's files.

#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "screen/control_table.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QPlainTextEdit;

namespace lumare {

class duel_watch;
class duel_window;
class Tform2;

// The controls of the replay bar, in the order Tab walks them; `window` is the window itself.
enum class replay_control : uint8_t {
    window,
    pause,
    previous,
    next,
    start,
    disagreement,
    position,
    duel_choice,
    words,
};
inline constexpr std::size_t replay_control_count = index_of(replay_control::words) + 1;

class replay_window;
using replay_row = control_row<replay_window, replay_control>;

// The bar's controls, which its layout places (flag::laid_out): the bar under the watched screen from
// left to right in `replay_bar_order`, the verifier's words below it. The window's title and the
// duels to choose from come from the log.
namespace replay_rows {
using enum replay_control;
// clang-format off
inline constexpr std::array<replay_row, replay_control_count> rows = {{
    {window, "replay_window", nullptr, window, control_kind::window, {}, {}, flag::laid_out},
    {pause, "replay_pause", nullptr, window, control_kind::button, {}, "一時停止", flag::laid_out},
    {previous, "replay_previous", nullptr, window, control_kind::button, {}, "◀ 前の行動", flag::laid_out},
    {next, "replay_next", nullptr, window, control_kind::button, {}, "次の行動 ▶", flag::laid_out},
    {start, "replay_start", nullptr, window, control_kind::button, {}, "最初へ", flag::laid_out},
    {disagreement, "replay_disagreement", nullptr, window, control_kind::button, {}, "最初の食い違いへ", flag::laid_out},
    {position, "replay_position", nullptr, window, control_kind::label, {}, {}, flag::laid_out | flag::no_wrap},
    // Shown when the log holds more than one duel.
    {duel_choice, "replay_duel", nullptr, window, control_kind::choice, {}, {}, flag::laid_out},
    {words, "replay_words", nullptr, window, control_kind::memo, {}, {}, flag::laid_out | flag::hidden | flag::read_only},
}};
// clang-format on
// The bar from left to right; the turn and action stand at its right end.
inline constexpr std::array<replay_control, 6> bar_order = {duel_choice, start, previous,
                                                            pause,       next,  disagreement};
}  // namespace replay_rows
inline constexpr const std::array<replay_row, replay_control_count>& replay_controls = replay_rows::rows;
inline constexpr const std::array<replay_control, 6>& replay_bar_order = replay_rows::bar_order;
static_assert(rows_in_order(std::span<const replay_row>(replay_controls)),
              "every control of the replay bar has its row, at its value");

class replay_window : public QWidget {
  public:
    // `log_name` is shown in the title.
    replay_window(std::unique_ptr<duel_watch> watch, const QString& log_name, QWidget* parent = nullptr);
    ~replay_window() override;

    // Told once the window has closed and the replay has ended (the window then deletes itself).
    std::function<void()> on_closed;
    // Told each time the replay stops by itself: at the end or at the first disagreement.
    std::function<void()> on_stop;

    duel_watch& watch() { return *watch_; }
    duel_window* duel() const { return duel_; }
    QPushButton* pause_button() const { return pause_; }
    QPushButton* next_button() const { return next_; }
    QPushButton* previous_button() const { return previous_; }
    QPushButton* start_button() const { return start_; }
    QPushButton* disagreement_button() const { return disagreement_; }
    QLabel* position_label() const { return position_; }
    QPlainTextEdit* words() const { return words_; }
    // The duels of the log ("対戦1（1〜14行目）"), shown when it holds more than one.
    QComboBox* duel_choice() const { return duel_choice_; }

    // Runs the watch in the event loop's next turn (a press of the bar asks for it).
    void run_soon();

    // The widget of a row of replay_controls (null for the window), and whether its press has a
    // handler.
    QWidget* widget_for(std::size_t row) const { return row < widgets_.size() ? widgets_[row] : nullptr; }
    bool handles(std::size_t row) const { return row < handlers_.size() && handlers_[row] != nullptr; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void bind(Tform2& form);
    void update_bar();
    void run_now();
    void finish_close();

    std::unique_ptr<duel_watch> watch_;
    std::array<QWidget*, replay_control_count> widgets_{};
    // The handler of each control's press by its row; a choice's gets the index taken.
    std::array<std::function<void(int)>, replay_control_count> handlers_;
    QVBoxLayout* layout_ = nullptr;
    duel_window* duel_ = nullptr;
    QPushButton *pause_ = nullptr, *next_ = nullptr, *previous_ = nullptr, *start_ = nullptr,
                *disagreement_ = nullptr;
    QLabel* position_ = nullptr;
    QPlainTextEdit* words_ = nullptr;
    QComboBox* duel_choice_ = nullptr;
    bool run_queued_ = false;
    bool stop_told_ = false;
    bool closing_ = false;
    bool close_told_ = false;
};

}  // namespace lumare
