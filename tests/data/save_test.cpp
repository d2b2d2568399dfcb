#include "data/save.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <vector>

#include "data/text_file.h"

namespace lumare {
namespace {

// Cuts at each CR LF and keeps the bytes between untouched. For "5" and "1", each followed by CR
// LF, start goes 0, 3, 6, and 6 is the size; a rest without CR LF would leave start short of it.
// The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<std::string> split_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "the last line must end in CR LF";
    return lines;
}

// Every saved field a value of its own, so that a field on the wrong line shows up.
tmy distinct_save() {
    tmy s;
    // Bytes outside ASCII, blanks and an empty text have to reach the file as they are.
    s.spare_text = {"\x82\xa0\x82\xa2", "spare two", "", "\x83L\x81\x60 \t\xff"};
    s.spare_value = {101, -102, 103, 104};
    s.duel_count = 7;
    s.last_result = 1;
    s.checksum = 777;
    s.wins = 5;
    s.losses = 9999;
    s.score = 3;
    s.equipped_icon = {12, -1};
    for (int i = 0; i < 10; ++i) s.deck[i] = 200 + i;
    for (int i = 0; i < 256; ++i) s.owned_cards[i] = 1000 + i;
    for (int i = 0; i < 256; ++i) s.owned_icons[i] = 2000 + i;
    for (int i = 0; i < 20; ++i) s.spare_block[i] = -300 - i;
    return s;
}

TEST(Save, FileLayout) {
    tmy s = distinct_save();
    // Taken before saving, since save_file_bytes replaces checksum in s. The checksum field is not
    // part of the sum, so its old value does not matter here.
    const int32_t fresh = compute_checksum(s);
    const std::vector<std::string> lines = split_lines(save_file_bytes(s));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(save_line_count));
    EXPECT_EQ(s.checksum, fresh);

    const std::pair<int, std::string> expected[] = {{1, "5"},
                                                    {2, "1"},
                                                    {3, "777"},
                                                    {4, "104"},
                                                    {5, "3"},
                                                    {6, "103"},
                                                    {7, "7"},
                                                    {8, "-102"},
                                                    {9, "\x83L\x81\x60 \t\xff"},
                                                    {10, "101"},
                                                    {11, "\x82\xa0\x82\xa2"},
                                                    {12, "spare two"},
                                                    {13, ""},
                                                    {14, "200"},
                                                    {23, "209"},
                                                    {24, "1000"},
                                                    {278, "1254"},
                                                    {279, "9999"},
                                                    {280, std::to_string(fresh)},
                                                    {281, "-300"},
                                                    {300, "-319"},
                                                    {301, "2000"},
                                                    {555, "2254"},
                                                    {556, "12"},
                                                    {557, "-1"}};
    for (const auto& [line, text] : expected) EXPECT_EQ(lines[line - 1], text) << "line " << line;
}

TEST(Save, RoundTripIsByteForByteApartFromLine3) {
    tmy original = distinct_save();
    const std::string file = save_file_bytes(original);  // line 3 = 777, line 280 = the real sum

    tmy loaded;
    text_reader in(file, "my.dat");
    read_save(in, loaded);
    EXPECT_EQ(loaded.checksum, original.checksum) << "line 280 wins over line 3";
    EXPECT_EQ(loaded.spare_text, original.spare_text);
    EXPECT_EQ(loaded.owned_cards[255], 0) << "entry 255 is not in the file";

    std::vector<std::string> expected = split_lines(file);
    expected[2] = expected[279];
    const std::string again = save_file_bytes(loaded);
    EXPECT_EQ(split_lines(again), expected);
    EXPECT_EQ(save_file_bytes(loaded), again) << "a second save without changes is the same file";
}

TEST(Save, DefaultSave) {
    tmy s = default_save();
    // Ten empty deck slots give -10, the cards 5 + 3 + 2 + 1 + 1 = 12 and two empty icon slots -2,
    // so the sum is 0 and matches the stored checksum.
    EXPECT_EQ(compute_checksum(s), 0);
    EXPECT_EQ(s.checksum, 0);
    EXPECT_TRUE(save_is_intact(s));
    const std::vector<std::string> lines = split_lines(save_file_bytes(s));
    ASSERT_EQ(lines.size(), 557u);
    const std::pair<int, std::string> expected[] = {
        {3, "0"},  {9, ""},   {14, "-1"}, {23, "-1"}, {24, "5"},   {25, "3"},  {26, "2"},
        {27, "1"}, {28, "1"}, {29, "0"},  {280, "0"}, {556, "-1"}, {557, "-1"}};
    for (const auto& [line, text] : expected) EXPECT_EQ(lines[line - 1], text) << "line " << line;
}

