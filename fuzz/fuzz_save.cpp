// my.dat as the start-up loading reads it, on any bytes: a load gives a record or an io_error; a
// loaded record saved, loaded and saved again gives the same bytes and the same record; the saved
// file is always 557 CR LF lines whose line 280 is the record's checksum.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/text_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace lumare;

bool same_saved_fields(const tmy& a, const tmy& b) {
    return a.spare_text == b.spare_text && a.spare_value == b.spare_value && a.duel_count == b.duel_count &&
           a.last_result == b.last_result && a.wins == b.wins && a.losses == b.losses && a.score == b.score &&
           a.equipped_icon == b.equipped_icon && a.deck == b.deck && a.owned_cards == b.owned_cards &&
           a.owned_icons == b.owned_icons && a.spare_block == b.spare_block;
}

std::vector<std::string> split_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\r', start)) != std::string::npos; start = end + 2) {
        FUZZ_CHECK(end + 1 < bytes.size() && bytes[end + 1] == '\n');
        lines.push_back(bytes.substr(start, end - start));
    }
    FUZZ_CHECK(start == bytes.size());
    return lines;
}

tmy load(const std::string& bytes) {
    tmy s;
    text_reader in(bytes, "my.dat");
    read_save(in, s);  // a file the program wrote must load without an error
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tmy loaded = default_save();
    try {
        text_reader in(std::string(reinterpret_cast<const char*>(data), size), "my.dat");
        read_save(in, loaded);
    } catch (const io_error&) {
        // What was read stays; the rest keeps the values it had. Nothing else to hold.
        return 0;
    }
    FUZZ_CHECK(loaded.owned_cards[255] == 0 && loaded.owned_icons[255] == 0);

    tmy first = loaded;
    const std::string bytes = save_file_bytes(first);
    FUZZ_CHECK(first.checksum == compute_checksum(loaded));
    FUZZ_CHECK(save_is_intact(first));
    const std::vector<std::string> lines = split_lines(bytes);
    FUZZ_CHECK(lines.size() == static_cast<std::size_t>(save_line_count));
    FUZZ_CHECK(lines[279] == std::to_string(first.checksum));
    FUZZ_CHECK(lines[2] == std::to_string(loaded.checksum));

    tmy reloaded = load(bytes);
    FUZZ_CHECK(same_saved_fields(reloaded, loaded));
    FUZZ_CHECK(reloaded.checksum == first.checksum);

    // Saved again unchanged: only line 3 moves on (to the checksum just loaded), and from then on
    // every save is the same file.
    tmy second = reloaded;
    const std::string bytes2 = save_file_bytes(second);
    std::vector<std::string> expected = lines;
    expected[2] = expected[279];
    FUZZ_CHECK(split_lines(bytes2) == expected);
    tmy third = load(bytes2);
    FUZZ_CHECK(save_file_bytes(third) == bytes2);
    return 0;
}
