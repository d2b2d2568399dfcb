// The ID entry ("相手ＩＤ" and OK) on any text, at the verification stage and at the set ID stage: the
// entry matches exactly when it is the expected number, bare or behind the stage's own prefix, or a
// chat line holding the stage's own text of it (as read for pasting); a match
// leads on (duel start, reward card), a mismatch changes nothing of the duel, an empty entry or a "No"
// in the confirmation changes nothing at all.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "duel/chat_texts.h"
#include "duel/ids.h"
#include "fuzz/duel_harness.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace lumare;

// Both programs' setups up to the ID entry of this one: own cards drawn, the opponent's typed in.
void to_verification_stage(fuzz::duel_harness& h) {
    h.data.save_data.deck = {11, 12, 13, 14, 15, 16, 17, 18, 19, 21};
    h.data.save_data.equipped_icon = {3, -1};
    h.data.save_data.duel_role = proposer_code;
    h.form.duel_setup();
    const int32_t numbers[6] = {0, 40, 41, 42, 5, -1};
    for (int i = 1; i <= 5; ++i) h.form.screen.num[i].text = std::to_string(numbers[i]);
    h.form.Button1Click();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5)
        return 0;
    int32_t expected = 0;
    std::memcpy(&expected, data, 4);
    const uint8_t flags = data[4];
    const bool set_stage = (flags & 1) != 0;
    const bool answer_no = (flags & 2) != 0;
    const std::string entry(reinterpret_cast<const char*>(data) + 5, size - 5);

    const std::string number = std::to_string(expected);
    const std::string_view prefix = set_stage ? set_id_prefix : verification_prefix;
    const std::string_view wrong_prefix = set_stage ? verification_prefix : set_id_prefix;
    const bool typed_match = entry == number || entry == std::string(prefix) + number;
    FUZZ_CHECK(id_matches(entry, expected, prefix) == typed_match);
    const std::optional<std::string> pasted =
        read_pasted_id(entry, set_stage ? chat_text_kind::set_id : chat_text_kind::verification_id);
    const bool should_match = pasted ? *pasted == number : typed_match;
    if (entry != number)
        FUZZ_CHECK(!id_matches(std::string(wrong_prefix) + number, expected, prefix));

    fuzz::duel_harness h;
    to_verification_stage(h);
    duel_screen& s = h.form.screen;
    FUZZ_CHECK(s.input_b.visible && s.kensyou_l2.visible && h.form.st.duel_phase == phase_idle);
    if (set_stage) {
        h.form.set_id_exchange();
        FUZZ_CHECK(h.form.st.duel_phase == phase_set_id && s.input_b.visible);
    }
    h.form.st.aite_id = expected;
    s.kensyou_l2.text = entry;
    if (answer_no)
        h.host.confirm_answers.push_back(false);

    const duel_state before = h.form.st;
    const tmy save_before = h.data.save_data;
    const std::size_t confirms = h.host.confirms.size();
    h.form.input_bClick();

    if (entry.empty() || answer_no) {
        FUZZ_CHECK(h.host.confirms.size() == confirms + (entry.empty() ? 0 : 1));
        FUZZ_CHECK(fuzz::same_state(h.form.st, before));
        FUZZ_CHECK(s.INPUT_box.visible && s.input_b.visible && s.kensyou_l2.text == entry);
        return 0;
    }
    if (!should_match) {
        FUZZ_CHECK(fuzz::same_state(h.form.st, before));
        FUZZ_CHECK(h.data.save_data.deck == save_before.deck);
        FUZZ_CHECK(s.moji_l.text.rfind("ＩＤが正しくありません", 0) == 0);
        FUZZ_CHECK(s.INPUT_box.visible);
        // The verification stage sends the player back to the warrior number; the set ID stage
        // lets the entry be corrected.
        FUZZ_CHECK(set_stage ? s.input_b.visible : (s.number_box.visible && !s.input_b.visible));
        return 0;
    }
    FUZZ_CHECK(!s.INPUT_box.visible);
    if (set_stage) {
        FUZZ_CHECK(s.end_box.visible && h.form.st.duel_phase == phase_idle);
        FUZZ_CHECK(h.data.save_data.duel_count == save_before.duel_count + 1);
    } else {
        FUZZ_CHECK(h.form.st.duel_phase == phase_pick_attacker || h.form.st.duel_phase == phase_enemy_action);
    }
    return 0;
}
