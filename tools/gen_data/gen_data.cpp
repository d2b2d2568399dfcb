// lumare_gen_data <table folder> <out folder>
//
// Turns the readable UTF-8 tables of tools/data (cards.tsv, icons.tsv, names.txt) into the files the
// game reads: card.dat, icon.dat, name.dat (Shift-JIS, CR LF), a new player's my.dat, and
// card_total.cpp with the expected card-table total. The total is taken from card.dat as the game
// itself loads it, so the check before a duel can never disagree with the shipped data.
// A malformed table stops the build with a message naming the file and line.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/save.h"
#include "data/sjis.h"
#include "data/tables.h"
#include "data/text_file.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;

// Reads three line-based tables, checks them field by field, and writes them out again in the
// layouts the game loads. The readers get split and checked values from table_file, which reports
// a bad line as a table_error carrying the file and line number. run parses all three tables
// before it touches the out folder, so a bad table leaves earlier output as it was. card.dat has
// to be on disk before the total is computed, because the total comes from reading that very file
// back. main turns an exception into a message and an exit status.
constexpr int first_builtin_card = 71;
constexpr int last_builtin_card = 123;
constexpr int card_records = card_count - 1;  // card.dat holds 0..254; 255 is never loaded
constexpr int reward_classes = 10;            // the reward draw looks for classes 0..9 in card.dat

struct table_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct table_line {
    int number;  // 1-based line number in the table file
    std::string text;
};

// Holds only the path: data_lines opens the file afresh on each call, and the other members need
// the path just for their messages.
class table_file {
  public:
    explicit table_file(fs::path file) : file_(std::move(file)) {}

