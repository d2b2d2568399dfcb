// The five number fields of the warrior number entry, on any text typed into them: a change, the
// loss of focus and a read never fail; after the focus has left, every field reads inside its range;
// a plain number in range reads as itself and is left alone; a whole warrior number pasted into one
// field fills all five with its numbers; another text of the chat is refused with a word and
// leaves the field as it was; other text with anything but digits and signs reads as the
// lower bound; "入力完了" then places cards and icons the fields can hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "duel/chat_texts.h"
#include "fuzz/duel_harness.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace lumare;

bool only_digits_and_signs(std::string_view t) {
    for (char c : t) {
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-'))
            return false;
    }
    return true;
}

void check_field(fuzz::duel_harness& h, int field, const std::string& text) {
    control& f = h.form.screen.num[field];
    const int32_t value_before = f.value;
    f.text = text;
    const std::size_t sounds = h.host.sounds.size();
    const std::size_t messages = h.host.messages.size();
    h.form.num_changed(field);
    FUZZ_CHECK(h.host.sounds.size() == sounds + 1);
    if (h.host.sounds.back().second != "key.wav") {
        // Another text of the chat (or a warrior number that cannot be read) is refused with a word:
        // the field holds what it held.
        FUZZ_CHECK(h.host.sounds.back().second == "no.wav" && h.host.messages.size() == messages + 1);
        FUZZ_CHECK(!read_pasted_warrior_number(text) && pasted_text_kind(text) != chat_text_kind::none);
        FUZZ_CHECK(f.value == value_before && f.text == std::to_string(value_before));
        return;
    }

    const int32_t read = h.form.num_value(field);
    // A text that reads as a whole warrior number is pasted: each field holds its number.
    if (const auto pasted = read_pasted_warrior_number(text)) {
        for (int k = 1; k <= 5; ++k) {
            const control& each = h.form.screen.num[k];
            FUZZ_CHECK(each.text == std::to_string((*pasted)[k - 1]) && each.value == (*pasted)[k - 1]);
        }
        FUZZ_CHECK(read == (*pasted)[field - 1]);
    } else {
        FUZZ_CHECK(f.text == text);  // reading changes nothing
        if (!only_digits_and_signs(text))
            FUZZ_CHECK(read == f.minimum);
        for (int32_t n = f.minimum; n <= f.maximum; n += 37) {
            if (text == std::to_string(n))
                FUZZ_CHECK(read == n);
        }
    }

    h.form.num_exit(field);
    const std::string after = f.text;
    const int32_t value = h.form.num_value(field);
    FUZZ_CHECK(value >= f.minimum && value <= f.maximum);
    // A number read inside the range is kept. (A read of the lower bound may stand for text beyond
    // 32 bits, which the loss of focus clamps to the upper bound.)
    if (read > f.minimum && read <= f.maximum)
        FUZZ_CHECK(value == read);
    h.form.num_exit(field);
    FUZZ_CHECK(f.text == after && h.form.num_value(field) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (texts.size() < 5) {
        const std::size_t end = input.find('\n', start);
        texts.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    texts.resize(5);

    fuzz::duel_harness h;
    for (int field : {0, 6, -1, 1000}) {
        // Not a number field: nothing happens and nothing breaks.
        FUZZ_CHECK(h.form.num_value(field) == 0);
        h.form.num_exit(field);
        h.form.num_changed(field);
    }
    for (int field = 1; field <= 5; ++field) check_field(h, field, texts[field - 1]);

    // "入力完了" with what the fields now hold, after a setup that drew three own cards.
    h.data.save_data.deck = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    h.form.duel_setup();
    duel_screen& s = h.form.screen;
    for (int field = 1; field <= 5; ++field) s.num[field].text = texts[field - 1];
    FUZZ_CHECK(s.INPUT_box.visible && s.number_box.visible);
    h.form.Button1Click();
    for (int slot = 4; slot <= 6; ++slot) {
        const tchar& u = h.form.st.units[slot];
        FUZZ_CHECK(u.card_no >= 0 && u.card_no <= 199);
        FUZZ_CHECK(u.name == h.data.defs->card_table[u.card_no].name);
        FUZZ_CHECK(u.element == element_of_card(u.card_no));
    }
    FUZZ_CHECK(number_of(h.form.st.enemy_icon1) >= -1 && number_of(h.form.st.enemy_icon1) <= 199);
    FUZZ_CHECK(number_of(h.form.st.enemy_icon2) >= -1 && number_of(h.form.st.enemy_icon2) <= 199);
    FUZZ_CHECK(s.kensyou_l.text.rfind("検証ＩＤ：", 0) == 0);
    return 0;
}
