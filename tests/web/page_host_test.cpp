// The page's host: what the page queues reaches the program only where it waits, in order; a dialog
// waits for its own answer while the other events wait for it; a wait with nothing to do ends at the
// refresh; only web addresses leave the page.
#include "web/page_host.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace lumare {
namespace {

// A page driven by a script: each turn the browser gets, the clock moves and the next of the
// script's events (if any is due) is queued.
struct scripted_page {
    page_host host;
    int64_t clock = 0;
    std::deque<std::pair<int64_t, page_event>> script;  // at what time each is queued
    std::vector<std::string> ran;                       // what the program was given, in order
    std::vector<std::string> shown;                     // what the page was asked to show
    int turns = 0;

    scripted_page() {
        host.clock = [this] { return clock; };
        host.yield = [this](int64_t until) {
            ++turns;
            clock = script.empty() ? until : std::min(until, std::max(clock, script.front().first));
            while (!script.empty() && script.front().first <= clock) {
                host.queue(std::move(script.front().second));
                script.pop_front();
            }
        };
        host.dispatch = [this](const page_event& e) {
            ran.push_back(e.what == page_event::kind::tick ? "tick" : "row " + std::to_string(e.row));
        };
        host.page.dialog = [this](std::string_view, std::string_view text, bool question, host::preset) {
            shown.push_back(std::string(question ? "? " : "! ") + std::string(text));
        };
        host.page.open_url = [this](const std::string& url) { shown.push_back("url " + url); };
    }

    static page_event press(std::size_t row) {
        page_event e;
        e.row = row;
        return e;
    }
    static page_event answer(int value) {
        page_event e;
        e.what = page_event::kind::dialog_answer;
        e.value = value;
        return e;
    }
};

TEST(PageHost, QueuedEventsRunOnlyWhereTheProgramWaitsInOrder) {
    scripted_page p;
    p.host.queue(scripted_page::press(3));
    p.host.queue(scripted_page::press(5));
    EXPECT_TRUE(p.ran.empty());
    p.host.wait_for_events();
    EXPECT_EQ(p.ran, (std::vector<std::string>{"row 3"}));
    p.host.process_events();
    EXPECT_EQ(p.ran, (std::vector<std::string>{"row 3", "row 5"}));
    EXPECT_EQ(p.turns, 0);  // nothing to wait for: the browser was not asked
}

TEST(PageHost, AWaitGivesTheBrowserItsTurnUntilAnEventOrTheRefresh) {
    scripted_page p;
    p.script.push_back({20, scripted_page::press(7)});
    p.host.wait_for_events();
    EXPECT_EQ(p.ran, (std::vector<std::string>{"row 7"}));
    EXPECT_EQ(p.clock, 20);
    // Nothing more: the refresh ends the next wait, 50 ms on, or the wake-up asked for before it.
    p.host.wait_for_events();
    EXPECT_EQ(p.ran.back(), "tick");
    EXPECT_EQ(p.clock, 20 + page_host::refresh_ms);
    p.host.wake_at(p.clock + 10);
    p.host.wait_for_events();
    EXPECT_EQ(p.clock, 20 + page_host::refresh_ms + 10);
}

TEST(PageHost, ADialogWaitsForItsAnswerAndTheOtherEventsWaitForIt) {
    scripted_page p;
    p.script.push_back({5, scripted_page::press(2)});
    p.script.push_back({9, scripted_page::answer(1)});
    EXPECT_TRUE(p.host.confirm("確認", "よろしいですか？"));
    EXPECT_EQ(p.shown, (std::vector<std::string>{"? よろしいですか？"}));
    EXPECT_TRUE(p.ran.empty());  // the press waited for the answer
    p.host.process_events();
    EXPECT_EQ(p.ran, (std::vector<std::string>{"row 2"}));

    p.script.push_back({20, scripted_page::answer(0)});
    EXPECT_FALSE(p.host.confirm("確認", "閉じますか？"));
    p.script.push_back({30, scripted_page::answer(1)});
    p.host.message_box("ＩＤが正しくありません");
    EXPECT_EQ(p.shown.back(), "! ＩＤが正しくありません");
}

TEST(PageHost, APageLeftWithADialogOpenAnswersNo) {
    scripted_page p;
    page_event leave;
    leave.what = page_event::kind::close;
    p.script.push_back({5, leave});
    EXPECT_FALSE(p.host.confirm("確認", "よろしいですか？"));
}

TEST(PageHost, APasteBringsTheClipboardAndOnlyWebAddressesLeaveThePage) {
    scripted_page p;
    page_event paste = scripted_page::press(4);
    paste.text = "ターン3／ＢＮ：14100";
    paste.with_clipboard = true;
    p.host.queue(paste);
    p.host.wait_for_events();
    EXPECT_EQ(p.host.clipboard_text(), "ターン3／ＢＮ：14100");
    EXPECT_TRUE(p.host.open_url("https://example.org/chat"));
    EXPECT_FALSE(p.host.open_url("javascript:alert(1)"));
    EXPECT_FALSE(p.host.open_url("file:///etc/passwd"));
    EXPECT_EQ(p.shown, (std::vector<std::string>{"url https://example.org/chat"}));
}

}  // namespace
}  // namespace lumare
