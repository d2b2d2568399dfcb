/*
 * Keeps count of which cards random draws take, lists the cards a penalty or a reward can draw
 * from, and proves that the loaded tables match the data files byte for byte. The tally sets what
 * each card was due against what was taken, so a card that is never drawn shows up once enough
 * draws have offered it. The table check writes the held rows out again and compares them with the
 * files, then remembers the files and rows that passed. Later checks of the same data end early,
 * and reward lists are kept by rarity until other tables pass.
 */
#include "sim/takes.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "data/sjis.h"
#include "data/text_file.h"

namespace lumare {

// Every candidate is credited with an equal share of the draw: with four candidates each is due
// 0.25, so after 40 such draws each is due 10. The candidates index the tallies unchecked and must
// be valid card numbers.
void take_tally::drawn(std::span<const int32_t> among, int32_t taken) {
    ++draws_;
    // An empty list also ends here as a stray, so the division below never sees a size of zero.
    if (std::find(among.begin(), among.end(), taken) == among.end()) {
        ++strays_;
        return;
    }
    const double each = 1.0 / static_cast<double>(among.size());
    for (int32_t c : among) {
        due_[static_cast<size_t>(c)] += each;
    }
    ++taken_[static_cast<size_t>(taken)];
}

int take_tally::judged() const {
    return static_cast<int>(
        std::count_if(due_.begin(), due_.end(), [](double d) { return d >= judged_after; }));
}

std::vector<int32_t> take_tally::never_taken() const {
    std::vector<int32_t> cards;
    for (size_t c = 0; c < due_.size(); ++c) {
        // The same threshold as in judged(), so the cards listed here are among those counted
        // there.
        if (due_[c] >= judged_after && taken_[c] == 0) {
            cards.push_back(static_cast<int32_t>(c));
        }
    }
    return cards;
}

// Each kind is listed once however many copies are owned, in ascending order; the last entry of
// the collection is left out.
std::vector<int32_t> penalty_candidates(const std::array<int32_t, card_count>& owned) {
    std::vector<int32_t> kinds;
    for (int32_t t = 0; t < card_count - 1; ++t) {
        if (owned[static_cast<size_t>(t)] > 0) {
            kinds.push_back(t);
        }
    }
    return kinds;
}

// The given card is itself a candidate if it has a name. A number outside the range yields an
// empty list.
std::vector<int32_t> reward_candidates(const tables& defs, int32_t given) {
    std::vector<int32_t> cards;
    if (given < 0 || given >= card_count - 1) {
        return cards;
    }
    const int32_t rarity = defs.card_table[static_cast<size_t>(given)].rarity;
    for (int32_t t = 0; t < card_count - 1; ++t) {
        const tcard& c = defs.card_table[static_cast<size_t>(t)];
        if (!c.name.empty() && c.rarity == rarity) {
            cards.push_back(t);
        }
    }
    return cards;
}

namespace {

// The rows of one file written out one by one against its bytes; the first row that differs, named.
template <class Write>
std::optional<std::string> same_rows(const std::filesystem::path& file, std::string_view row_name,
                                     size_t rows, Write write_row) {
    std::string bytes;
    try {
        bytes = read_regular_file(file, data_file_limit);
    } catch (const std::exception& e) {
        return file.filename().string() + " cannot be read: " + e.what();
    }
    size_t at = 0;
    for (size_t i = 0; i < rows; ++i) {
        text_writer out;
        write_row(out, i);
        const std::string& row = out.bytes();
        // A file that ends early fails here too, since compare then sees a shorter stretch. `at`
        // moves only past matched bytes, so it cannot run beyond the end, where compare would
        // throw.
        if (bytes.compare(at, row.size(), row) != 0) {
            return file.filename().string() + ": " + std::string(row_name) + " " + std::to_string(i) +
                   " is not held as the file has it";
        }
        at += row.size();
    }
    if (at != bytes.size()) {
        return file.filename().string() + ": " + std::to_string(bytes.size() - at) +
               " bytes after the last " + std::string(row_name) + " are not held";
    }
    return std::nullopt;
}

}  // namespace

// The order of the add calls is the order of the fields in a row, and names go back to Shift_JIS
// because the files' bytes are compared.
std::optional<std::string> tables_read_back_whole(const tables& defs, const std::filesystem::path& dat_dir) {
    if (auto why = same_rows(dat_dir / "card.dat", "card", card_count - 1, [&](text_writer& out, size_t i) {
            const tcard& c = defs.card_table[i];
            out.add_text(utf8_to_sjis(c.name));
            out.add_int(c.hp);
            out.add_int(c.mp);
            out.add_int(c.rarity);
        })) {
        return why;
    }
    if (auto why = same_rows(dat_dir / "icon.dat", "icon", icon_count, [&](text_writer& out, size_t i) {
            const ticon& c = defs.icon_table[i];
            out.add_text(utf8_to_sjis(c.name));
            out.add_text(utf8_to_sjis(c.description));
            out.add_int(c.value);
        })) {
        return why;
    }
    return same_rows(dat_dir / "name.dat", "name", name_count,
                     [&](text_writer& out, size_t i) { out.add_text(utf8_to_sjis(defs.name_list[i])); });
}

namespace {

bool same_rows(const tables& x, const tables& y) {
    const auto same_card = [](const tcard& a, const tcard& b) {
        return a.name == b.name && a.hp == b.hp && a.mp == b.mp && a.rarity == b.rarity;
    };
    const auto same_icon = [](const ticon& a, const ticon& b) {
        return a.name == b.name && a.description == b.description && a.value == b.value;
    };
    return std::equal(x.card_table.begin(), x.card_table.end(), y.card_table.begin(), same_card) &&
           std::equal(x.icon_table.begin(), x.icon_table.end(), y.icon_table.begin(), same_icon) &&
           x.name_list == y.name_list;
}

}  // namespace

std::optional<std::string> tables_check::check(const held_tables& defs,
                                               const std::filesystem::path& dat_dir) {
    std::array<std::string, 3> files;
    const char* const names[] = {"card.dat", "icon.dat", "name.dat"};
    for (size_t i = 0; i < files.size(); ++i) {
        try {
            files[i] = read_regular_file(dat_dir / names[i], data_file_limit);
        } catch (const std::exception& e) {
            return std::string(names[i]) + " cannot be read: " + e.what();
        }
    }
    // `passed_` comes first because `rows_` holds nothing to compare with until a check has
    // passed. The files must match as well as the rows: unchanged rows prove nothing about a file
    // that was edited since.
    if (passed_ && files == files_ && (defs.same_rows_as(rows_) || same_rows(*defs, *rows_))) {
        return std::nullopt;
    }
    if (auto why = tables_read_back_whole(*defs, dat_dir)) {
        return why;
    }
    // Reached only after a full pass, so a failed check leaves the earlier files, rows and lists
    // as they were.
    passed_ = true;
    files_ = std::move(files);
    rows_ = defs;
    // These lists were built from the previous rows and would be stale for the new ones.
    candidates_ = {};
    return std::nullopt;
}

// After a pass the answer comes from the rows that passed, not from `defs`. The span points into
// this object, so a later call or check may overwrite what it shows.
std::span<const int32_t> tables_check::reward_candidates(const tables& defs, int32_t given) {
    if (!passed_) {
        unchecked_ = lumare::reward_candidates(defs, given);
        return unchecked_;
    }
    if (given < 0 || given >= card_count - 1) {
        return {};
    }
    const int32_t rarity = rows_->card_table[static_cast<size_t>(given)].rarity;
    // Such a rarity has no place in `candidates_`, so its list is built anew on each call.
    if (rarity < 0 || rarity >= class_count) {
        unchecked_ = lumare::reward_candidates(*rows_, given);
        return unchecked_;
    }
    // The list depends on the given card only through its rarity, so one list serves all cards of
    // that rarity.
    std::optional<std::vector<int32_t>>& known = candidates_[static_cast<size_t>(rarity)];
    if (!known) {
        known = lumare::reward_candidates(*rows_, given);
    }
    return *known;
}

}  // namespace lumare
