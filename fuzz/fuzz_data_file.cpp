// The definition files (card.dat, icon.dat, name.dat) as the start-up loading reads them, on any
// bytes: the reader either gives values or an io_error, never anything else; what it read is written
// back by the writer and read again to the same values; and the Shift-JIS conversion of every text
// keeps its byte-counting helpers consistent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/sjis.h"
#include "data/tables.h"
#include "data/text_file.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace lumare;

using value = std::variant<std::string, int32_t>;

// The line kinds of one record of each file, in file order.
enum class kind { text, number };
const std::vector<kind> card_record = {kind::text, kind::number, kind::number, kind::number};
const std::vector<kind> icon_record = {kind::text, kind::text, kind::number};
const std::vector<kind> name_record = {kind::text};

// Reads `records` records the way load_tables does; stops at the first io_error.
std::vector<value> read_all(const std::string& bytes, const std::vector<kind>& record, int records,
                            bool& failed) {
    text_reader in(bytes, "card.dat");
    std::vector<value> values;
    failed = false;
    int last_line = in.line();
    try {
        for (int r = 0; r < records; ++r) {
            for (kind k : record) {
                if (k == kind::text) {
                    std::string t = in.read_text();
                    FUZZ_CHECK(t.find('\r') == std::string::npos);
                    values.emplace_back(std::move(t));
                } else {
                    values.emplace_back(in.read_int());
                }
                FUZZ_CHECK(in.line() >= last_line);
                last_line = in.line();
            }
        }
    } catch (const io_error& e) {
        FUZZ_CHECK(std::string_view(e.what()).find("card.dat") != std::string_view::npos);
        failed = true;
    }
    return values;
}

void check_conversion(std::string_view sjis) {
    const std::string utf8 = sjis_to_utf8(sjis);
    const std::string back = utf8_to_sjis(utf8);
    const std::size_t length = sjis_length(utf8);
    FUZZ_CHECK(length == back.size());
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, length / 2, length == 0 ? 0 : length - 1, length}) {
        const std::string prefix = sjis_prefix(utf8, n);
        FUZZ_CHECK(utf8.compare(0, prefix.size(), prefix) == 0);
        FUZZ_CHECK(sjis_length(prefix) <= n);
    }
    FUZZ_CHECK(sjis_prefix(utf8, length) == utf8);
}

void fuzz_file(const std::string& bytes, const std::vector<kind>& record, int records) {
    bool failed = false;
    const std::vector<value> values = read_all(bytes, record, records, failed);

    text_writer out;
    for (const value& v : values) {
        if (const auto* t = std::get_if<std::string>(&v)) {
            out.add_text(*t);
            check_conversion(*t);
        } else {
            out.add_int(std::get<int32_t>(v));
        }
    }
    // What was read before a failure is written back whole, so it reads again without one.
    const std::size_t complete = values.size() - values.size() % record.size();
    bool failed_again = false;
    const std::vector<value> again =
        read_all(out.bytes(), record, static_cast<int>(complete / record.size()), failed_again);
    FUZZ_CHECK(!failed_again);
    FUZZ_CHECK(again.size() == complete);
    for (std::size_t i = 0; i < complete; ++i) FUZZ_CHECK(again[i] == values[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz_file(bytes, card_record, card_count - 1);
    fuzz_file(bytes, icon_record, icon_count);
    fuzz_file(bytes, name_record, name_count);
    return 0;
}
