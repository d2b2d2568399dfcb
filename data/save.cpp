#include "data/save.h"

#include <cstddef>
#include <span>

#include "data/text_file.h"
#include "data/wrap.h"

namespace lumare {

namespace {

constexpr int saved_entries = 255;  // owned_cards and owned_icons entries 0..254; 255 stays in memory

// The wrapping sum of owned_cards and owned_icons, entries 0..254: both arrays whole in one pass (a
// whole number of steps, which the compiler adds several at a time, here several such steps per
// turn of the loop) less their last entries, which wraps to the same sum.
int32_t saved_sum(const tmy& save) {
    uint32_t sum = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < save.owned_cards.size(); ++i) {
        sum += static_cast<uint32_t>(save.owned_cards[i]) + static_cast<uint32_t>(save.owned_icons[i]);
    }
    return static_cast<int32_t>(sum - static_cast<uint32_t>(save.owned_cards[saved_entries]) -
                                static_cast<uint32_t>(save.owned_icons[saved_entries]));
}

}  // namespace

tmy default_save() {
    tmy save;
    constexpr int32_t starter_copies[] = {5, 3, 2, 1, 1};
    for (int card = 0; card < 5; ++card) save.owned_cards[card] = starter_copies[card];
    save.checksum = compute_checksum(save);
    return save;
}

int32_t compute_checksum(const tmy& save) {
    int32_t sum = 0;
#pragma GCC unroll 10  // the ten deck slots, added straight through
    for (int32_t slot : save.deck) sum = wrap_add(sum, slot);
    sum = wrap_add(sum, saved_sum(save));
    sum = wrap_add(sum, save.score);
    for (int32_t icon : save.equipped_icon) sum = wrap_add(sum, icon);
    sum = wrap_add(sum, save.duel_count);
    sum = wrap_add(sum, save.wins);
    return sum;
}

bool save_is_intact(const tmy& save) {
    return compute_checksum(save) == save.checksum;
}

// The file order below is the one every my.dat has been written in; the spare fields sit where older
// versions of the record kept values that nothing reads any more.
void read_save(text_reader& in, tmy& save) {
    save.wins = in.read_int();
    save.last_result = in.read_int();
    save.checksum = in.read_int();  // the previous save's value; line 280 replaces it
    save.spare_value[3] = in.read_int();
    save.score = in.read_int();
    save.spare_value[2] = in.read_int();
    save.duel_count = in.read_int();
    save.spare_value[1] = in.read_int();
    save.spare_text[3] = in.read_text();
    save.spare_value[0] = in.read_int();
    for (int i = 0; i < 3; ++i) save.spare_text[i] = in.read_text();
    in.read_ints(save.deck);
    in.read_ints(std::span(save.owned_cards).first<saved_entries>());
    save.losses = in.read_int();
    save.checksum = in.read_int();
    in.read_ints(save.spare_block);
    in.read_ints(std::span(save.owned_icons).first<saved_entries>());
    in.read_ints(save.equipped_icon);
}

bool save_was_cut_short(const text_reader& in) {
    // The last read started in the line it read unless the bytes had run out before it.
    return in.line() < save_line_count;
}

std::string save_file_bytes(tmy& save) {
    text_writer out;
    // A usual save: most lines a digit or two and CR LF, and short texts.
    out.reserve(save_line_count * 4);
    out.add_int(save.wins);
    out.add_int(save.last_result);
    out.add_int(save.checksum);  // as it stood before this save
    out.add_int(save.spare_value[3]);
    out.add_int(save.score);
    out.add_int(save.spare_value[2]);
    out.add_int(save.duel_count);
    out.add_int(save.spare_value[1]);
    out.add_text(save.spare_text[3]);
    out.add_int(save.spare_value[0]);
    for (int i = 0; i < 3; ++i) out.add_text(save.spare_text[i]);
    out.add_ints(save.deck);
    out.add_ints(std::span(save.owned_cards).first<saved_entries>());
    out.add_int(save.losses);
    save.checksum = compute_checksum(save);
    out.add_int(save.checksum);
    out.add_ints(save.spare_block);
    out.add_ints(std::span(save.owned_icons).first<saved_entries>());
    out.add_ints(save.equipped_icon);
    return out.take_bytes();
}

}  // namespace lumare
