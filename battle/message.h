#pragma once
// The texts the battle and its outcome write, built from their pieces (words, names and numbers as
// number_text) instead of a chain of temporaries ("あなたの" + name + "は息絶えた...."). Messages are
// typed straight from their pieces (Tform2::type_msg / type_line); compose writes a control's text.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/number_text.h"

namespace lumare {

// Makes `into` read the pieces one after another, keeping its storage. No piece may lie inside `into`.
inline std::string_view compose(std::string& into, std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) {
        size += piece.size();
    }
    // Sized once, then filled: one check of the storage instead of one per piece.
    into.resize(size);
    char* out = into.data();
    for (std::string_view piece : pieces) {
        std::char_traits<char>::copy(out, piece.data(), piece.size());
        out += piece.size();
    }
    return into;
}

}  // namespace lumare
