/*
 * Replays one logged duel on a screen, with or without a picture. The constructor follows the
 * log's duels quickly until one can be watched and keeps its report, which sets how far the replay
 * may go. Requests such as next() or seek() mostly leave wishes in restart_to_, fast_until_,
 * pause_after_ and paused_; the loop in run() reads these again between actions and drives the
 * follower. The follower's programs reach the platform through watch_host, whose fast flag swaps
 * real waits for a counted clock and clicks. Requests made during an action raise that flag, so
 * the action ends quickly and the loop gets to the new wish.
 */
#include "verify/watch.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "duel/tform2.h"
#include "menu/program.h"

namespace lumare {

// --- the watched program's host ----------------------------------------------------------------

void watch_host::repaint() {
    if (live() && on_repaint) {
        // Runs before the drawing so that what it changes on the screen is in this very picture.
        if (before_picture) {
            before_picture();
        }
        on_repaint();
    }
}

void watch_host::process_events() {
    if (live()) {
        shown_->process_events();
    }
}

void watch_host::wait_for_events() {
    if (live()) {
        shown_->wait_for_events();
        return;
    }
    // Without a picture there is no event to wait for, so the counted clock moves on: code waiting
    // for a time 1000 ms ahead gets there after 20 waits. The click stands in for the player's.
    clock_ms_ += 50;
    if (duel != nullptr) {
        duel->click();
    }
}

void watch_host::wake_at(int64_t deadline) {
    if (live()) {
        shown_->wake_at(deadline);
    }
}

void watch_host::pause_ms(int ms) {
    if (live()) {
        shown_->pause_ms(ms);
    } else {
        // No real time passes, but the clock still advances by the full pause, so code that
        // measures it sees the same length.
        clock_ms_ += ms;
    }
}

int64_t watch_host::now_ms() {
    // One clock that never goes back, whether the platform's or the counted one runs it.
    if (shown_ != nullptr) {
        // Fast waits can push the counted time ahead of the platform's: with 9000 counted and 4000
        // from the platform, 9000 is kept and returned.
        clock_ms_ = std::max(clock_ms_, shown_->now_ms());
    }
    return clock_ms_;
}

void watch_host::set_clipboard_text(const std::string& text) {
    if (shown_ != nullptr) {
        shown_->set_clipboard_text(text);
    }
}

void watch_host::play_sound(int channel, std::string_view file) {
    if (live()) {
        shown_->play_sound(channel, file);
    }
}

void watch_host::play_music(const std::string& file) {
    if (live()) {
        shown_->play_music(file);
    }
}

void watch_host::stop_music() {
    // Tests shown_ rather than live(), so music started with a picture can still be stopped after
    // a switch to fast.
    if (shown_ != nullptr) {
        shown_->stop_music();
    }
}

// --- the watch ----------------------------------------------------------------------------------

namespace {

fighter_view view_of(const tchar& u) {
    return {u.name, u.card_no, u.hp, u.mp, number_of(u.element), number_of(u.bad_st), number_of(u.good_st)};
}

}  // namespace

namespace {

// Why a duel's report gives nothing to watch; nullopt: it can be watched.
std::optional<std::string> unwatchable(const duel_report& r) {
    const bool no_duel =
        r.actions.empty() && !r.errors.empty() &&
        (r.errors.front().line == 0 || r.proposer_number_line == 0 || r.accepter_number_line == 0);
    if (no_duel) {
        return r.errors.front().message;
    }
    return std::nullopt;
}

}  // namespace

duel_watch::duel_watch(std::string_view log_bytes, std::filesystem::path runtime_dir, watch_side side,
                       host* shown)
    : log_(parse_chat_log(log_bytes)), role_(static_cast<int>(side)), host_(shown) {
    options_.runtime_dir = std::move(runtime_dir);
    options_.home = std::make_shared<const replay_home>();
    spans_ = find_duels(log_);
    // The first duel that can be watched, followed once without the search for the action to
    // blame: milliseconds, in memory. When none can, the first one's problem is told.
    verify_options quick = options_;
    // The setting is changed in a copy, so locate() can later run the full search with options_.
    // Both copies share the one home through its shared_ptr.
    quick.locate = false;
    for (int k = 0; k < duel_count(); ++k) {
        duel_report r = verify_duel(log_, quick, k);
        std::optional<std::string> why = unwatchable(r);
        if (!why) {
            // Drops the problem kept from the first duel: if duel 0 fails and duel 1 passes,
            // problem_ is empty and duel_index_ is 1.
            problem_.reset();
            duel_index_ = k;
            take_report(std::move(r));
            return;
        }
        if (k == 0) {
            problem_ = std::move(why);
        }
    }
}

duel_watch::~duel_watch() {
    // follower_ is declared after host_ and so is destroyed before it. With these cleared, a host
    // call during that time can neither click the dying screen nor run the callback.
    host_.duel = nullptr;
    host_.before_picture = nullptr;
}

void duel_watch::take_report(duel_report r) {
    report_ = std::move(r);
    disagrees_ = !report_.agrees();
    last_action_ = total_actions();
    if (report_.first_part) {
        // The replay stops just before the action where log and rules part: a part at action 7 of
        // 12 gives 6. The clamp keeps a part at action 0 from giving -1.
        last_action_ = std::clamp(report_.first_part->action - 1, 0, total_actions());
    }
}

void duel_watch::locate() {
    if (located_ || problem_) {
        return;
    }
    located_ = true;
    // A duel that agrees has no action to blame, so its quick report stays. Otherwise the new
    // report may also move last_action_, which is why run() calls this before it plays anything.
    if (disagrees_) {
        take_report(verify_duel(log_, options_, duel_index_));
    }
}

std::string duel_watch::duel_caption(int index) const {
    if (index < 0 || index >= duel_count()) {
        return {};
    }
    const duel_span& d = spans_[static_cast<size_t>(index)];
    return "対戦" + std::to_string(index + 1) + "／" + std::to_string(duel_count()) + "（" +
           std::to_string(d.first_line) + "〜" + std::to_string(d.last_line) + "行目）";
}

std::optional<std::string> duel_watch::choose_duel(int index) {
    if (index < 0 || index >= duel_count()) {
        return "no duel " + std::to_string(index + 1) + " in the log";
    }
    verify_options quick = options_;
    quick.locate = false;
    // Checked in a local report first: a refusal returns before any member has changed.
    duel_report r = verify_duel(log_, quick, index);
    if (auto why = unwatchable(r)) {
        return why;
    }
    problem_.reset();
    duel_index_ = index;
    located_ = false;
    take_report(std::move(r));
    // The programs of the duel watched so far go once the new ones are on screen.
    if (running_) {
        host_.fast = true;
    }
    restart_to_ = 0;
    fast_until_ = -1;
    pause_after_ = -1;
    paused_ = true;
    changed();
    return std::nullopt;
}

namespace {

// Where a text may be cut at or before `at` without splitting a UTF-8 character.
size_t character_boundary(std::string_view s, size_t at) {
    at = std::min(at, s.size());
    // Bytes of the form 10xxxxxx continue a character. In a text of two 3-byte characters, a cut
    // at 4 moves back to 3, the start of the second.
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

// At most a screenful of `text`: each line cut after `line_bytes`, the whole after `total_bytes`.
std::string screenful(std::string_view text, size_t line_bytes, size_t total_bytes) {
    constexpr std::string_view rest =
        "\n…（続きは lumare-verify の報告に / the rest is in lumare-verify's report）";
    std::string out;
    bool cut = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (line.size() > line_bytes) {
            line = line.substr(0, character_boundary(line, line_bytes));
            cut = true;
        }
        if (out.size() + line.size() + 1 > total_bytes) {
            // out can already be past the limit, since the "…" is not counted in the test above.
            // With a limit of 1200, 999 bytes plus a cut line of 200 pass, then "…" and the
            // newline make 1203. The min keeps the unsigned subtraction at 0 instead of wrapping
            // round.
            line = line.substr(0, character_boundary(line, total_bytes - std::min(total_bytes, out.size())));
            out += line;
            cut = true;
            break;
        }
        out += line;
        if (line.size() < end - start) {
            out += "…";
        }
        if (end == text.size()) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    if (cut) {
        out += rest;
    }
    return out;
}

}  // namespace

std::string duel_watch::disagreement_text() const {
    if (!disagrees_) {
        return {};
    }
    std::string text;
    const duel_report& r = report_;
    if (r.first_part) {
        const part_point& p = *r.first_part;
        text = std::to_string(p.line) + "行目（行動" + std::to_string(p.action) +
               "）で記録とルールが分かれます。\nline " + std::to_string(p.line) + ": " + p.why;
        // The first conflict is added only when its line or its reason differs from the parting
        // point; otherwise the same words would appear twice.
        if (!r.conflicts.empty() &&
            (r.conflicts.front().line != p.line || r.conflicts.front().why != p.why)) {
            const part_point& c = r.conflicts.front();
            text += "\nline " + std::to_string(c.line) + ": " + c.why;
        }
    } else if (!r.errors.empty()) {
        text = "記録をたどれません。\n";
        if (r.errors.front().line > 0) {
            text += "line " + std::to_string(r.errors.front().line) + ": ";
        }
        text += r.errors.front().message;
    } else {
        text = "記録とルールが分かれます。";
    }
    if (!r.change.empty()) {
        text += "\n一つ直せば合う変更 / the single changes that make the log agree: " + r.change;
    }
    return screenful(text, line_shown_at_most, words_shown_at_most);
}

int duel_watch::actions_played() const {
    return follower_ ? follower_->actions_played() : 0;
}

std::string duel_watch::position_text() const {
    int32_t turn = 0;
    if (follower_) {
        if (program* p = follower_->program_of(role_)) {
            turn = p->form2.st.turn_no;
        }
    }
    return "ターン" + std::to_string(std::max(turn, 0)) + "・行動" + std::to_string(actions_played()) + "／" +
           std::to_string(total_actions());
}

bool duel_watch::at_stop() const {
    if (!follower_) {
        return problem_.has_value();
    }
    if (restart_to_ >= 0) {
        return false;  // new programs are asked for: another duel, or back to an earlier action
    }
    if (follower_->finished()) {
        return true;
    }
    // Stops before the disputed action: with last_action_ 6 of 12, six played actions are enough.
    // When last_action_ equals the total, only the follower's own finish counts.
    return disagrees_ && actions_played() >= last_action_ && last_action_ < total_actions();
}

watch_fields duel_watch::fields() const {
    watch_fields out;
    if (!follower_) {
        return out;
    }
    for (int role : {0, 1}) {
        program* p = follower_->program_of(role);
        if (p == nullptr) {
            continue;
        }
        const duel_state& st = p->form2.st;
        auto& slots = role == 0 ? out.proposer : out.accepter;
        for (int k = 1; k <= 6; ++k) {
            // Units are counted from 1, the array from 0. A side without a program keeps its
            // default values.
            slots[k - 1] = view_of(st.units[k]);
        }
        (role == 0 ? out.proposer_turn : out.accepter_turn) = st.turn_no;
        (role == 0 ? out.proposer_phase : out.accepter_phase) = st.duel_phase;
    }
    return out;
}

Tform2* duel_watch::screen() {
    if (!follower_) {
        return nullptr;
    }
    program* p = follower_->program_of(role_);
    return p == nullptr ? nullptr : &p->form2;
}

void duel_watch::go_on() {
    paused_ = false;
    pause_after_ = -1;
    if (Tform2* f = screen()) {
        f->set_auto_advance(true);
    }
    changed();
}

void duel_watch::pause() {
    paused_ = true;
    pause_after_ = -1;
    // A wait under way stays where it is until the player goes on.
    if (Tform2* f = screen()) {
        f->set_auto_advance(false);
    }
    changed();
}

void duel_watch::next() {
    if (running_) {
        // With 5 actions played and the sixth under way, both marks become 6: the sixth ends
        // without a picture and the replay pauses after it. When idle, fast_until_ is left alone,
        // so the action is shown. The max keeps a farther fast target.
        fast_until_ = std::max(fast_until_, actions_played() + 1);
        host_.fast = true;
    }
    pause_after_ = actions_played() + 1;
    paused_ = false;
    if (Tform2* f = screen()) {
        f->set_auto_advance(true);
    }
    changed();
}

void duel_watch::previous() {
    // After 5 actions this asks for 4, and at the start it stays at 0. The fast target is cleared
    // too, or the new programs would run on past that action without a picture.
    restart_to_ = std::max(0, actions_played() - 1);
    fast_until_ = -1;
    if (running_) {
        host_.fast = true;
    }
    changed();
}

void duel_watch::to_start() {
    restart_to_ = 0;
    fast_until_ = -1;
    if (running_) {
        host_.fast = true;
    }
    changed();
}

void duel_watch::to_disagreement() {
    // No count of actions reaches this, so the picture stays off until at_stop() ends the loop.
    // Requests that start the duel over put it back to -1.
    fast_until_ = INT_MAX;
    paused_ = false;
    pause_after_ = -1;
    if (running_) {
        host_.fast = true;
    }
    changed();
}

void duel_watch::seek(int k) {
    // Held to last_action_, so a seek cannot pass the disagreement: with last_action_ 6, seek(9)
    // plays 6 actions.
    restart_to_ = std::clamp(k, 0, last_action_);
    fast_until_ = -1;
    paused_ = true;
    pause_after_ = -1;
    if (running_) {
        host_.fast = true;
    }
}

void duel_watch::close() {
    closed_ = true;
    host_.fast = true;
}

void duel_watch::make_follower(int play_to) {
    // The follower is handed the address of report_, a member, rather than a local report.
    auto fresh = std::make_unique<duel_follower>(log_, options_, role_, &host_, duel_index_, &report_);
    host_.fast = play_to >= 0;
    // The follower reads a refusal from the boxes its programs showed: those of the last duel are gone.
    host_.messages.clear();
    fresh->start();
    for (int k = 0; k < play_to && fresh->actions_played() < last_action_ && !fresh->finished(); ++k) {
        fresh->next_action();
    }
    host_.fast = closed_;
    if (program* p = fresh->program_of(role_)) {
        // Called while follower_ still owns the former programs; the move below destroys them, so
        // the window must have let go of the old screen by then.
        if (on_new_screen) {
            on_new_screen(p->form2);
        }
    }
    follower_ = std::move(fresh);
    if (follower_->program_of(role_) != nullptr) {
        host_.duel = &follower_->program_of(role_)->form2;
        Tform2& f = follower_->program_of(role_)->form2;
        f.auto_pause_ms = auto_pause_ms;
        // A new screen takes over the current state, so a restart while paused stays paused.
        f.set_auto_advance(!paused_);
    }
}

void duel_watch::run() {
    if (running_ || closed_ || problem_) {
        return;
    }
    running_ = true;
    // The search for the action to blame, when the duel disagrees: the window is on screen by now.
    locate();
    while (!closed_) {
        if (restart_to_ >= 0 || !follower_) {
            // The duel starts at its first turn: the setup is played without a picture.
            const int k = std::max(restart_to_, 0);
            // Cleared before the programs are made, so that a restart asked for from a callback
            // meanwhile is kept and taken up on the next round.
            restart_to_ = -1;
            make_follower(k);
            changed();
            continue;
        }
        if (at_stop()) {
            break;
        }
        if (pause_after_ >= 0 && actions_played() >= pause_after_) {
            pause_after_ = -1;
            pause();
        }
        // A pause alone does not end the loop while a fast target lies ahead: with 5 played and a
        // target of 6, one more action is played first.
        if (paused_ && fast_until_ <= actions_played()) {
            break;
        }
        host_.fast = closed_ || actions_played() < fast_until_;
        // A refused action ends the loop unless the duel is finished; that case goes round once
        // more and leaves through at_stop().
        if (!follower_->next_action() && !follower_->finished()) {
            break;
        }
        changed();
    }
    host_.fast = closed_;
    // Lowered before the last changed(), so the listener sees a replay at rest and a run() called
    // from there is not turned away as re-entered.
    running_ = false;
    changed();
}

}  // namespace lumare
