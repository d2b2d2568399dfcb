// The host of the program in a web page (see page_host.h).
#include "web/page_host.h"

#include <algorithm>
#include <utility>

namespace lumare {

void page_host::queue(page_event e) {
    events_.push_back(std::move(e));
}

bool page_host::run_one() {
    // A dialog's answer belongs to the dialog that waits for it, never to a handler.
    const auto next = std::find_if(events_.begin(), events_.end(), [](const page_event& e) {
        return e.what != page_event::kind::dialog_answer;
    });
    if (next == events_.end()) {
        return false;
    }
    page_event e = std::move(*next);
    events_.erase(next);
    if (e.with_clipboard) {
        clipboard_ = e.text;
    }
    if (e.what == page_event::kind::close) {
        closed_ = true;
    }
    if (dispatch) {
        dispatch(e);
    }
    return true;
}

void page_host::repaint() {
    if (page.repaint) {
        page.repaint();
    }
}

void page_host::process_events() {
    // Only what is queued now: a handler that queues nothing new cannot keep this going.
    for (std::size_t n = events_.size(); n > 0 && run_one(); --n) {
    }
}

void page_host::wait_for_events() {
    const int64_t start = now_ms();
    int64_t until = start + refresh_ms;
    if (wake_ >= 0 && wake_ < until) {
        until = wake_;
    }
    wake_ = -1;
    while (!run_one()) {
        if (closed_ || now_ms() >= until) {
            // Nothing happened until the refresh (or the asked wake-up): the refresh is the event.
            page_event tick;
            tick.what = page_event::kind::tick;
            if (dispatch && !closed_) {
                dispatch(tick);
            }
            return;
        }
        if (yield) {
            yield(until);
        }
    }
}

void page_host::wake_at(int64_t deadline) {
    if (wake_ < 0 || deadline < wake_) {
        wake_ = deadline;
    }
}

void page_host::pause_ms(int ms) {
    const int64_t until = now_ms() + ms;
    while (now_ms() < until && yield) {
        yield(until);
    }
}

int64_t page_host::now_ms() {
    return clock ? clock() : 0;
}

int page_host::ask(std::string_view title, std::string_view text, bool question, preset focus) {
    if (closed_ || !page.dialog) {
        return question ? 0 : 1;
    }
    page.dialog(title, text, question, focus);
    for (;;) {
        const auto answer = std::find_if(events_.begin(), events_.end(), [](const page_event& e) {
            return e.what == page_event::kind::dialog_answer;
        });
        if (answer != events_.end()) {
            const int value = answer->value;
            events_.erase(answer);
            return value;
        }
        if (closed_ || std::any_of(events_.begin(), events_.end(),
                                   [](const page_event& e) { return e.what == page_event::kind::close; })) {
            // A page left with a dialog open answers it as its Esc would.
            return question ? 0 : 1;
        }
        if (!yield) {
            return question ? 0 : 1;
        }
        yield(now_ms() + refresh_ms);
    }
}

void page_host::message_box(std::string_view text) {
    ask({}, text, false, preset::yes);
}

bool page_host::confirm(std::string_view title, std::string_view text, preset focus) {
    return ask(title, text, true, focus) == 1;
}

bool page_host::open_url(const std::string& url) {
    // Only a web address leaves the page; anything else could name a script or a local file.
    if (!is_web_address(url) || !page.open_url) {
        return false;
    }
    page.open_url(url);
    return true;
}

void page_host::close_program() {
    closed_ = true;
    if (page.close) {
        page.close();
    }
}

std::string page_host::clipboard_text() {
    return clipboard_;
}

void page_host::set_clipboard_text(const std::string& text) {
    clipboard_ = text;
    if (page.set_clipboard) {
        page.set_clipboard(text);
    }
}

void page_host::play_sound(int channel, std::string_view file) {
    if (page.play_sound) {
        page.play_sound(channel, file);
    }
}

void page_host::play_music(const std::string& file) {
    if (page.play_music) {
        page.play_music(file);
    }
}

void page_host::stop_music() {
    if (page.stop_music) {
        page.stop_music();
    }
}

}  // namespace lumare
