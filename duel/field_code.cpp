#include "duel/field_code.h"

#include "duel/chat_texts.h"

namespace lumare {

void write_field_code(std::string& out, const duel_state& st, bool proposer) {
    // FNV-1a over the figures the fighters' panels show, four to a fighter, then a finaliser that
    // spreads every bit over the letters: a single point of hp changes the whole code.
    uint64_t h = 0xcbf29ce484222325u;
    auto add = [&h](uint32_t v) {
        h ^= v;
        h *= 0x100000001b3u;
    };
    add(static_cast<uint32_t>(st.turn_no));
    const int first = proposer ? own_first_slot : enemy_first_slot;
    for (const int from : {first, mirror_slot(first)}) {
        for (int s = from; s < from + 3; ++s) {
            const tchar& u = st.units[s];
            add(static_cast<uint32_t>(u.card_no));
            add(static_cast<uint32_t>(u.hp));
            add(static_cast<uint32_t>(u.mp));
            // Each of these is a small code; a byte each keeps them apart.
            add((static_cast<uint32_t>(u.bad_st) & 0xFF) | (static_cast<uint32_t>(u.good_st) & 0xFF) << 8 |
                (static_cast<uint32_t>(u.element) & 0xFF) << 16 | (u.alive() ? 1u : 0u) << 24);
        }
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    out.resize(field_code_size);
    for (char& c : out) {
        c = field_code_letters[h & 15];
        h >>= 4;
    }
}

std::string field_code(const duel_state& st, bool proposer) {
    std::string code;
    write_field_code(code, st, proposer);
    return code;
}

}  // namespace lumare
