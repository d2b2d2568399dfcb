// The BATTLE NUMBER both ways: the acting side writes attacker, target, technique digit, chance
// digit and technique page as five digits; the receiving side reads them back from its own point of
// view (the acting side's slot k is its slot k+3 and the other way round) and checks them against
// its own field before anything of the action runs.
#include <charconv>
#include <string>

#include "battle/battle.h"
#include "duel/tform2.h"

namespace lumare {

std::string battle_number_text(int32_t turn_no, int32_t atk_slot, int32_t tgt_slot, int32_t waza_no,
                               int32_t bn_rand, int32_t waza_sub) {
    return "ターン" + std::to_string(turn_no) + "／ＢＮ：" + std::to_string(atk_slot) +
           std::to_string(tgt_slot) + std::to_string(waza_no) + std::to_string(bn_rand) +
           std::to_string(waza_sub);
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The whole entry as a 32-bit integer: leading blanks and one sign allowed, nothing after the
// digits. nullopt for anything else, a number too large for 32 bits included.
std::optional<int32_t> whole_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

read_entry parse_battle_number(std::string_view text, const duel_state& st) {
    read_entry r;
    if (text.empty()) {
        r.verdict = entry_verdict::empty;
        return r;
    }
    const std::optional<int32_t> whole = whole_number(text);
    if (!whole) {
        r.verdict = entry_verdict::not_digits;
        return r;
    }
    if (*whole > 99999 || *whole < 10000) {
        r.verdict = entry_verdict::wrong;
        return r;
    }
    // A number in range has at least five characters; each of the first five must be a digit
    // (a leading sign or blank is not).
    for (size_t i = 0; i < 5; ++i) {
        if (i >= text.size() || !is_digit(text[i])) {
            r.verdict = entry_verdict::not_digits;
            return r;
        }
    }
    r.atk_slot = (text[0] - '0') + 3;
    r.tgt_slot = (text[1] - '0') - 3;
    r.waza_no = text[2] - '0';
    r.bn_rand = text[3] - '0';
    r.waza_sub = text[4] - '0';
    const bool ok = r.tgt_slot >= 1 && r.tgt_slot <= 3 && st.units[r.tgt_slot].alive() &&  //
                    r.atk_slot >= 4 && r.atk_slot <= 6 && st.units[r.atk_slot].alive() &&  //
                    r.waza_no >= 1 && r.waza_no <= 9 &&                                    //
                    r.waza_sub >= 0 && r.waza_sub <= 2 &&                                  //
                    r.bn_rand >= 0 && r.bn_rand <= 9;
    r.verdict = ok ? entry_verdict::accepted : entry_verdict::wrong;
    return r;
}

bool Tform2::read_battle_number() {
    const read_entry r = parse_battle_number(screen.battle_num_l.text, st);
    switch (r.verdict) {
        case entry_verdict::empty:
            platform.play_sound(0, "no.wav");
            return false;
        case entry_verdict::not_digits:
            // The entry stays as typed for the player to correct; nothing of the duel changes.
            platform.play_sound(0, "no.wav");
            // The box runs its own event loop: nothing else may start meanwhile.
            ++busy;
            platform.message_box("BATTLE NUMBERは５ケタの数字で入力して下さい");
            --busy;
            return false;
        case entry_verdict::wrong:
            platform.play_sound(0, "no.wav");
            type_msg("入力が間違っている可能性があります。【数字部分】のみを正しく入力して下さい");
            return false;
        case entry_verdict::accepted:
            break;
    }
    st.atk_slot = r.atk_slot;
    st.tgt_slot = r.tgt_slot;
    st.waza_no = r.waza_no;
    st.waza_sub = r.waza_sub;
    st.bn_rand = r.bn_rand;
    return true;
}

}  // namespace lumare