    // Never returns, so the code after a failed check can rely on the check having passed.
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw table_error(file_.string() + ":" + std::to_string(line) + ": " + what);
    }

    // The lines that carry data: no comments (#...), no empty lines. A CR before the LF is dropped,
    // so a checkout with CR LF line ends reads the same.
    std::vector<table_line> data_lines() const {
        std::ifstream in(file_, std::ios::binary);
        if (!in)
            throw table_error(file_.string() + ": cannot be opened");
        std::vector<table_line> lines;
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            // This comes before the empty test; otherwise a blank line in a CR LF file would still
            // hold its CR and be taken for data.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            if (text.empty() || text.front() == '#')
                continue;
            lines.push_back({number, text});
        }
        // getline ends the loop in the same way at the end of the file and on a read error; only
        // bad() tells them apart, and without it a half-read table would pass as a short one.
        if (in.bad())
            throw table_error(file_.string() + ": cannot be read");
        return lines;
    }

    // Empty columns are kept: a line with two tabs gives three fields, even when the last one is
    // empty. The exact count check lets the readers index the result without testing its size.
    std::vector<std::string> fields(const table_line& line, std::size_t count) const {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (true) {
            const std::size_t tab = line.text.find('\t', start);
            // For the last column tab is npos, and substr cuts the huge count down to the rest of
            // the line.
            out.push_back(line.text.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (out.size() != count)
            fail(line.number, "expected " + std::to_string(count) + " tab-separated columns, found " +
                                  std::to_string(out.size()));
        return out;
    }

    int32_t integer(const table_line& line, std::string_view column, const std::string& text, int32_t low,
                    int32_t high) const {
        int32_t value = 0;
        const char* end = text.data() + text.size();
        // from_chars takes no leading blank or plus sign and ignores the locale. A value too large
        // for int32_t sets ec, and trailing characters as in "12x" leave ptr short of end; both
        // end in the same message.
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (text.empty() || ec != std::errc() || ptr != end)
            fail(line.number, std::string(column) + " \"" + text + "\" is not a whole number");
        if (value < low || value > high)
            fail(line.number, std::string(column) + " " + text + " is outside " + std::to_string(low) + ".." +
                                  std::to_string(high));
        return value;
    }

    // A text the game shows: one line, and nothing that Shift-JIS cannot carry (the conversion would
    // quietly turn it into "?").
    std::string text(const table_line& line, std::string_view column, const std::string& value,
                     bool may_be_empty) const {
        if (value.empty() && !may_be_empty)
            fail(line.number, std::string(column) + " is empty");
        // The bytes are read as unsigned, because the UTF-8 bytes of Japanese text could be
        // negative as plain char and would then pass for control characters.
        for (unsigned char c : value) {
            if (c < 32 || c == 127)
                fail(line.number, std::string(column) + " holds a control character");
        }
        // A character without a Shift-JIS form comes back changed from the trip there and back, so
        // comparing with the input finds it.
        if (sjis_to_utf8(utf8_to_sjis(value)) != value)
            fail(line.number,
                 std::string(column) + " \"" + value + "\" has characters that Shift-JIS cannot hold");
        return value;
    }

  private:
    fs::path file_;
};

// Returns the table indexed by card number. Numbers may be left out; such records keep their
// initial values and are still written, since card.dat has no numbers of its own and position
// alone identifies a card.
std::array<tcard, card_count> read_cards(const fs::path& file) {
    const table_file table(file);
    std::array<tcard, card_count> cards{};
    int previous = -1;
    for (const table_line& line : table.data_lines()) {
        const std::vector<std::string> f = table.fields(line, 6);
        const int32_t number = table.integer(line, "card number", f[0], 0, card_records - 1);
        // Requiring strictly rising numbers catches duplicates and disorder in one test: after
        // card 12, both 12 and 7 are refused. Starting from -1 lets card 0 through.
        if (number <= previous)
            table.fail(line.number, "card " + f[0] + " is out of order or listed twice");
        if (number >= first_builtin_card && number <= last_builtin_card)
            table.fail(line.number, "card " + f[0] + " is one of the program's own cards (71..123)");
        previous = number;
        tcard& card = cards[number];
        card.name = table.text(line, "name", f[1], false);
        card.hp = table.integer(line, "hp", f[2], 0, 99);
        card.mp = table.integer(line, "mp", f[3], 0, 99);
        card.rarity = table.integer(line, "rarity", f[4], 0, 12);
        // The memo is checked like the other texts, but its value is dropped: it is for readers of
        // the table and does not reach card.dat.
        table.text(line, "memo", f[5], true);
    }
    // Counted before the program's own rows are added, so those cannot stand in for a class
    // missing from cards.tsv.
    std::array<bool, reward_classes> present{};
    for (const tcard& card : cards) {
        // Records without a name were not listed and must not count. The table allows rarities up
        // to 12, so the bound also keeps 10..12 from indexing past the end of present.
        if (!card.name.empty() && card.rarity < reward_classes)
            present[card.rarity] = true;
    }
    for (int rarity = 0; rarity < reward_classes; ++rarity) {
        if (!present[rarity])
            throw table_error(file.string() + ": no card of rarity " + std::to_string(rarity) +
                              "; the reward after a duel needs one of each class 0..9");
    }
    // card.dat still holds records 71..123; the game overwrites them at load with these same rows.
    write_builtin_rows(cards);
    return cards;
}

// Follows the same numbering rules as read_cards: gaps are allowed and leave a blank icon, while
// repeated or falling numbers are refused.
std::array<ticon, icon_count> read_icons(const fs::path& file) {
    const table_file table(file);
    std::array<ticon, icon_count> icons{};
    int previous = -1;
    for (const table_line& line : table.data_lines()) {
        const std::vector<std::string> f = table.fields(line, 4);
        const int32_t number = table.integer(line, "icon number", f[0], 0, icon_count - 1);
        if (number <= previous)
            table.fail(line.number, "icon " + f[0] + " is out of order or listed twice");
        previous = number;
        ticon& icon = icons[number];
        icon.name = table.text(line, "name", f[1], false);
        icon.value = table.integer(line, "value", f[2], 0, 1000);
        icon.description = table.text(line, "description", f[3], false);
    }
    return icons;
}

// A name has no number column; its place among the data lines is its index. One line too many or
// too few would shift or leave out names, hence the exact count.
std::array<std::string, name_count> read_names(const fs::path& file) {
    const table_file table(file);
    const std::vector<table_line> lines = table.data_lines();
    if (lines.size() != name_count)
        throw table_error(file.string() + ": holds " + std::to_string(lines.size()) +
                          " names, name.dat needs " + std::to_string(name_count));
    std::array<std::string, name_count> names{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.find('\t') != std::string::npos)
            table.fail(lines[i].number, "a name may not hold a tab");
        names[i] = table.text(lines[i], "name", lines[i].text, false);
    }
    return names;
}

