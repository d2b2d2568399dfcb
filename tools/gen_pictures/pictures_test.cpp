// The pictures in cg/ as the game finds them: one for every named card, the dead fighter's place and
// the two fusion fighters, each a 64 x 64 24-bit BMP; all different, coloured by element, and the
// same again when painted a second time.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/game_data.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;

// Rows of 64 pixels take 64 x 3 = 192 bytes, already a multiple of the four to which BMP pads its
// rows. The size is therefore just header plus pixels: 54 + 12288 = 12342 bytes.
constexpr int side = 64;
constexpr std::size_t header_size = 54;
constexpr std::size_t file_size = header_size + side * side * 3;

// A file that cannot be opened reads as an empty string, which bmp_fault then reports as "size 0".
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a little-endian number from its last byte down to its first: the bytes 36 30 00 00 (hex)
// give 0x3036, which is 12342. The cast to uint8_t keeps a byte of 0x80 or more from being
// sign-extended into the higher bits.
uint32_t le(const std::string& b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// Empty when the bytes are a plain 64 x 64 24-bit BMP, else what is wrong with them.
std::string bmp_fault(const std::string& b) {
    // The size comes first because the checks below read at fixed offsets, which a shorter string
    // would not hold.
    if (b.size() != file_size) {
        return "size " + std::to_string(b.size());
    }
    if (b[0] != 'B' || b[1] != 'M') {
        return "no BM signature";
    }
    // Each entry holds the offset of a field, its width in bytes and the value it must have. A
    // positive height means that the rows are stored from the bottom up, which pixel() relies on.
    const std::array<std::pair<const char*, std::array<uint32_t, 3>>, 8> fields{{
        {"file size", {2, 4, static_cast<uint32_t>(file_size)}},
        {"pixel offset", {10, 4, header_size}},
        {"info header size", {14, 4, 40}},
        {"width", {18, 4, side}},
        {"height", {22, 4, side}},
        {"planes", {26, 2, 1}},
        {"bits per pixel", {28, 2, 24}},
        {"compression", {30, 4, 0}},
    }};
    for (const auto& [what, f] : fields) {
        if (le(b, f[0], static_cast<int>(f[1])) != f[2]) {
            return std::string(what) + " is " + std::to_string(le(b, f[0], static_cast<int>(f[1])));
        }
    }
    return {};
}

struct rgb {
    int r, g, b;
};

// x, y from the top left, as the picture is shown.
rgb pixel(const std::string& b, int x, int y) {
    // The bottom row is stored first, so y is flipped: the top left pixel lies at 54 + 63 * 64 * 3
    // = 12150 and the bottom left one at 54. Within a pixel the bytes run blue, green, red.
    const std::size_t at = header_size + static_cast<std::size_t>((side - 1 - y) * side + x) * 3;
    return {static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at])};
}

class pictures : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the tests share one set of loaded tables
    // and must not change it.
    static void SetUpTestSuite() {
        data_.data_dir = LUMARE_RUNTIME_DIR;
        // Only read: the generator's new player's save stands in for a player's my.dat.
        data_.home_dir = std::filesystem::path(LUMARE_RUNTIME_DIR) / "generated" / "data";
        const auto error = load_tables(data_);
        ASSERT_FALSE(error.has_value()) << *error;
    }
    static std::vector<int> named_cards() {
        std::vector<int> out;
        for (int n = 0; n < card_count; ++n) {
            if (!data_.defs->card_table[n].name.empty()) {
                out.push_back(n);
            }
        }
        return out;
    }
    static std::string unit_file(int n) { return "unit" + std::to_string(n) + ".bmp"; }

    static game_data data_;
};
game_data pictures::data_;

const std::array<const char*, 3> fixed_pictures{"char-1.bmp", "god.bmp", "hades.bmp"};

TEST_F(pictures, every_named_card_has_a_64_by_64_24_bit_bmp) {
    const auto cards = named_cards();
    // Guards the loop below, which would pass without checking anything if the table gave no
    // names.
    ASSERT_GT(cards.size(), 100u);
    for (int n : cards) {
        const fs::path file = data_.cg_path(unit_file(n));
        // A missing picture ends the test here, while a malformed one is reported and the loop
        // goes on to the next card.
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(bmp_fault(read_all(file)), "") << file;
    }
}

