// Whole duels through the real windows: program A on the Qt host with its main window and duel
// window (offscreen), against program B on the headless host, whose waits end at once. A is played
// only through input events on its widgets, as a player would: the keyboard alone (Tab, Enter,
// Space, digits, 1–6, the techniques' letters), or the mouse alone with the copy and paste buttons for every
// text. The texts go between the two as a chat carries them: what B shows is typed into A's fields or pasted
// from the desktop's clipboard, what A shows reaches B's fields through B's model. Every input A makes is
// counted and printed; the counts are only held below a generous bound.
//
// Two programs with real windows cannot both suspend their operations in nested event loops of one
// process, which is why B is headless. A's host skips the pauses that only make a duel watchable and
// lets its clock run as fast as the waits ask (the オート pauses take no time), as the headless host
// does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "menu/program.h"
#include "rules/choices.h"
#include "sim/headless_host.h"
#include "sim/pair.h"
#include "sim/pair_checks.h"
#include "sim/random_player.h"
#include "tests/ui/gui_fixture.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;

// The Qt host with real windows and dialogs, but without the time a duel takes to watch: typed text
// shows at once, pauses take none, and a wait asked to end at a moment ends there at once (the clock
// jumps to it). Nothing here is about time.
class quick_qt_host : public qt_host {
  public:
    using qt_host::qt_host;
    bool animates() const override { return false; }
    void pause_ms(int ms) override { clock_ += ms > 0 ? ms : 0; }
    int64_t now_ms() override { return clock_; }
    void wake_at(int64_t deadline) override {
        if (deadline > clock_) {
            clock_ = deadline;
        }
        // An event for the wait to find, so that it looks at the clock again at once.
        QCoreApplication::postEvent(&waker_, new QEvent(QEvent::User));
    }
    // The program would end; the test goes on with its next duel.
    void close_program() override {}
    void wait_for_events() override {
        clock_ += 1;
        qt_host::wait_for_events();
    }

  private:
    int64_t clock_ = 0;
    QObject waker_;
};

enum class way {
    keyboard,  // Tab, Enter, Space, digits, 1–6 and A–L; every text typed
    mouse,     // clicks only; every text through the copy and paste buttons
};

struct duel_case {
    const char* name;
    way how;
    bool automatic;  // the オート switch clicked on when the duel window shows
    int bound;       // the inputs a duel of six actions stays below
    // A presses BATTLE PHASE before copying its number, and copies it after the battle from the
    // field kept for it, or every other time from the record of the texts.
    bool late = false;
    // The dialogs that decide nothing pass by themselves, and the reward card goes once the player
    // looks away to the chat.
    bool passing = false;
    // The clipboard is watched: A's own texts go onto it as they appear, and B's chat lines copied
    // there are taken and go on by themselves (the copy and paste buttons are not pressed).
    bool watching = false;
    // A types B's first BATTLE NUMBER by hand with one digit wrong; B refuses A's next line for its
    // field code, and A takes the number back with 入力しなおす and pastes the right one.
    bool mistype = false;
};

// What one duel cost A.
struct input_count {
    int total = 0;
    int to_first_turn = 0;  // from the menu to the first turn
    int battles = 0;        // from the first turn to the set IDs
    int to_menu = 0;        // from the set IDs to the menu after the reward's OK
    int actions = 0;        // BATTLE PHASEs resolved (both sides')
    int tabs = 0;
    int keys = 0;  // all keys, Tab among them
    int clicks = 0;
    // The inputs a duel of six actions would cost, with the battles' average per action.
    double per_six_actions() const {
        return actions == 0 ? 0 : to_first_turn + to_menu + 6.0 * battles / actions;
    }
};

