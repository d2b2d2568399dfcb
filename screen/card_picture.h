#pragma once
// The picture of a card, or of a fallen fighter, written into a control's picture: both windows show
// the same files, and the duel writes one for every fighter it shows, so the path is two strings put
// together in the control's own storage.

#include <charconv>
#include <cstdint>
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

// cg/unit<n>.bmp, standing in: n.
inline void show_card_picture(picture_file& picture, const game_data& data, int32_t card_no) {
    char digits[16];
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), card_no).ptr;
    const std::string_view number(digits, static_cast<std::size_t>(end - digits));
    std::string& path = picture.path;
    set_picture_text(path, data.cg_folder());
    path.append("unit", 4);
    path.append(number.data(), number.size());
    path.append(".bmp", 4);
    set_picture_text(picture.stand_in, number);
}

// cg/char-1.bmp, the fallen fighter.
inline void show_dead_picture(picture_file& picture, const game_data& data) {
    set_picture_text(picture.path, data.cg_folder());
    picture.path.append("char-1.bmp", 10);
    set_picture_text(picture.stand_in, "char-1");
}

}  // namespace lumare
