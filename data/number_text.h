#pragma once
// A number's decimal digits as a piece of a text, written as std::to_string writes them, kept on the
// stack: for the messages, labels and chat texts that put a number between words without building a
// string for it.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumare {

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

}  // namespace lumare
