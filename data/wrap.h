#pragma once
// 32-bit game arithmetic that wraps around where the rules say so (ID sums, checksums).
// Signed overflow is undefined in C++, so these go through uint32_t.

#include <cstdint>

namespace lumare {

constexpr int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace lumare
