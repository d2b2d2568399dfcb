// The one reading of UTF-8 (data/utf8.h): the shape of a sequence, which the Shift-JIS conversion
// skips by, and the well-formed character, which the chat-log reader and the web-address check take.

#include "data/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumare {
namespace {

struct utf8_case {
    std::string bytes;
    std::size_t shape;  // utf8_shape_length at 0
    std::size_t well;   // decode_utf8's length at 0
    uint32_t code;
};

TEST(Utf8, ShapeAndWellFormedCharacterAtTheBoundaries) {
    const std::vector<utf8_case> cases = {
        {"A", 1, 1, 0x41},
        {"\x7F", 1, 1, 0x7F},
        {"\xC2\x80", 2, 2, 0x80},
        {"\xDF\xBF", 2, 2, 0x7FF},
        {"\xC0\x80", 0, 0, 0},  // a lead no character starts with
        {"\xC1\xBF", 0, 0, 0},
        {"\x80", 0, 0, 0},          // a continuation byte alone
        {"\xE0\x80\x80", 3, 0, 0},  // overlong: its shape, but no character
        {"\xE0\xA0\x80", 3, 3, 0x800},
        {"\xE3\x81\x82", 3, 3, 0x3042},  // あ
        {"\xED\x9F\xBF", 3, 3, 0xD7FF},
        {"\xED\xA0\x80", 3, 0, 0},  // a surrogate
        {"\xEF\xBF\xBD", 3, 3, 0xFFFD},
        {"\xF0\x8F\xBF\xBF", 4, 0, 0},  // overlong
        {"\xF0\x90\x80\x80", 4, 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},
        {"\xF4\x90\x80\x80", 4, 0, 0},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0, 0},
        {"\xE3\x81", 0, 0, 0},      // cut short
        {"\xE3\x41\x82", 0, 0, 0},  // a continuation missing
        {"", 0, 0, 0},
    };
    for (const utf8_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(utf8_shape_length(c.bytes), c.shape);
        const utf8_char d = decode_utf8(c.bytes);
        EXPECT_EQ(d.length, c.well);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(well_formed_utf8(c.bytes), c.well == c.bytes.size());
    }
    static_assert(well_formed_utf8("ルマーレ") && !well_formed_utf8("\xC0\x80"));
}

}  // namespace
}  // namespace lumare
