#pragma once
// The picture of a card, or of a fallen fighter, written into a control's picture: both windows show
// the same files, and the duel writes one for every fighter it shows, so the path is two strings put
// together in the control's own storage.

#include <charconv>
#include <cstdint>
#include <iterator>

#include "data/game_data.h"
#include "screen/controls.h"

namespace lumare {

// cg/unit<n>.bmp, standing in: n.
inline void show_card_picture(picture_file& picture, const game_data& data, int32_t card_no) {
    char number[16];
    const auto end = std::to_chars(std::begin(number), std::end(number), card_no).ptr;
    picture.path.assign(data.cg_folder());
    picture.path += "unit";
    picture.path.append(number, end);
    picture.path += ".bmp";
    picture.stand_in.assign(number, end);
}

// cg/char-1.bmp, the fallen fighter.
inline void show_dead_picture(picture_file& picture, const game_data& data) {
    picture.path.assign(data.cg_folder());
    picture.path += "char-1.bmp";
    picture.stand_in.assign("char-1");
}

}  // namespace lumare