// One duel: A's windows driven by input events from a chain of short timers (each step sets up the
// next before it acts, so that the steps go on inside the waits an input starts), B driven through
// its model.
class window_duel {
  public:
    explicit window_duel(const duel_case& c)
        : how_(c.how),
          automatic_(c.automatic),
          late_(c.late),
          passing_(c.passing),
          watching_(c.watching),
          mistype_(c.mistype),
          dir_a_(program_folder("A")),
          dir_b_(program_folder("B")) {
        host_a_.set_windows(&menu_, &duel_);
        host_a_.set_passing(passing_);
        host_a_.passing_ms = 20;  // the pause is the dialog's own; the steps wait for it to go
        host_a_.set_watching_clipboard(watching_);
        a_.form1.seed_source = [] { return 4242u; };
        a_.start();
        host_b_.duel = &b_.form2;
        b_.form1.seed_source = [] { return 5u; };  // with A's, a duel of six actions
        b_.start();
        // Three fighters a side that end a duel in a few actions.
        for (program* p : {&a_, &b_}) {
            tmy& save = p->data.save_data;
            save.deck = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
            save.equipped_icon = {-1, -1};
            save.checksum = compute_checksum(save);
        }
        b_.form2.set_auto_advance(false);
        a_.form2.set_auto_advance(false);
        a_.form2.auto_pause_ms = 200;
        host_a_.repaint();
        QGuiApplication::clipboard()->clear();
    }
    ~window_duel() {
        std::error_code ignored;
        fs::remove_all(dir_a_, ignored);
        fs::remove_all(dir_b_, ignored);
    }

    // Plays to the menu after the reward's OK; the failure, if any.
    std::optional<std::string> play() {
        started_at_ = std::chrono::steady_clock::now();
        QTimer::singleShot(0, [this] { tick(); });
        // The deadline is far beyond any duel: only a duel that does not go on reaches it.
        const bool ended = QTest::qWaitFor([this] { return done_; }, 240000);
        if (!ended && !failure_) {
            fail("the duel did not end");
        }
        return failure_;
    }

    const input_count& count() const { return count_; }
    bool corrected() const { return corrected_; }
    program& a() { return a_; }
    program& b() { return b_; }

  private:
    // --- A's inputs --------------------------------------------------------------------------

