#pragma once
// A whole duel of two programs (sim/pair.h with a random player on each own turn), and every text
// the two players would have put into their chat, in the order they would have written it: the
// phrases, the warrior numbers, the verification IDs, one BATTLE NUMBER per action, the set IDs.
// What the programs themselves held after every action is kept beside it to check the verifier.

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/sjis.h"
#include "duel/chat_texts.h"
#include "duel/ids.h"
#include "sim/pair.h"
#include "sim/random_player.h"
#include "verify/replay.h"

namespace lumare {

struct chat_line {
    int who = 0;  // 0 proposer (program A), 1 accepter (program B)
    std::string text;
};

struct logged_duel {
    std::vector<chat_line> chat;
    std::vector<std::array<tchar, 3>> proposer_after, accepter_after;  // own slots 1..3 after each action
    std::vector<int> action_who;
    std::vector<int32_t> action_turn;  // the turn counter of the acting program before each action
    int32_t final_turn = 0;            // the counter when the duel was over
    int32_t proposer_last_result = -1;
    std::array<std::string, 2> set_ids;
    bool ended = false;
};

inline logged_duel play_logged_duel(uint32_t seed) {
    logged_duel out;
    pair_config cfg;
    cfg.seed = seed;
    cfg.runtime_dir = LUMARE_RUNTIME_DIR;
    cfg.work_dir = fast_work_dir();
    duel_pair p(cfg);
    p.start_programs();
    if (auto refused = p.invite_and_start()) {
        throw std::runtime_error(*refused);
    }
    out.chat.push_back({0, p.a.menu().screen.duel_text.text});
    out.chat.push_back({1, p.b.menu().screen.duel_text.text});
    out.chat.push_back({0, p.a.duel().screen.num_l2.text});
    out.chat.push_back({1, p.b.duel().screen.num_l2.text});
    p.enter_warrior_numbers();
    out.chat.push_back({0, p.a.duel().screen.kensyou_l.text});
    out.chat.push_back({1, p.b.duel().screen.kensyou_l.text});
    if (!p.exchange_verification_ids()) {
        throw std::runtime_error("the pair did not start its duel");
    }
    random_player player(seed * 31u + 5u);
    for (int round = 0; round < 24; ++round) {
        duel_pair::side* acting = p.acting_side();
        if (acting == nullptr) {
            break;
        }
        const std::string shown = duel_pair::choose_action(*acting, player);
        const int who = acting == &p.a ? 0 : 1;
        out.chat.push_back({who, shown});
        out.action_who.push_back(who);
        out.action_turn.push_back(acting->duel().st.turn_no);
        if (auto refused = p.resolve_action(*acting, shown)) {
            throw std::runtime_error(*refused);
        }
        std::array<tchar, 3> pa{}, pb{};
        for (int k = 0; k < 3; ++k) {
            pa[k] = p.a.duel().st.units[k + 1];
            pb[k] = p.b.duel().st.units[k + 1];
        }
        out.proposer_after.push_back(pa);
        out.accepter_after.push_back(pb);
    }
    out.final_turn = p.a.duel().st.turn_no;
    if (p.a.duel().st.duel_phase == phase_set_id && p.b.duel().st.duel_phase == phase_set_id) {
        out.ended = true;
        out.set_ids = {p.a.duel().screen.kensyou_l.text, p.b.duel().screen.kensyou_l.text};
        out.chat.push_back({0, out.set_ids[0]});
        out.chat.push_back({1, out.set_ids[1]});
        out.proposer_last_result = p.a.prog->data.save_data.last_result;
    }
    return out;
}

// The players' names in the logs the tests write: the proposer's, then the accepter's.
inline constexpr const char* player_names[2] = {"alice", "bob"};

// The verifier over the build's shipped tables.
inline verify_options shipped_tables() {
    verify_options o;
    o.runtime_dir = LUMARE_RUNTIME_DIR;
    return o;
}

// "alice: text" in Shift-JIS with CR LF after the lines `opening` (UTF-8, CR LF); IDs and BATTLE
// NUMBERs pasted as the bare number part, as the help page tells the receiving player to type them.
inline std::string colon_format_sjis(const logged_duel& d, std::string_view opening = {}) {
    std::string s(opening);
    for (const chat_line& c : d.chat) {
        std::string text = c.text;
        for (std::string_view prefix : {verification_prefix, set_id_prefix}) {
            if (text.rfind(prefix, 0) == 0) {
                text = text.substr(prefix.size());
            }
        }
        if (text.rfind("ターン", 0) == 0) {
            text = text.substr(text.size() - 5);
        }
        s += std::string(player_names[c.who]) + ": " + text + "\r\n";
    }
    return utf8_to_sjis(s);
}

// The duel with the BATTLE NUMBER of action `action` (from 0) changed to `digits`.
inline logged_duel with_battle_number(const logged_duel& d, size_t action, const std::string& digits) {
    logged_duel t = d;
    size_t seen = 0;
    for (chat_line& c : t.chat) {
        if (c.text.rfind("ターン", 0) == 0 && seen++ == action) {
            c.text = c.text.substr(0, c.text.size() - 5) + digits;
        }
    }
    return t;
}

}  // namespace lumare