TEST(Save, ChecksumCoversExactlyTheCountedFields) {
    const std::pair<const char*, std::function<void(tmy&)>> untouched[] = {
        {"losses", [](tmy& s) { s.losses = 40; }},
        {"last_result", [](tmy& s) { s.last_result = 1; }},
        {"spare text", [](tmy& s) { s.spare_text[2] = "x"; }},
        {"spare value", [](tmy& s) { s.spare_value[0] = 9; }},
        {"spare block", [](tmy& s) { s.spare_block[19] = 9; }},
        {"card 255", [](tmy& s) { s.owned_cards[255] = 9; }},
        {"icon 255", [](tmy& s) { s.owned_icons[255] = 9; }},
        {"duel role", [](tmy& s) { s.duel_role = accepter_code; }},
    };
    // The default save stores 0, so a change to a counted field must move the computed sum away
    // from it: deck slot 9 from -1 to 0 gives 1, card 0 from 5 to 4 gives -1.
    const std::pair<const char*, std::function<void(tmy&)>> counted[] = {
        {"deck slot", [](tmy& s) { s.deck[9] = 0; }},
        {"card 254", [](tmy& s) { s.owned_cards[254] = 1; }},
        {"card 0", [](tmy& s) { s.owned_cards[0] = 4; }},
        {"icon 0", [](tmy& s) { s.owned_icons[0] = 1; }},
        {"icon 254", [](tmy& s) { s.owned_icons[254] = 1; }},
        {"score", [](tmy& s) { s.score = 1; }},
        {"equipped icon", [](tmy& s) { s.equipped_icon[1] = 3; }},
        {"duel count", [](tmy& s) { s.duel_count = 1; }},
        {"wins", [](tmy& s) { s.wins = 1; }},
    };
    for (const auto& [what, change] : untouched) {
        tmy s = default_save();
        change(s);
        EXPECT_TRUE(save_is_intact(s)) << what;
    }
    for (const auto& [what, change] : counted) {
        tmy s = default_save();
        change(s);
        EXPECT_FALSE(save_is_intact(s)) << what;
    }
}

TEST(Save, ChecksumWraps) {
    // 255 is odd, so 255 * 2^31 leaves 2^31 after wrapping, and 2^31 - 255 = 2147483393. The deck
    // and icon slots are set to 0 so that they add nothing.
    tmy s;
    s.owned_cards.fill(INT32_MAX);  // 255 of them count
    s.deck.fill(0);
    s.equipped_icon = {0, 0};
    EXPECT_EQ(compute_checksum(s), 2147483393);  // 255 * (2^31 - 1) mod 2^32
}

// The checksum added one field after another with 32-bit wrap-around, as every my.dat has it.
int32_t checksum_field_by_field(const tmy& s) {
    // Unsigned addition wraps by definition, where signed overflow would be undefined behaviour.
    // The loops stop before entry 255, which has no line in the file either.
    uint32_t sum = 0;
    for (int32_t v : s.deck) sum += static_cast<uint32_t>(v);
    for (int i = 0; i < 255; ++i) sum += static_cast<uint32_t>(s.owned_cards[i]);
    for (int i = 0; i < 255; ++i) sum += static_cast<uint32_t>(s.owned_icons[i]);
    sum += static_cast<uint32_t>(s.score);
    for (int32_t v : s.equipped_icon) sum += static_cast<uint32_t>(v);
    sum += static_cast<uint32_t>(s.duel_count);
    sum += static_cast<uint32_t>(s.wins);
    return static_cast<int32_t>(sum);
}

TEST(Save, ChecksumMatchesFieldByFieldSumOnExtremeRecords) {
    // The inner lambda copies v because it is called after the outer one has returned. 525 values
    // count, so all INT32_MIN sums to INT32_MIN again and all -1 to -525.
    auto every = [](int32_t v) {
        return [v](tmy& s) {
            s.deck.fill(v);
            s.owned_cards.fill(v);
            s.owned_icons.fill(v);
            s.equipped_icon.fill(v);
            s.score = s.duel_count = s.wins = v;
        };
    };
    const std::pair<const char*, std::function<void(tmy&)>> cases[] = {
        {"all INT32_MIN", every(INT32_MIN)},
        {"all INT32_MAX", every(INT32_MAX)},
        {"all -1", every(-1)},
        {"all 0", every(0)},
        {"minimum and maximum alternating",
         [](tmy& s) {
             for (int i = 0; i < 256; ++i) {
                 s.owned_cards[i] = i % 2 ? INT32_MIN : INT32_MAX;
                 s.owned_icons[i] = i % 3 ? INT32_MAX : INT32_MIN;
             }
             s.deck.fill(INT32_MIN);
             s.wins = INT32_MAX;
         }},
        {"only entries 255, which do not count",
         [](tmy& s) {
             s.owned_cards[255] = INT32_MIN;
             s.owned_icons[255] = INT32_MAX;
         }},
        {"last counted entries",
         [](tmy& s) {
             s.owned_cards[254] = INT32_MAX;
             s.owned_icons[254] = INT32_MIN;
             s.owned_cards[255] = -1;
         }},
    };
    for (const auto& [what, fill] : cases) {
        tmy s;
        fill(s);
        EXPECT_EQ(compute_checksum(s), checksum_field_by_field(s)) << what;
    }
    // The fixed seed repeats the same records on each run with one standard library. Another
    // library's distribution may give others, which does no harm, as both sums see the same
    // record.
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (int round = 0; round < 200; ++round) {
        tmy s;
        for (auto& v : s.deck) v = any(gen);
        for (auto& v : s.owned_cards) v = any(gen);
        for (auto& v : s.owned_icons) v = any(gen);
        for (auto& v : s.equipped_icon) v = any(gen);
        s.score = any(gen);
        s.duel_count = any(gen);
        s.wins = any(gen);
        EXPECT_EQ(compute_checksum(s), checksum_field_by_field(s)) << "random record " << round;
    }
}

TEST(Save, ShortFileReadsZeros) {
    // Starting from the default save makes the zeros below telling: card 0 was 5 and deck slot 0
    // was -1, so read_save has to overwrite fields even past the end of the file.
    tmy s = default_save();
    text_reader in(std::string("4\r\n1\r\n"), "my.dat");
    read_save(in, s);
    EXPECT_EQ(s.wins, 4);
    EXPECT_EQ(s.last_result, 1);
    EXPECT_EQ(s.owned_cards[0], 0);
    EXPECT_EQ(s.deck[0], 0);
    EXPECT_EQ(s.checksum, 0);
}

TEST(Save, RoleCodesDiffer) {
    EXPECT_NE(proposer_code, accepter_code);
}

}  // namespace
}  // namespace lumare
