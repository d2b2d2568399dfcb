// The BATTLE NUMBER both ways: the acting side writes attacker, target, technique digit, chance
// digit and technique page as five digits; the receiving side reads them back from its own point of
// view (the acting side's slot k is its slot k+3 and the other way round) and checks them against
// its own field before anything of the action runs.
#include <string>

#include "battle/battle.h"
#include "duel/chat_texts.h"
#include "duel/tform2.h"

namespace lumare {

read_entry parse_battle_number(std::string_view text, const duel_state& st) {
    read_entry r;
    const battle_entry_read e = parse_battle_number_entry(text);
    switch (e.refusal) {
        case chat_refusal::none:
            break;
        case chat_refusal::empty:
            r.verdict = entry_verdict::empty;
            return r;
        case chat_refusal::out_of_range:
            r.verdict = entry_verdict::wrong;
            return r;
        default:
            r.verdict = entry_verdict::not_digits;
            return r;
    }
    r.atk_slot = e.digits[0] + 3;
    r.tgt_slot = e.digits[1] - 3;
    r.waza_no = e.digits[2];
    r.bn_rand = e.digits[3];
    r.waza_sub = e.digits[4];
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
