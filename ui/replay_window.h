#pragma once
// A logged duel watched again: the duel screen of the watched side's program (a duel_window drawn
// inside this window, which takes no clicks or keys of its own) and under it a small bar: pause or
// go on, next action, previous action, back to the start, the first disagreement, the turn and
// action ("ターン3・行動5／12"), and where the log and the rules part, the verifier's words. The
// watch (verify/watch.h) does everything; this window only shows it and passes the bar's presses.
// It reaches neither the player's menu nor any of the player's files.

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QPlainTextEdit;

namespace lumare {

class duel_watch;
class duel_window;
class Tform2;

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

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void bind(Tform2& form);
    void update_bar();
    void run_now();
    void finish_close();

    std::unique_ptr<duel_watch> watch_;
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
