// duel_log: writes the chat log of N whole duels to standard output, each played by two programs of
// their own (sim/pair.h, a random player choosing every action), as two honest players would have
// chatted it: the phrases, the warrior numbers, the verification IDs, one BATTLE NUMBER per action
// and the set IDs, "[12:01] <alice> text" a line. A seed whose duel does not reach its set IDs is
// left out, so that every duel of the log agrees with the rules; lumare-verify is measured on it
// (bench/verify_instructions_per_duel.sh).
//
//   duel_log N [FIRST_SEED]      (default first seed: 1)
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/pair.h"
#include "sim/random_player.h"

namespace {

using namespace lumare;

struct said {
    int who = 0;  // 0 the proposer, 1 the accepter
    std::string text;
};

// The texts of one duel in the order they were typed; empty when the duel did not reach its set IDs.
std::vector<said> play(uint32_t seed) {
    std::vector<said> out;
    pair_config config;
    config.seed = seed;
    config.runtime_dir = LUMARE_RUNTIME_DIR;
    config.work_dir = fast_work_dir();
    duel_pair p(config);
    p.start_programs();
    if (p.invite_and_start()) {
        return {};
    }
    out.push_back({0, p.a.menu().screen.duel_text.text});
    out.push_back({1, p.b.menu().screen.duel_text.text});
    out.push_back({0, p.a.duel().screen.num_l2.text});
    out.push_back({1, p.b.duel().screen.num_l2.text});
    p.enter_warrior_numbers();
    out.push_back({0, p.a.duel().screen.kensyou_l.text});
    out.push_back({1, p.b.duel().screen.kensyou_l.text});
    if (!p.exchange_verification_ids()) {
        return {};
    }
    random_player player(seed * 31u + 5u);
    for (int round = 0; round < 24; ++round) {
        duel_pair::side* acting = p.acting_side();
        if (acting == nullptr) {
            break;
        }
        const std::string shown = duel_pair::choose_action(*acting, player);
        out.push_back({acting == &p.a ? 0 : 1, shown});
        if (p.resolve_action(*acting, shown)) {
            return {};
        }
    }
    if (p.a.duel().st.duel_phase != phase_set_id || p.b.duel().st.duel_phase != phase_set_id) {
        return {};
    }
    out.push_back({0, p.a.duel().screen.kensyou_l.text});
    out.push_back({1, p.b.duel().screen.kensyou_l.text});
    return out;
}

bool number(std::string_view text, uint32_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t duels = 0;
    uint32_t seed = 1;
    if (argc < 2 || argc > 3 || !number(argv[1], duels) || (argc == 3 && !number(argv[2], seed))) {
        std::cerr << "usage: duel_log N [FIRST_SEED]\n";
        return 2;
    }
    constexpr const char* names[2] = {"alice", "bob"};
    std::string log;
    int minute = 0;
    for (uint32_t written = 0; written < duels; ++seed) {
        try {
            const std::vector<said> texts = play(seed);
            if (texts.empty()) {
                continue;
            }
            for (const said& s : texts) {
                log += "[12:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + "] <" +
                       names[s.who] + "> " + s.text + "\n";
                minute = (minute + 1) % 60;
            }
            ++written;
        } catch (const std::exception& e) {
            std::cerr << "duel_log: seed " << seed << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::fwrite(log.data(), 1, log.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
