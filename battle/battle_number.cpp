// The BATTLE NUMBER both ways: the acting side writes attacker, target, technique digit, chance
// digit and technique page as five digits; the receiving side reads them back from its own point of
// view (the acting side's slot k is its slot k+3 and the other way round) and checks them against
// its own field before anything of the action runs.
#include <optional>
#include <string>

#include "data/number_text.h"
#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "rules/battle.h"
#include "text/catalogue.h"

namespace lumare {

namespace {

// The first of the receiving side's checks that the action fails, none when it passes them all.
entry_reason first_failed_check(const read_entry& r, const duel_state& st) {
    if (r.tgt_slot < 1 || r.tgt_slot > 3) {
        return entry_reason::target_not_own;
    }
    if (!st.units[r.tgt_slot].alive()) {
        return entry_reason::target_dead;
    }
    if (r.atk_slot < 4 || r.atk_slot > 6) {
        return entry_reason::attacker_not_opponent;
    }
    if (!st.units[r.atk_slot].alive()) {
        return entry_reason::attacker_dead;
    }
    if (r.waza_no < 1) {
        return entry_reason::no_technique;
    }
    if (r.waza_sub > 2) {
        return entry_reason::page_too_high;
    }
    return entry_reason::none;  // the chance digit is a digit, 0..9
}

}  // namespace

bool only_ascii_digits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

read_entry parse_battle_number(std::string_view text, const duel_state& st) {
    read_entry r;
    const battle_entry_read e = parse_battle_number_entry(text);
    switch (e.refusal) {
        case chat_refusal::none:
            break;
        case chat_refusal::empty:
            r.verdict = entry_verdict::empty;
            r.reason = entry_reason::empty;
            return r;
        case chat_refusal::out_of_range:
            r.verdict = entry_verdict::wrong;
            r.reason = entry_reason::out_of_range;
            return r;
        default:
            r.verdict = entry_verdict::not_digits;
            r.reason = entry_reason::not_digits;
            return r;
    }
    r.atk_slot = e.digits[0] + 3;
    r.tgt_slot = e.digits[1] - 3;
    r.waza_no = e.digits[2];
    r.bn_rand = e.digits[3];
    r.waza_sub = e.digits[4];
    // A longer entry in range has leading zeros ("024100"): not a five-digit number. Its first digit
    // 0 names no opponent's fighter, so the checks below would refuse it as well.
    r.reason = text.size() != bn_digit_count ? entry_reason::out_of_range : first_failed_check(r, st);
    r.verdict = r.reason == entry_reason::none ? entry_verdict::accepted : entry_verdict::wrong;
    return r;
}

bool Tform2::battle_entry_takes(std::string_view entry) const {
    // The same readings as read_battle_number's, without its messages.
    if (!only_ascii_digits(entry)) {
        if (const std::optional<pasted_battle_number> pasted = read_pasted_battle_number(entry)) {
            return (!pasted->turn || *pasted->turn == st.turn_no) &&
                   parse_battle_number(pasted->digits, st).verdict == entry_verdict::accepted;
        }
    }
    return parse_battle_number(entry, st).verdict == entry_verdict::accepted;
}

bool Tform2::read_battle_number() {
    // A line pasted from the chat brings its turn: a number of another turn is stale or skipped, and
    // playing it would part the two programs. Its digits then go through the checks below.
    std::string_view entry = screen.battle_num_l.text;
    std::optional<pasted_battle_number> pasted;
    if (!only_ascii_digits(entry)) {
        pasted = read_pasted_battle_number(entry);
    }
    if (pasted) {
        if (pasted->turn && *pasted->turn != st.turn_no) {
            platform.play_sound(0, "no.wav");
            presenter.message(msg::other_turns_number, {*pasted->turn, st.turn_no});
            return false;
        }
        // The line's field code is the sender's field as this turn began: another than the own
        // means the two fields parted since the last line whose code agreed.
        if (const std::optional<std::string> code = read_field_code(entry)) {
            if (*code != field_code) {
                platform.play_sound(0, "no.wav");
                ++busy;
                platform.message_box(
                    agreed_turn > 0 ? message_text(msg::fields_parted_between,
                                                   {agreed_turn, st.turn_no, *code, field_code})
                                    : message_text(msg::fields_parted_by, {st.turn_no, *code, field_code}));
                --busy;
                return false;
            }
            agreed_turn = st.turn_no;
        }
        entry = pasted->digits;
    } else if (const chat_text_kind kind = pasted_text_kind(entry);
               kind != chat_text_kind::none && kind != chat_text_kind::battle_number) {
        // Another text of the chat, pasted into the wrong entry: said by its name.
        platform.play_sound(0, "no.wav");
        ++busy;
        platform.message_box(message_text(msg::pasted_other_text, {chat_text_name(kind)}));
        --busy;
        return false;
    }
    const read_entry r = parse_battle_number(entry, st);
    switch (r.verdict) {
        case entry_verdict::empty:
            platform.play_sound(0, "no.wav");
            return false;
        case entry_verdict::not_digits:
            // The entry stays as typed for the player to correct; nothing of the duel changes.
            platform.play_sound(0, "no.wav");
            // The box runs its own event loop: nothing else may start meanwhile.
            ++busy;
            platform.message_box(message_text(msg::battle_number_digits));
            --busy;
            return false;
        case entry_verdict::wrong:
            platform.play_sound(0, "no.wav");
            presenter.message(msg::entry_wrong, {});
            return false;
        case entry_verdict::accepted:
            break;
    }
    remember_entry_point();
    st.atk_slot = r.atk_slot;
    st.tgt_slot = r.tgt_slot;
    st.waza_no = r.waza_no;
    st.waza_sub = r.waza_sub;
    st.bn_rand = r.bn_rand;
    // The opponent's line as it was sent: its turn is this turn, its digits the five read.
    note_text(false, std::string(turn_word) + std::to_string(st.turn_no) + std::string(bn_prefix) +
                         std::string(entry));
    hide_sent_number();
    return true;
}

}  // namespace lumare