// The field order here must stay in step with the reads in load_cards_like_the_game. Nothing in
// the file marks where a record starts, so one field more or less would shift all that follow.
std::string card_file_bytes(const std::array<tcard, card_count>& cards) {
    text_writer out;
    for (int i = 0; i < card_records; ++i) {
        out.add_text(utf8_to_sjis(cards[i].name));
        out.add_int(cards[i].hp);
        out.add_int(cards[i].mp);
        out.add_int(cards[i].rarity);
    }
    return out.bytes();
}

// The description goes before the value here, although icons.tsv has the value first.
std::string icon_file_bytes(const std::array<ticon, icon_count>& icons) {
    text_writer out;
    for (const ticon& icon : icons) {
        out.add_text(utf8_to_sjis(icon.name));
        out.add_text(utf8_to_sjis(icon.description));
        out.add_int(icon.value);
    }
    return out.bytes();
}

std::string name_file_bytes(const std::array<std::string, name_count>& names) {
    text_writer out;
    for (const std::string& name : names) out.add_text(utf8_to_sjis(name));
    return out.bytes();
}

// card.dat read back record by record as the game's start-up does, then the program's own rows on
// top; the result must be the table we meant to ship.
std::array<tcard, card_count> load_cards_like_the_game(const fs::path& card_dat,
                                                       const std::array<tcard, card_count>& meant) {
    text_reader in(card_dat);
    std::array<tcard, card_count> cards{};
    for (int i = 0; i < card_records; ++i) {
        tcard& card = cards[i];
        card.name = sjis_to_utf8(in.read_text());
        card.hp = in.read_int();
        card.mp = in.read_int();
        card.rarity = in.read_int();
    }
    write_builtin_rows(cards);
    // Compared in UTF-8 after the full trip through Shift-JIS and the text format, so a fault in
    // writing, reading or converting stops the build before a total is written.
    for (int i = 0; i < card_count; ++i) {
        const tcard& a = cards[i];
        const tcard& b = meant[i];
        if (a.name != b.name || a.hp != b.hp || a.mp != b.mp || a.rarity != b.rarity)
            throw table_error(card_dat.string() + ": card " + std::to_string(i) +
                              " does not read back as written");
    }
    return cards;
}

// The generated definition uses a qualified name, which the language accepts only if the included
// header has already declared it in the namespace.
std::string card_total_source(int32_t total) {
    std::ostringstream out;
    out << "// Written by lumare_gen_data from tools/data/cards.tsv and the program's own cards.\n"
        << "#include \"data/tables.h\"\n"
        << "\n"
        << "const int32_t lumare::expected_card_table_total = " << total << ";\n";
    return out.str();
}

int run(const fs::path& tables, const fs::path& out) {
    const std::array<tcard, card_count> cards = read_cards(tables / "cards.tsv");
    const std::array<ticon, icon_count> icons = read_icons(tables / "icons.tsv");
    const std::array<std::string, name_count> names = read_names(tables / "names.txt");

    std::error_code ec;
    // With the error_code form, a folder that already exists is no error, so the tool can run
    // again into the same place.
    fs::create_directories(out, ec);
    if (ec)
        throw table_error(out.string() + ": cannot be created: " + ec.message());

    write_file_atomically(out / "card.dat", card_file_bytes(cards));
    write_file_atomically(out / "icon.dat", icon_file_bytes(icons));
    write_file_atomically(out / "name.dat", name_file_bytes(names));
    tmy fresh = default_save();
    write_file_atomically(out / "my.dat", save_file_bytes(fresh));

    // Must follow the write of card.dat above. Taking the total from the reloaded table rather
    // than from cards ties it to the bytes on disk.
    const std::array<tcard, card_count> loaded = load_cards_like_the_game(out / "card.dat", cards);
    write_file_atomically(out / "card_total.cpp", card_total_source(card_table_total(loaded)));
    return 0;
}

}  // namespace
}  // namespace lumare

int main(int argc, char** argv) {
    // Exit status 2 means a wrong call; 1 means that a table, a conversion or a write failed.
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumare_gen_data <table folder> <out folder>\n");
        return 2;
    }
    try {
        return lumare::run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumare_gen_data: %s\n", e.what());
        return 1;
    }
}