    // Both windows have a Button1 and a Button3: the one shown is meant.
    QWidget* widget(std::string_view name) const {
        return duel_.isVisible() ? duel_.widget_for(name) : menu_.widget_for(name);
    }
    QWidget* shown_window() {
        if (duel_.isVisible()) {
            return &duel_;
        }
        return &menu_;
    }
    // An input under way: what it runs of A's rules may still be on the stack below a step.
    struct held {
        explicit held(int& depth) : depth_(depth) { ++depth_; }
        ~held() { --depth_; }
        held(const held&) = delete;
        held& operator=(const held&) = delete;
        int& depth_;
    };
    // The window manager gives the focus to a window as it appears.
    // The steps wait meanwhile: the player has not seen the window yet.
    void activate(QWidget* window) {
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            activating_ = true;
            static_cast<void>(QTest::qWaitForWindowActive(window, 5000));
            activating_ = false;
        }
    }
    // Where a key goes: the focused widget of the active window, else the window.
    QWidget* key_target() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            return modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        }
        QWidget* window = shown_window();
        activate(window);
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && focus->window() == window ? focus : window;
    }
    // The last inputs, each with the widget it went to and both phases, for a failure's report.
    void note(const std::string& input) {
        trace_ += input + " @" + std::to_string(number_of(a_.form2.st.duel_phase)) + "/" +
                  std::to_string(number_of(b_.form2.st.duel_phase)) + "  ";
        if (trace_.size() > 3000) {
            trace_.erase(0, trace_.size() - 3000);
        }
    }
    static std::string name_of(QWidget* w) {
        return w == nullptr                ? "-"
               : w->objectName().isEmpty() ? w->metaObject()->className()
                                           : w->objectName().toStdString();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        note(QKeySequence(k).toString().toStdString() + "→" + name_of(key_target()));
        ++count_.total;
        ++count_.keys;
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
            ++count_.tabs;
        }
        const held input(depth_);
        QTest::keyClick(key_target(), k, modifiers);
    }
    void type(const std::string& text) {
        note(text + "→" + name_of(key_target()));
        for (char ch : text) {
            ++count_.total;
            ++count_.keys;
            const held input(depth_);
            QTest::keyClicks(key_target(), QString(QChar(ch)));
        }
    }
    void click(QWidget* w) {
        if (w == nullptr || !w->isVisible()) {
            fail(std::string("no shown widget ") + (w == nullptr ? "?" : w->objectName().toStdString()) +
                 " to click");
            return;
        }
        note("click " + w->objectName().toStdString());
        ++count_.total;
        ++count_.clicks;
        const held input(depth_);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void click(std::string_view name) { click(widget(name)); }

    static bool tab_stop(QWidget* w, QWidget* window) {
        return w->isVisibleTo(window) && w->isEnabled() &&
               (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr &&
               window->isAncestorOf(w);
    }
    static bool is(QWidget* candidate, QWidget* target) {
        return candidate == target || candidate == target->focusProxy();
    }
    // Tab or Shift+Tab, whichever way round the chain is shorter, until `target` has the focus.
    void focus_by_tab(QWidget* target) {
        QWidget* window = shown_window();
        activate(window);
        if (target == nullptr || !target->isVisible()) {
            fail("nothing shown to tab to: " + name_of(target));
            return;
        }
        QWidget* from = QApplication::focusWidget();
        if (from == nullptr || from->window() != window) {
            from = window;
        }
        int stops = 0, ahead = -1;
        for (QWidget* w = from->nextInFocusChain(); w != from && stops < 1000; w = w->nextInFocusChain()) {
            if (tab_stop(w, window)) {
                ++stops;
                if (ahead < 0 && is(w, target)) {
                    ahead = stops;
                }
            }
        }
        const bool back = ahead > 0 && tab_stop(from, window) && stops - ahead + 1 < ahead;
        for (int pressed = 0; !target->hasFocus(); ++pressed) {
            if (pressed > 200) {
                fail("Tab never reaches " + target->objectName().toStdString());
                return;
            }
            key(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    // A button pressed: by Tab and Enter, or by a click.
    void press(std::string_view name) {
        if (how_ == way::keyboard) {
            focus_by_tab(widget(name));
            if (failure_) {
                return;
            }
            key(Qt::Key_Return);
        } else {
            click(name);
        }
    }
    // A button that completes an entry: on the keyboard, Enter from the entry (or the window)
    // presses it; from elsewhere, Tab to it and Enter.
    void complete(std::string_view name) {
        QWidget* focus = QApplication::focusWidget();
        if (how_ == way::keyboard && (focus == &duel_ || qobject_cast<QLineEdit*>(focus) != nullptr ||
                                      qobject_cast<QAbstractSpinBox*>(focus) != nullptr)) {
            key(Qt::Key_Return);
        } else {
            press(name);
        }
    }
    // A number or text typed into an entry field reached by Tab.
    void type_into(std::string_view name, const std::string& text) {
        focus_by_tab(widget(name));
        if (!failure_) {
            type(text);
        }
    }
    // Digits must not land in an entry field: Tab on until the focus is elsewhere.
    void leave_entry_fields() {
        for (int pressed = 0; pressed < 50; ++pressed) {
            QWidget* focus = QApplication::focusWidget();
            auto* edit = qobject_cast<QLineEdit*>(focus);
            if (focus == nullptr || edit == nullptr || edit->isReadOnly()) {
                return;
            }
            key(Qt::Key_Tab);
        }
    }

    // --- the chat ------------------------------------------------------------------------------

    std::string chat_line(const char* who, const std::string& text) {
        ++minute_;
        return "12:" + std::to_string(10 + minute_ % 50) + " " + who + ": " + text + "\r\n";
    }
    // A pressed a copy button: the player pastes the text into the chat, and B's player copies the
    // chat's line for B's paste button.
    void a_copied(std::string_view copy_button, const std::string& expected) {
        // A watched clipboard holds the own text already, from the moment it appeared.
        if (!watching_ || copy_button == "duel_copy_b") {
            QGuiApplication::clipboard()->clear();
            click(copy_button);
        }
        const std::string copied = QGuiApplication::clipboard()->text().toStdString();
        if (copied != expected) {
            fail(std::string(copy_button) + " copied \"" + copied + "\", not \"" + expected + "\"");
        }
        *host_b_.clipboard = chat_line("A", copied);
    }
    // B pressed a copy button; its line in the chat is copied onto A's desktop clipboard.
    void b_copied(void (Tform2::*copy)()) {
        *host_b_.clipboard = "";
        (b_.form2.*copy)();
        const std::string line = chat_line("B", *host_b_.clipboard);
        if (watching_) {
            watched_ = state_key();
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(line));
    }
    // What A's screen waits for; a text the watch takes changes it.
    std::string state_key() const {
        const duel_screen& s = a_.form2.screen;
        return std::to_string(s.number_box.visible) + std::to_string(s.kensyou_l2.visible) +
               std::to_string(s.input_b.visible) + std::to_string(s.INPUT_box.visible) + "/" +
               std::to_string(number_of(a_.form2.st.duel_phase)) + "/" + std::to_string(a_.form2.st.turn_no);
    }

    // --- the steps -----------------------------------------------------------------------------

    void fail(const std::string& why) {
        if (!failure_) {
            failure_ = trace_ + "\n" + why + " (A: phase " +
                       std::to_string(number_of(a_.form2.st.duel_phase)) + ", turn " +
                       std::to_string(a_.form2.st.turn_no) +
                       (host_b_.messages.empty() ? "" : "; B said \"" + host_b_.messages.back() + "\"") + ")";
        }
    }
    // A failed duel closes A's window, so that every wait suspended below returns.
    void abandon() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QDialog*>(modal)) {
                box->reject();
            }
            return;
        }
        if (!a_.form2.closed && a_.form2.screen.window.visible) {
            a_.form2.FormClose();
        }
        done_ = a_.form2.busy == 0;
    }

    void tick() {
        if (done_) {
            return;
        }
        QTimer::singleShot(1, [this] { tick(); });
        if (activating_) {
            return;
        }
        if (!failure_ && std::chrono::steady_clock::now() - started_at_ > std::chrono::seconds(200)) {
            fail("the duel took too many steps");
        }
        if (failure_) {
            abandon();
            return;
        }
        step();
    }

    void step() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // A dialog that decides nothing passes by itself.
            if (!passing_) {
                answer(modal);
            }
            return;
        }
        if (watched_ && watched_ == state_key()) {
            return;  // the watch took B's text; A goes on by itself
        }
        watched_.reset();
        Tform2& f = a_.form2;
        if (automatic_ && !auto_clicked_ && duel_.isVisible()) {
            // Once, as the duel window shows: at its first wait.
            auto_clicked_ = true;
            press("auto_c");
            if (!f.auto_advance) {
                fail("the オート switch did not turn on");
            }
            return;
        }
        if (f.busy > 0) {
            // A wait for a click, once "▽" is on the screen; with オート on it ends by itself.
            if (f.st.click_state == click_code::awaited && duel_.widget_for("click_l")->isVisible() &&
                !f.auto_advance) {
                if (how_ == way::keyboard) {
                    // A button chosen with Tab would take the Space: Esc hands the keys back first.
                    if (qobject_cast<QAbstractButton*>(QApplication::focusWidget()) != nullptr) {
                        key(Qt::Key_Escape);
                    }
                    key(Qt::Key_Space);
                } else {
                    click("moji_l");
                }
            }
            return;
        }
        if (depth_ > 0) {
            // An input's handler is still running (a dialog of it just closed): only its waits and
            // dialogs are answered until it returns.
            return;
        }
        if (a_.form1.screen.window.visible) {
            menu_step();
        } else if (f.screen.window.visible) {
            duel_step();
        }
    }

    void answer(QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            note("[" + box->text().toStdString() + "]");
        }
        if (how_ == way::keyboard) {
            key(Qt::Key_Return);  // the dialog's default button: はい, or OK
            return;
        }
        QAbstractButton* yes = nullptr;
        for (auto* b : modal->findChildren<QPushButton*>()) {
            if (b->isVisible() && (yes == nullptr || b->text() == QStringLiteral("はい(&Y)"))) {
                yes = b;
            }
        }
        click(yes);
    }

    void menu_step() {
        const main_screen& s = a_.form1.screen;
        if (rewarded_) {
            // Back at the menu after the farewell.
            count_.to_menu = count_.total - count_.to_first_turn - count_.battles;
            done_ = true;
            return;
        }
        if (s.start_box.visible) {
            press("Button1");  // デュエルを申しこむ
            return;
        }
        if (!s.duel_box1.visible) {
            fail("the menu shows neither START nor the invitation");
            return;
        }
        if (how_ == way::mouse) {
            a_copied("duel_copy_b", std::string(propose_phrase));
        }
        // B reads the phrase in the chat, accepts, sends its own and starts.
        b_.form1.Button2Click();
        b_.form1.duel_copy_bClick();
        b_.form1.Button4Click();
        if (!b_.form2.screen.number_box.visible) {
            fail("B did not reach its warrior number");
            return;
        }
        press("Button4");  // スタート: the duel setup runs, its waits answered by the next steps
    }

    void duel_step() {
        Tform2& f = a_.form2;
        const duel_screen& s = f.screen;
        if (!owed_.empty()) {
            deliver_owed();
            return;
        }
        if (s.end_box.visible && s.end_b.visible) {
            if (auto why = duel_pair_opposite()) {
                fail(*why);
                return;
            }
            if (!rewarded_) {
                b_.form2.end_bClick();
            }
            rewarded_ = true;
            if (passing_) {
                // The player looks away to the chat: the reward card goes, then the farewell.
                activate(&duel_);
                chat_.show();
                chat_.activateWindow();
                return;
            }
            press("end_b");  // the reward's OK, then the farewell
            return;
        }
        if (s.number_box.visible) {
            warrior_numbers();
            return;
        }
        if (s.INPUT_box.visible && s.kensyou_l2.visible && s.input_b.visible) {
            ids(f.st.duel_phase == phase_set_id);
            return;
        }
        if (f.st.duel_phase == phase_pick_attacker || f.st.duel_phase == phase_pick_target ||
            f.st.duel_phase == phase_own_action) {
            own_action();
            return;
        }
        if (f.st.duel_phase == phase_enemy_action) {
            opponent_action();
            return;
        }
        fail("the duel screen asks for nothing");
    }

    std::optional<std::string> duel_pair_opposite() const {
        const int sum = a_.data.save_data.last_result + b_.data.save_data.last_result;
        if (sum != 1) {
            return std::string("both programs count the duel as ") + (sum > 1 ? "won" : "lost");
        }
        return std::nullopt;
    }

    std::optional<std::string> mirrored() const {
        return mirror_difference(a_.form2.st, b_.form2.st, {-1, -1}, {-1, -1});
    }

    void warrior_numbers() {
        Tform2& f = a_.form2;
        // A's number to B.
        if (how_ == way::mouse) {
            a_copied("num_copy_b", f.screen.num_l2.text);
            b_.form2.num_paste_bClick();
        } else {
            const auto shown = duel_pair::read_warrior_number(f.screen.num_l2.text);
            if (!shown) {
                fail("A shows no warrior number");
                return;
            }
            for (int i = 1; i <= 5; ++i) {
                duel_pair::type_number(b_.form2, i, (*shown)[i - 1]);
            }
        }
        b_.form2.Button1Click();
        // B's number into A.
        const auto numbers = duel_pair::read_warrior_number(b_.form2.screen.num_l2.text);
        if (!numbers) {
            fail("B shows no warrior number");
            return;
        }
        if (how_ == way::mouse) {
            // The pasted number completes the entries by itself.
            b_copied(&Tform2::num_copy_bClick);
            if (!watching_) {
                click("num_paste_b");
            }
            return;
        } else {
            for (int i = 1; i <= 5; ++i) {
                const std::string value = std::to_string((*numbers)[i - 1]);
                // A field that shows the number already is left as it is.
                if (f.screen.num[i].text != value) {
                    type_into("num" + std::to_string(i), value);
                }
            }
        }
        for (int i = 1; i <= 5 && !failure_; ++i) {
            if (f.screen.num[i].text != std::to_string((*numbers)[i - 1])) {
                fail("A's number field " + std::to_string(i) + " holds \"" + f.screen.num[i].text + "\"");
            }
        }
        if (!failure_) {
            complete("Button1");  // 入力完了
        }
    }

    void ids(bool set_stage) {
        Tform2& f = a_.form2;
        const std::string_view prefix = set_stage ? set_id_prefix : verification_prefix;
        if (set_stage) {
            if (count_.battles == 0) {
                count_.battles = count_.total - count_.to_first_turn;
            }
            if (auto why = mirrored()) {
                fail("at the set IDs: " + *why);
                return;
            }
        }
        // Both IDs to the chat, then each pastes the other's, which goes on to OK by itself; typed,
        // B's OK and A's.
        if (how_ == way::mouse) {
            a_copied("id_copy_b", f.screen.kensyou_l.text);
            const std::string a_line = *host_b_.clipboard;
            b_copied(&Tform2::id_copy_bClick);
            *host_b_.clipboard = a_line;
            b_.form2.id_paste_bClick();
        } else {
            b_.form2.screen.kensyou_l2.text = duel_pair::typed_id(f.screen.kensyou_l.text, prefix, false);
            type_into("kensyou_l2", duel_pair::typed_id(b_.form2.screen.kensyou_l.text, prefix, false));
            b_.form2.input_bClick();
        }
        if (failure_) {
            return;
        }
        const bool taken = set_stage ? b_.form2.st.duel_phase == phase_idle && b_.form2.screen.end_box.visible
                                     : b_.form2.st.turn_no >= 1;
        if (!taken) {
            fail("B refused A's ID");
            return;
        }
        if (how_ == way::mouse) {
            if (!watching_) {
                click("id_paste_b");  // and OK, then the confirmation
            }
        } else {
            complete("input_b");  // OK, then the confirmation
        }
    }
    void first_turn_reached() {
        if (count_.to_first_turn == 0) {
            count_.to_first_turn = count_.total;
        }
    }

    void own_action() {
        first_turn_reached();
        Tform2& f = a_.form2;
        const duel_state& st = f.st;
        if (st.duel_phase == phase_pick_attacker) {
            if (auto why = mirrored(); why && !slipped_) {
                fail("before A's action: " + *why);
                return;
            }
            int attacker = 0;
            for (int k = 1; k <= 3 && attacker == 0; ++k) {
                if (may_act(st.units[k])) {
                    attacker = k;
                }
            }
            if (attacker == 0) {
                press("pass_b");
            } else if (how_ == way::keyboard) {
                leave_entry_fields();
                key(static_cast<Qt::Key>(Qt::Key_0 + attacker));
            } else {
                click("my_cg" + std::to_string(attacker));
            }
            return;
        }
        if (st.duel_phase == phase_pick_target) {
            int target = 0;
            for (int t = 4; t <= 6 && target == 0; ++t) {
                if (st.units[t].alive()) {
                    target = t;
                }
            }
            if (how_ == way::keyboard) {
                leave_entry_fields();
                key(static_cast<Qt::Key>(Qt::Key_0 + target));
            } else {
                click("e_cg" + std::to_string(target - 3));
            }
            return;
        }
        const duel_screen& s = f.screen;
        if (!s.ba_b.visible) {
            // The SELECT box: the first technique it offers, else the pass.
            for (int i = 1; i <= technique_count; ++i) {
                if (s.waza_box2.visible && s.m[i].visible) {
                    if (how_ == way::keyboard) {
                        leave_entry_fields();
                        key(static_cast<Qt::Key>(Qt::Key_A + technique_row(i) - 1));  // its row's key
                    } else {
                        press("m" + std::to_string(i));
                    }
                    return;
                }
            }
            press("pass_b");
            return;
        }
        // The BATTLE NUMBER is shown: to B, who resolves it, then A's BATTLE PHASE.
        const std::string shown = s.battle_num_l.text;
        const battle_number_read bn = parse_battle_number_text(shown);
        if (!bn.ok()) {
            fail("A shows no BATTLE NUMBER: \"" + shown + "\"");
            return;
        }
        if (slipped_) {
            refused_then_taken_back(shown);
            return;
        }
        if (late_) {
            owed_ = coded_battle_number(f.field_code, shown);
            press("ba_b");
            return;
        }
        if (how_ == way::mouse) {
            a_copied("bn_copy_b", coded_battle_number(f.field_code, shown));
            b_.form2.bn_paste_bClick();
        } else {
            b_.form2.screen.battle_num_l.text = std::string(bn.digits);
        }
        const int32_t turn = b_.form2.st.turn_no;
        if (how_ == way::keyboard) {
            b_.form2.ba_bClick();
        }
        if (b_.form2.st.duel_phase == phase_enemy_action && b_.form2.st.turn_no == turn) {
            fail("B refused A's BATTLE NUMBER " + shown);
            return;
        }
        ++count_.actions;
        complete("ba_b");
    }

    // The battle of A's action has run; B still waits for its number, which A copies now.
    void deliver_owed() {
        const duel_screen& s = a_.form2.screen;
        if (owed_count_++ % 2 == 0) {
            if (!s.sent_bn_l.visible || !owed_.ends_with(s.sent_bn_l.text)) {
                fail("A's number is not kept after BATTLE PHASE: \"" + s.sent_bn_l.text + "\"");
                return;
            }
            a_copied("sent_bn_copy_b", owed_);
        } else {
            click("log_b");
            int row = 0;
            for (int r = 0; r < log_rows && row == 0; ++r) {
                if (s.log_copy_b[r].visible && s.log_text_l[r].text == owed_) {
                    row = r + 1;
                }
            }
            if (row == 0) {
                fail("A's record has no row with " + owed_);
                return;
            }
            a_copied("log_copy_b" + std::to_string(row), owed_);
            click("log_b");
        }
        if (failure_) {
            return;
        }
        const int32_t turn = b_.form2.st.turn_no;
        b_.form2.bn_paste_bClick();  // and BATTLE PHASE
        if (b_.form2.st.duel_phase == phase_enemy_action && b_.form2.st.turn_no == turn) {
            fail("B refused A's BATTLE NUMBER " + owed_);
            return;
        }
        ++count_.actions;
        owed_.clear();
    }

    // A's line after the slip: B refuses it for its code and says so; told in the chat, A takes its
    // number back (the confirmation is answered by the next steps).
    void refused_then_taken_back(const std::string& shown) {
        a_copied("bn_copy_b", coded_battle_number(a_.form2.field_code, shown));
        host_b_.messages.clear();
        const int32_t turn = b_.form2.st.turn_no;
        b_.form2.bn_paste_bClick();
        b_.form2.ba_bClick();  // B's player presses BATTLE PHASE too: refused again
        if (b_.form2.st.turn_no != turn || b_.form2.st.duel_phase != phase_enemy_action) {
            fail("B took the line of a field that parted from its own");
            return;
        }
        if (host_b_.messages.empty() ||
            host_b_.messages.back().find("二人のフィールドが分かれました") == std::string::npos) {
            fail("B did not say that the fields parted");
            return;
        }
        slipped_ = false;
        repaste_ = true;
        click("fix_b");
    }

    void opponent_action() {
        first_turn_reached();
        if (repaste_) {
            // Back before the mistyped number: B's line copied from the chat again, pasted, and on.
            repaste_ = false;
            if (a_.form2.st.turn_no != b_.form2.st.turn_no - 1 || !a_.form2.screen.bn_paste_b.visible) {
                fail("入力しなおす did not return to the mistyped number");
                return;
            }
            QGuiApplication::clipboard()->setText(QString::fromStdString(b_line_));
            click("bn_paste_b");
            corrected_ = true;
            return;
        }
        if (b_.form2.st.duel_phase != phase_pick_attacker) {
            fail("neither side chooses");
            return;
        }
        if (auto why = mirrored()) {
            fail("before B's action: " + *why);
            return;
        }
        const std::string shown = player_b_.play_turn(b_.form2);
        const battle_number_read bn = parse_battle_number_text(shown);
        if (!bn.ok()) {
            fail("B shows no BATTLE NUMBER: \"" + shown + "\"");
            return;
        }
        if (how_ == way::mouse) {
            b_copied(&Tform2::bn_copy_bClick);
        }
        b_.form2.ba_bClick();
        ++count_.actions;
        if (mistype_ && !corrected_ && !slipped_) {
            // Typed by hand with the target wrong, or else the chance digit.
            b_line_ = QGuiApplication::clipboard()->text().toStdString();
            std::string wrong(bn.digits);
            for (char t = '4'; t <= '6' && wrong == bn.digits; ++t) {
                if (t != wrong[1] && a_.form2.st.units[t - '3'].alive()) {
                    wrong[1] = t;
                }
            }
            if (wrong == bn.digits) {
                wrong[3] = static_cast<char>('0' + (wrong[3] - '0' + 5) % 10);
            }
            click("battle_num_l");
            type(wrong);
            click("ba_b");
            slipped_ = true;
            if (!mirrored()) {
                fail("the mistyped number " + wrong + " changed nothing");
            }
            return;
        }
        if (how_ == way::mouse) {
            if (!watching_) {
                click("bn_paste_b");  // and BATTLE PHASE
            }
            return;
        }
        type_into("battle_num_l", std::string(bn.digits));
        if (!failure_) {
            complete("ba_b");
        }
    }

    way how_;
    bool automatic_;
    bool late_;
    bool passing_;
    bool watching_;
    std::optional<std::string> watched_;  // A's screen as the watch was given B's text
    bool mistype_;
    bool slipped_ = false;    // A's field parted from B's
    bool repaste_ = false;    // A took its number back and pastes the right one next
    bool corrected_ = false;  // and did
    std::string b_line_;      // B's chat line that A mistyped
    std::string owed_;        // A's number that B has not had yet
    int owed_count_ = 0;
    QApplication& app_ = application();  // before any widget
    fs::path dir_a_, dir_b_;
    quick_qt_host host_a_{nullptr, QStringLiteral("LUMARE")};
    program a_{host_a_, dir_a_, dir_a_};
    main_window menu_{a_.form1};
    duel_window duel_{a_.form2};
    headless_host host_b_;
    program b_{host_b_, dir_b_, dir_b_};
    random_player player_b_{12};
    QWidget chat_;  // the chat's window, which the player looks away to

    input_count count_;
    int minute_ = 0;
    int depth_ = 0;
    bool activating_ = false, auto_clicked_ = false, rewarded_ = false, done_ = false;
    std::optional<std::string> failure_;
    std::string trace_;
    std::chrono::steady_clock::time_point started_at_;
};