TEST_F(pictures, dead_place_and_fusions_are_64_by_64_24_bit_bmps) {
    for (const char* name : fixed_pictures) {
        const fs::path file = data_.cg_path(name);
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(bmp_fault(read_all(file)), "") << file;
    }
}

TEST_F(pictures, no_two_pictures_are_alike) {
    std::map<std::string, std::string> seen;  // pixels -> file
    std::vector<std::string> files;
    for (int n : named_cards()) {
        files.push_back(unit_file(n));
    }
    files.insert(files.end(), fixed_pictures.begin(), fixed_pictures.end());
    for (const auto& name : files) {
        const std::string bytes = read_all(data_.cg_path(name));
        // emplace keeps the entry already there, so when the pixels repeat, fresh is false and at
        // points to the earlier file with the same picture.
        const auto [at, fresh] = seen.emplace(bytes.substr(header_size), name);
        EXPECT_TRUE(fresh) << name << " looks exactly like " << at->second;
    }
}

// The left edge beside the figure shows the element's background colour.
TEST_F(pictures, the_background_tells_the_element) {
    struct rule {
        const char* element;
        bool (*fits)(rgb);
    };
    // The order matters, since a card picks its rule by number. The bounds also keep neighbours
    // apart: gold needs green above 150 and red needs it below 140, so no colour fits both.
    const std::array<rule, 5> rules{{
        {"無 light grey",
         [](rgb c) { return c.r > 150 && std::abs(c.r - c.g) < 24 && std::abs(c.g - c.b) < 24; }},
        {"光 gold", [](rgb c) { return c.r > 200 && c.g > 150 && c.b < 150; }},
        {"闇 dark purple", [](rgb c) { return c.r < 130 && c.b < 130 && c.b > c.g && c.r > c.g; }},
        {"火 red", [](rgb c) { return c.r > 200 && c.g < 140 && c.b < 100; }},
        {"水 blue", [](rgb c) { return c.b > 180 && c.b > c.r + 60; }},
    }};
    for (int n : named_cards()) {
        const std::string bytes = read_all(data_.cg_path(unit_file(n)));
        ASSERT_EQ(bmp_fault(bytes), "") << n;
        // The remainder of the card number by five selects the element: card 7 gives 2, the dark
        // purple rule.
        const rule& r = rules[static_cast<std::size_t>(n % 5)];
        // Columns 6 and 57 lie equally far in from the two edges, so both sides of the figure are
        // sampled.
        for (int x : {6, side - 7}) {
            const rgb c = pixel(bytes, x, 30);
            EXPECT_TRUE(r.fits(c)) << "card " << n << " should be " << r.element << ", is " << c.r << ","
                                   << c.g << "," << c.b << " at x " << x;
        }
    }
}

// Painting again from the same card.dat gives the very same files.
TEST_F(pictures, painting_again_gives_the_same_bytes) {
    const fs::path again = fs::path(LUMARE_RUNTIME_DIR) / "generated" / "pictures_again";
    // An assertion that fails below returns before the clean-up at the end, so a folder left by
    // such a run has to go first, or its old files could be compared.
    fs::remove_all(again);
    const std::string command = std::string("\"") + LUMARE_GEN_PICTURES + "\" \"" +
                                data_.dat_path("card.dat").string() + "\" \"" + again.string() +
                                "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> files(fixed_pictures.begin(), fixed_pictures.end());
    for (int n : named_cards()) {
        files.push_back(unit_file(n));
    }
    for (const auto& name : files) {
        // Comparing inside EXPECT_TRUE keeps a failure message to the file name instead of
        // printing two whole binary files.
        EXPECT_TRUE(read_all(again / name) == read_all(data_.cg_path(name))) << name << " came out otherwise";
    }
    fs::remove_all(again);
}

}  // namespace
}  // namespace lumare
