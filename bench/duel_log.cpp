// duel_log: writes the chat log of N whole duels to standard output, each played by two programs of
// their own (sim/pair.h, a random player choosing every action, as tests/verify/logged_duel.h plays
// the verifier's tests' duels), as two honest players would have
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

// The duels the verifier's tests log, played by the same code.
#include "tests/verify/logged_duel.h"

namespace {

using namespace lumare;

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
    std::string log;
    int minute = 0;
    for (uint32_t written = 0; written < duels; ++seed) {
        try {
            const logged_duel d = play_logged_duel(seed);
            if (!d.ended) {
                continue;
            }
            for (const chat_line& c : d.chat) {
                log += "[12:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + "] <" +
                       player_names[c.who] + "> " + c.text + "\n";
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