const duel_case cases[] = {
    {"keyboard", way::keyboard, false, 250},
    {"keyboard, オート", way::keyboard, true, 160},
    {"copy and paste", way::mouse, false, 150},
    {"copy and paste, オート", way::mouse, true, 45},
    {"copy and paste, BATTLE PHASE first", way::mouse, false, 170, true},
    // The figures to reach: at most 30 inputs with the clipboard left alone, 25 with it watched.
    {"copy and paste, オート, dialogs pass", way::mouse, true, 31, false, true},
    {"clipboard watched, オート, dialogs pass", way::mouse, true, 26, false, true, true},
    {"copy and paste, a mistyped number taken back", way::mouse, false, 200, false, false, false, true},
};

class WindowDuel : public ::testing::TestWithParam<duel_case> {};

TEST_P(WindowDuel, WholeDuelThroughTheWindows) {
    const duel_case& c = GetParam();
    window_duel duel(c);
    const std::optional<std::string> failure = duel.play();
    ASSERT_FALSE(failure.has_value()) << *failure;
    const input_count& n = duel.count();
    EXPECT_TRUE(duel.a().form1.screen.window.visible);
    EXPECT_FALSE(duel.a().form2.screen.window.visible);
    EXPECT_EQ(duel.a().data.save_data.last_result + duel.b().data.save_data.last_result, 1);
    std::printf(
        "[ inputs ] %s: %d in all (%d keys, %d of them Tab, %d clicks): %d to the first turn, %d for "
        "%d actions, %d to the menu; a duel of six actions: %.0f\n",
        c.name, n.total, n.keys, n.tabs, n.clicks, n.to_first_turn, n.battles, n.actions, n.to_menu,
        n.per_six_actions());
    EXPECT_GT(n.actions, 0);
    // Generous bounds: a way that needs far more inputs has lost something.
    EXPECT_LT(n.per_six_actions(), c.bound) << c.name;
    if (c.how == way::keyboard) {
        EXPECT_EQ(n.clicks, 0) << "the keyboard alone";
    } else if (!c.mistype) {
        EXPECT_EQ(n.keys, 0) << "the mouse alone";
    }
    EXPECT_EQ(duel.corrected(), c.mistype);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowDuel, ::testing::ValuesIn(cases), [](const auto& info) {
    return std::string(info.param.how == way::keyboard ? "Keyboard" : "CopyAndPaste") +
           (info.param.automatic ? "Auto" : "") + (info.param.late ? "BattlePhaseFirst" : "") +
           (info.param.passing ? "DialogsPass" : "") + (info.param.watching ? "ClipboardWatched" : "") +
           (info.param.mistype ? "MistypedNumberTakenBack" : "");
});

}  // namespace
}  // namespace lumare
