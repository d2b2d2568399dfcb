#pragma once
// The picture of a card, or of a fallen fighter, written into a control's picture: both windows show
// the same files, and the duel writes one for every fighter it shows, so the path is two strings put
// together in the control's own storage.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "data/game_data.h"
#include "screen/controls.h"

namespace lumare {

// Each piece is appended with its size: the appends that take a range or assign over a text go
// through the string's general replacement, several times the work.
inline void set_picture_text(std::string& target, std::string_view text) {
    target.clear();
    target.append(text.data(), text.size());
}

// cg/unit<n>.bmp, standing in: n. The file's name is put together on the stack, so that the path
// is the folder and the name in two copies.
inline void show_card_picture(picture_file& picture, const game_data& data, int32_t card_no) {
    char file[4 + 11 + 4] = {'u', 'n', 'i', 't'};  // "unit", "-2147483648" at the longest, ".bmp"
    char* const digits = file + 4;
    char* const digits_end = std::to_chars(digits, std::end(file) - 4, card_no).ptr;
    std::memcpy(digits_end, ".bmp", 4);
    set_picture_text(picture.path, data.cg_folder());
    picture.path.append(file, static_cast<std::size_t>(digits_end + 4 - file));
    set_picture_text(picture.stand_in,
                     std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
}

// cg/char-1.bmp, the fallen fighter.
inline void show_dead_picture(picture_file& picture, const game_data& data) {
    set_picture_text(picture.path, data.cg_folder());
    picture.path.append("char-1.bmp", 10);
    set_picture_text(picture.stand_in, "char-1");
}

}  // namespace lumare
