#pragma once
// The player's record (my.dat): collection, deck, icons, counters and score.

#include <array>
#include <cstdint>
#include <string>

namespace lumare {

class text_reader;

// The two role codes of a duel; the same in every copy of the program, mixed into the IDs.
inline constexpr int32_t proposer_code = 3;
inline constexpr int32_t accepter_code = 7;

struct tmy {
    std::array<std::string, 4> spare_text{};  // raw Shift-JIS bytes, written back unchanged
    int32_t duel_role = 0;                    // not saved: proposer_code or accepter_code
    std::array<int32_t, 4> spare_value{};
    int32_t duel_count = 0;
    int32_t last_result = 0;  // 1 the last duel was won, 0 lost
    int32_t checksum = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t score = 0;
    std::array<int32_t, 2> equipped_icon{-1, -1};  // -1 = empty slot
    std::array<int32_t, 10> deck{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, 256> owned_cards{};  // copies outside the deck; entry 255 never saved
    std::array<int32_t, 256> owned_icons{};  // copies outside the equipped slots; 255 never saved
    std::array<int32_t, 20> spare_block{};
};

inline constexpr int save_line_count = 557;

// A new player's record: cards 0..4 owned 5, 3, 2, 1, 1 times, everything else empty or 0.
tmy default_save();

// Sum of deck, owned cards 0..254, owned icons 0..254, score, equipped icons, duel count and wins,
// wrapping in 32 bits.
int32_t compute_checksum(const tmy& save);
bool save_is_intact(const tmy& save);

// Reads the 557 lines in file order into `save` (throws io_error; what was read stays).
void read_save(text_reader& in, tmy& save);
// Whether the file that read_save just read from `in` ended before the record's last line began. The
// missing lines read as 0, so that a file cut short early enough (an empty one among them) even
// passes its checksum. (A file without only its last line looks like one whose last line has no line
// end; the checksum tells that one.)
bool save_was_cut_short(const text_reader& in);
// The bytes of my.dat for `save`: line 3 carries the checksum as it stood, line 280 the fresh one,
// which is also stored into save.checksum.
std::string save_file_bytes(tmy& save);

}  // namespace lumare
