#pragma once
// Watching a logged duel again: one side's program plays the log on the screen (on the platform's
// host), the other follows it headless, as lumare-verify follows a log (verify/replay.h). The watch
// is what the replay window's bar drives: go on, pause, next action, previous action, back to the
// start, the first disagreement. Going back makes both programs anew and plays the log up to the
// action asked for without a picture, then the window shows the new duel screen. Nothing here reads
// or writes the player's files: every program reads the shipped tables where they lie and a new
// player's save from one folder made with mkdtemp for the watch (verify/replay.h: replay_home), and
// keeps its records in memory. A log of several duels is watched one duel at a time, the first
// unless the player picks another.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/duel_state.h"
#include "screen/host.h"
#include "verify/chat_log.h"
#include "verify/replay.h"

namespace lumare {

class Tform2;

// The watched program's host: the platform's (pictures, pauses, sounds, the clipboard) while the
// replay is shown, a headless one while it is played up to an action without a picture (`fast`).
// Message boxes are kept, never shown; nothing closes the program.
class watch_host : public host {
  public:
    explicit watch_host(host* shown) : shown_(shown) {}

    // Waits end at once with a click; no repaint, pause or sound.
    bool fast = true;
    // The watched duel screen, clicked at each wait while fast.
    Tform2* duel = nullptr;
    // Draws the watched screen (the window's own repaint).
    std::function<void()> on_repaint;
    std::vector<std::string> messages;

    void repaint() override;
    void process_events() override;
    void wait_for_events() override;
    void wake_at(int64_t deadline) override;
    void pause_ms(int ms) override;
    int64_t now_ms() override;
    bool animates() const override { return live(); }
    void message_box(std::string_view text) override { messages.emplace_back(text); }
    // A replay is no duel of the player's: nothing is saved.
    bool keeps_records() const override { return false; }
    // Called before each picture of the watched screen: the replay writes the logged BATTLE NUMBER
    // over the one the program drew for its own action.
    std::function<void()> before_picture;
    using host::confirm;
    bool confirm(std::string_view, std::string_view, preset focus) override { return focus == preset::yes; }
    bool open_url(const std::string&) override { return false; }
    void close_program() override {}
    std::string clipboard_text() override {
        return shown_ != nullptr ? shown_->clipboard_text() : std::string();
    }
    void set_clipboard_text(const std::string& text) override;
    void play_sound(int channel, std::string_view file) override;
    void play_music(const std::string& file) override;
    void stop_music() override;

  private:
    bool live() const { return !fast && shown_ != nullptr; }
    host* shown_;
    int64_t clock_ms_ = 0;  // the clock while fast: 50 ms a wait, as the headless host counts
};

// What both programs hold after an action: every fighter on both screens, the turn and the phase;
// the same whichever way the action was reached.
struct watch_fields {
    std::array<fighter_view, 6> proposer{}, accepter{};  // slots 1..6 of each screen
    int32_t proposer_turn = 0, accepter_turn = 0;
    phase_code proposer_phase = phase_idle, accepter_phase = phase_idle;
    bool operator==(const watch_fields&) const = default;
};

enum class watch_side { proposer = 0, accepter = 1 };

class duel_watch {
  public:
    // The log's bytes (any chat format, UTF-8 or Shift-JIS); the first duel in it that can be
    // watched is watched from `side`. `shown` is the platform's host; null plays without a picture
    // (tests). Only that duel is followed once here, to know whether it can be watched; the search
    // for the action to blame, when it disagrees, waits for the first run.
    duel_watch(std::string_view log_bytes, std::filesystem::path runtime_dir, watch_side side, host* shown);
    ~duel_watch();
    duel_watch(const duel_watch&) = delete;
    duel_watch& operator=(const duel_watch&) = delete;

