#include "sim/headless_host.h"

#include "duel/tform2.h"

namespace lumare {

void headless_host::wait_for_events() {
    ++waits;
    // The duel screen's refresh timer is what wakes a real wait at the latest, unless the wait asked
    // to be woken sooner.
    const int64_t refresh = clock_ms + 50;
    clock_ms = wake_deadline > clock_ms && wake_deadline < refresh ? wake_deadline : refresh;
    if (on_wait) {
        on_wait();
    } else {
        answer_wait();
    }
}

void headless_host::answer_wait() {
    if (duel != nullptr) {
        duel->click();
    }
}

void headless_host::record_sound(int channel, std::string_view file) {
    sounds.emplace_back(channel, file);
}

bool headless_host::confirm(std::string_view title, std::string_view text, preset focus) {
    if (record_dialogs) {
        confirms.emplace_back(title, text);
        confirm_presets.push_back(focus);
    }
    if (confirm_answers.empty()) {
        return true;
    }
    bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

bool headless_host::open_url(const std::string& url) {
    if (!is_web_address(url) || !has_browser) {
        return false;
    }
    opened_urls.push_back(url);
    return true;
}

}  // namespace lumare
