#include "duel/field_code.h"

#include "duel/chat_texts.h"

namespace lumare {

std::string field_code(const duel_state& st, bool proposer) {
    // FNV-1a over the figures the fighters' panels show, then a finaliser that spreads every bit
    // over the letters: a single point of hp changes the whole code.
    uint64_t h = 0xcbf29ce484222325u;
    auto add = [&h](int32_t v) {
        h ^= static_cast<uint32_t>(v);
        h *= 0x100000001b3u;
    };
    add(st.turn_no);
    const int first = proposer ? 1 : 4;
    for (int side = 0; side < 2; ++side) {
        const int from = side == 0 ? first : mirror_slot(first);
        for (int s = from; s < from + 3; ++s) {
            const tchar& u = st.units[s];
            for (int32_t v : {u.card_no, u.hp, u.mp, u.bad_st, u.good_st, u.element, u.alive() ? 1 : 0}) {
                add(v);
            }
        }
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    std::string code(field_code_size, ' ');
    for (char& c : code) {
        c = field_code_letters[h % field_code_letters.size()];
        h /= field_code_letters.size();
    }
    return code;
}

}  // namespace lumare
