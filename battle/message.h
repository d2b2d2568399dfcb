#pragma once
// The messages the battle and its outcome tell, built from their pieces into one buffer that the duel
// screen keeps from one message to the next, instead of a chain of temporaries ("あなたの" + name +
// "は息絶えた...."). Once the buffer has grown to the longest message, telling a step of the battle
// allocates nothing.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "duel/tform2.h"

namespace lumare {

// A number's decimal digits as a piece of a message, written as std::to_string writes them.
class number_text {
  public:
    explicit number_text(int64_t n)
        : size_(static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, n).ptr - digits_)) {
    }
    operator std::string_view() const { return {digits_, size_}; }

  private:
    char digits_[24];  // any int64_t with its sign
    std::size_t size_;
};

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

// The message of the pieces in the duel screen's buffer; it reads so until the next message is built.
inline std::string_view message(Tform2& f, std::initializer_list<std::string_view> pieces) {
    return compose(f.battle_message, pieces);
}

}  // namespace lumare