    // Why the log cannot be watched (no duel in it, the data cannot be loaded); nullopt: it can.
    const std::optional<std::string>& problem() const { return problem_; }
    // lumare-verify's report of the duel watched (complete once the first run has begun).
    const duel_report& report() const { return report_; }
    // The duels of the log, and the one watched (0-based).
    int duel_count() const { return static_cast<int>(spans_.size()); }
    int duel_index() const { return duel_index_; }
    // "対戦2／3（12〜25行目）": which duel of how many, and its lines.
    std::string duel_caption(int index) const;
    // Watches duel `index` from its first turn, paused; or says why that duel cannot be watched (the
    // duel watched before then stays).
    std::optional<std::string> choose_duel(int index);
    // The report of the replay on screen so far (null before the first run).
    const duel_report* followed() const { return follower_ ? &follower_->report() : nullptr; }

    watch_side side() const { return static_cast<watch_side>(role_); }
    int total_actions() const { return static_cast<int>(report_.actions.size()); }
    // How many actions the replay plays: all, or those before the first disagreement.
    int last_action() const { return last_action_; }
    bool disagrees() const { return disagrees_; }
    // The verifier's words on where the log and the rules part, for the window: at most
    // `words_shown_at_most` characters, in lines of at most `line_shown_at_most`; the rest is in
    // lumare-verify's report.
    std::string disagreement_text() const;
    static constexpr size_t words_shown_at_most = 1200;
    static constexpr size_t line_shown_at_most = 200;
    int actions_played() const;
    // "ターン3・行動5／12".
    std::string position_text() const;
    // At the end of the duel or at the first disagreement, with nothing left to play.
    bool at_stop() const;
    bool paused() const { return paused_; }
    bool running() const { return running_; }
    bool closed() const { return closed_; }
    watch_fields fields() const;

    // The watched duel screen (null before the first run), and a call each time it is a new one (the
    // window binds it before the old one goes).
    Tform2* screen();
    std::function<void(Tform2&)> on_new_screen;
    // After each action played, and after each change of the state the bar shows.
    std::function<void()> on_change;
    watch_host& platform() { return host_; }
    // The オート pause after an empty message, for every duel screen the watch makes.
    int auto_pause_ms = 1000;

    // The bar's requests. Each only says what is wanted; run() does it.
    void go_on();
    void pause();
    // The next action is played and the replay pauses after it; one under way ends without a picture.
    void next();
    // The programs start over and play up to the action before the last one played, without a
    // picture; from there the replay goes on as it was (playing or paused).
    void previous();
    void to_start();
    // Straight on without a picture to the first disagreement (or the end).
    void to_disagreement();
    // Up to and including action k without a picture (0: the first turn), then paused.
    void seek(int k);
    // The window closes: what is under way ends without a picture, nothing more is played.
    void close();

    // Plays what is asked until the replay waits for the player: paused, stopped, or closed. Never
    // re-entered: a request made while it runs (from the window's events during an action) is taken
    // up when the action is over.
    void run();

  private:
    // New programs, played without a picture up to action `play_to` (0: the first turn).
    void make_follower(int play_to);
    // The duel's report as lumare-verify gives it, the action to blame included; once.
    void locate();
    // Takes the report of a duel: how far the replay goes.
    void take_report(duel_report r);
    void changed() {
        if (on_change) {
            on_change();
        }
    }

    parsed_log log_;
    verify_options options_;
    int role_;
    watch_host host_;
    duel_report report_;
    std::vector<duel_span> spans_;
    int duel_index_ = 0;
    bool located_ = false;
    std::optional<std::string> problem_;
    std::unique_ptr<duel_follower> follower_;
    int last_action_ = 0;
    bool disagrees_ = false;
    bool paused_ = false, running_ = false, closed_ = false;
    int restart_to_ = -1;   // make the programs anew and play this many actions without a picture
    int fast_until_ = -1;   // play without a picture until this many actions are played
    int pause_after_ = -1;  // pause once this many actions are played
};

}  // namespace lumare
