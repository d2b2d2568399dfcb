// The opponent's BATTLE NUMBER typed into battle_num_l on the own side's screen, on any text and any
// field of six fighters: the entry is taken exactly when it is five digits that name a living enemy
// attacker, a living own target, a technique digit 1..9, a page digit 0..2 (and any chance digit);
// a line pasted from the chat is read for its digits first, and refused when it names another turn;
// a refused entry changes nothing of the duel and stays in the field; a taken one, when the input
// asks for it, runs the whole battle phase of that action without a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "duel/chat_texts.h"
#include "fuzz/duel_harness.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace lumare;

// Input layout: flags, then per slot 1..6 a card byte, a status byte and hp and mp bytes, then the
// entry text. Flag bit 0: run the battle phase (ba_bClick) instead of the read alone; bit 1: the own
// field code is "KMTW" (else none was shown).
constexpr std::size_t header = 1 + 6 * 4;

bool expect_taken(const std::string& t, const duel_state& st) {
    if (t.size() != 5 || t[0] == '0')
        return false;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
    }
    const int atk = t[0] - '0' + 3, tgt = t[1] - '0' - 3, waza_no = t[2] - '0', waza_sub = t[4] - '0';
    return tgt >= 1 && tgt <= 3 && st.units[tgt].alive() && atk >= 4 && atk <= 6 && st.units[atk].alive() &&
           waza_no >= 1 && waza_no <= 9 && waza_sub <= 2;
}

// The five digits the entry stands for: a pasted chat line's, or the entry itself; none for a pasted
// number of another turn or with a field code other than the own.
std::optional<std::string> entered_digits(const std::string& entry, int32_t turn,
                                          const std::string& own_code) {
    if (const std::optional<pasted_battle_number> pasted = read_pasted_battle_number(entry)) {
        if (pasted->turn && *pasted->turn != turn)
            return std::nullopt;
        if (const std::optional<std::string> code = read_field_code(entry); code && *code != own_code)
            return std::nullopt;
        return pasted->digits;
    }
    return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < header)
        return 0;
    const bool run_battle = (data[0] & 1) != 0;
    fuzz::duel_harness h;
    duel_state& st = h.form.st;
    for (int slot = 1; slot <= 6; ++slot) {
        const uint8_t* b = data + 1 + (slot - 1) * 4;
        h.put(slot, b[0] % 200);
        tchar& u = st.units[slot];
        if ((b[1] & 0x80) != 0) {
            mark_fallen(u);
            u.hp = 0;
        } else {
            u.hp = b[2];
        }
        u.bad_st = static_cast<ailment_code>(b[1] % 6);
        u.good_st = static_cast<blessing_code>((b[1] >> 3) % 5);
        u.mp = b[3];
    }
    // The opponent's turn as its start leaves it: the field emptied and editable, BATTLE PHASE shown.
    st.turn_no = 1 + data[0] % 8;
    st.duel_phase = phase_enemy_action;
    h.data.save_data.duel_role = accepter_code;
    h.data.save_data.deck = {-1, -1, -1, 4, 5, 6, 7, 8, 9, 10};  // three are in the duel
    duel_screen& s = h.form.screen;
    s.battle_num_l.read_only = false;
    s.waza_box.visible = true;
    s.ba_b.visible = true;
    const std::string entry(reinterpret_cast<const char*>(data) + header, size - header);
    s.battle_num_l.text = entry;

    if ((data[0] & 2) != 0) {
        h.form.field_code = "KMTW";
    }
    const duel_state before = st;
    const std::optional<std::string> digits = entered_digits(entry, before.turn_no, h.form.field_code);
    const bool taken_expected = digits && expect_taken(*digits, before);
    if (!run_battle) {
        const bool taken = h.form.read_battle_number();
        FUZZ_CHECK(taken == taken_expected);
        FUZZ_CHECK(s.battle_num_l.text == entry);
        if (!taken) {
            FUZZ_CHECK(fuzz::same_state(st, before));
            FUZZ_CHECK(!h.host.sounds.empty() &&
                       h.host.sounds.back() == std::make_pair(0, std::string("no.wav")));
            return 0;
        }
        const std::string& d = *digits;
        FUZZ_CHECK(st.atk_slot == d[0] - '0' + 3 && st.tgt_slot == d[1] - '0' - 3);
        FUZZ_CHECK(st.waza_no == d[2] - '0' && st.bn_rand == d[3] - '0' && st.waza_sub == d[4] - '0');
        return 0;
    }

    h.form.ba_bClick();
    bool battled = false;
    for (const auto& sound : h.host.sounds) battled = battled || sound.second == "battle.wav";
    FUZZ_CHECK(battled == taken_expected);
    if (!taken_expected) {
        FUZZ_CHECK(fuzz::same_state(st, before));
        FUZZ_CHECK(s.ba_b.visible && s.battle_num_l.text == entry);
        return 0;
    }
    FUZZ_CHECK(!s.ba_b.visible || st.duel_phase == phase_own_action || st.duel_phase == phase_enemy_action);
    return 0;
}
