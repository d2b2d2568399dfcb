// The main window's rules on a fuzzed my.dat: the input is the my.dat bytes, then a 0 byte, then a
// click script (without a 0 byte the whole input is my.dat and nothing is clicked). One program
// starts on a folder holding the shipped tables and that my.dat, and the script clicks through the
// menu, the invitation (propose, accept, cancel; never Start), the help page, the deck screen and
// the icon screen, only ever on controls of the box that is shown, as a player could.
//
// Whenever my.dat changes on disk it is read back and checked:
// - when the start-up load failed, or my.dat loaded damaged (it fails its checksum or ends early),
//   neither my.dat nor my.dat.bak is ever written: my.dat stays byte for byte as it was;
// - otherwise the file loads, every card keeps its copies (owned plus in the deck), every icon its
//   copies (owned plus equipped), and every other field of the record is as loaded: the menu only
//   moves copies between the collection and the deck or the slots.
// A broken property aborts like a crash, and so does any sanitizer report.

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "data/save.h"
#include "data/text_file.h"
#include "fuzz/fuzz_check.h"
#include "menu/program.h"
#include "sim/headless_host.h"

namespace {

using namespace lumare;
namespace fs = std::filesystem;

// The program folder, made once per fuzzing process (tmpfs where there is one, since every BACK
// saves) and removed when it ends.
struct program_folder {
    fs::path dir;

    program_folder() {
        std::error_code ec;
        fs::path base = "/dev/shm";
        if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) {
            base = fs::temp_directory_path();
        }
        std::string pattern = (base / "lumare-fuzz-menu-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        fs::create_directories(dir / "dat");
        for (const char* f : {"card.dat", "icon.dat", "name.dat"}) {
            fs::copy_file(fs::path(LUMARE_GEN_DATA_DIR) / f, dir / "dat" / f);
        }
    }
    ~program_folder() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path my_dat() const { return dir / "my.dat"; }

    // A fresh start for one input: only the shipped tables and the given my.dat.
    void reset(std::string_view my_dat_bytes) const {
        for (const auto& entry : fs::directory_iterator(dir / "dat")) {
            const std::string name = entry.path().filename().string();
            if (name != "card.dat" && name != "icon.dat" && name != "name.dat") {
                fs::remove_all(entry.path());
            }
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename() != "dat") {
                fs::remove_all(entry.path());
            }
        }
        std::ofstream out(my_dat(), std::ios::binary | std::ios::trunc);
        out.write(my_dat_bytes.data(), static_cast<std::streamsize>(my_dat_bytes.size()));
        FUZZ_CHECK(out.good());
    }
};

const program_folder& folder() {
    static const program_folder f;
    return f;
}

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies of each card (owned 0..254 plus deck slots) and of each icon (owned plus equipped), and the
// deck and slot values that name no card or icon, which must stay too. Widened, so that huge counts
// of an edited save add up without overflow.
struct copies {
    std::map<int32_t, int64_t> cards, icons, odd_slots;

    explicit copies(const tmy& s) {
        for (int i = 0; i < card_count - 1; ++i) {
            if (s.owned_cards[i] != 0) {
                cards[i] += s.owned_cards[i];
            }
        }
        for (int i = 0; i < icon_count; ++i) {
            if (s.owned_icons[i] != 0) {
                icons[i] += s.owned_icons[i];
            }
        }
        for (int32_t n : s.deck) {
            if (n >= 0 && n < card_count) {
                cards[n] += 1;
            } else if (n != -1) {
                odd_slots[n] += 1;
            }
        }
        for (int32_t n : s.equipped_icon) {
            if (n >= 0 && n < icon_count) {
                icons[n] += 1;
            } else if (n != -1) {
                odd_slots[n + (int64_t{1} << 32)] += 1;  // kept apart from the deck's
            }
        }
        // An owned count of -1 with one copy in the deck is no copy at all, as is an owned count of 0
        // with none there: no entry either way.
        std::erase_if(cards, [](const auto& entry) { return entry.second == 0; });
        std::erase_if(icons, [](const auto& entry) { return entry.second == 0; });
    }
    bool operator==(const copies&) const = default;
};

// Everything but the deck, the icons and the checksum, which the menu may change.
bool same_other_fields(const tmy& a, const tmy& b) {
    return a.spare_text == b.spare_text && a.spare_value == b.spare_value && a.duel_count == b.duel_count &&
           a.last_result == b.last_result && a.wins == b.wins && a.losses == b.losses && a.score == b.score &&
           a.spare_block == b.spare_block;
}

// The program's own start-up agrees on whether the tables (my.dat first) loaded; the shipped tables
// always load, so my.dat decides.
bool f_loaded_matches(const program& prog, bool my_dat_loaded) {
    return prog.form1.tables_loaded == my_dat_loaded;
}

// Chooses a list item the way a click can: none (-1) or one of the items.
void click_list(list_control& list, uint8_t arg) {
    list.selected = static_cast<int>(arg % (list.items.size() + 1)) - 1;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// The click script is a few bytes behind a record of some 1700, so every other mutation works on the
// script alone: otherwise nearly every change would land in my.dat, and a one-byte change of a click
// would take hours to come up.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    const uint8_t* end = data + size;
    const uint8_t* last_zero = nullptr;
    for (const uint8_t* p = data; p != end; ++p) {
        if (*p == 0) {
            last_zero = p;
        }
    }
    if (last_zero == nullptr || seed % 2 == 0) {
        return LLVMFuzzerMutate(data, size, max_size);
    }
    const size_t head = static_cast<size_t>(last_zero - data) + 1;
    if (head >= max_size) {
        return LLVMFuzzerMutate(data, size, max_size);
    }
    const size_t tail = LLVMFuzzerMutate(data + head, size - head, max_size - head);
    for (size_t i = head; i < head + tail; ++i) {
        if (data[i] == 0) {
            data[i] = 17;  // the same click (17 % 17 == 0) without moving the split
        }
    }
    return head + tail;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.rfind('\0');
    const std::string_view my_dat = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view script =
        split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

    const program_folder& where = folder();
    where.reset(my_dat);
    const std::string original = read_bytes(where.my_dat());
    FUZZ_CHECK(original == my_dat);

    headless_host host;
    host.record_sounds = false;
    program prog(host, where.dir, where.dir);
    prog.form1.seed_source = [] { return 7u; };
    prog.start();

    // Whether my.dat can be read whole, whether it is a record that may be saved over, and what it
    // holds, judged apart from the program.
    bool loaded = true;
    bool savable = false;
    tmy as_loaded;
    try {
        text_reader in(std::string(my_dat), "my.dat");
        read_save(in, as_loaded);
        savable = !save_was_cut_short(in) && save_is_intact(as_loaded);
    } catch (const io_error&) {
        loaded = false;
    }
    FUZZ_CHECK(f_loaded_matches(prog, loaded));
    const copies at_start(as_loaded);

    TForm1& f = prog.form1;
    main_screen& s = f.screen;
    std::string on_disk = original;
    const fs::path backup = where.dir / "my.dat.bak";
    auto check_disk = [&] {
        // Nor may the last good save beside it be replaced by such a record.
        FUZZ_CHECK(savable || !fs::exists(backup));
        std::string now = read_bytes(where.my_dat());
        if (now == on_disk) {
            return;
        }
        on_disk = std::move(now);
        // A record that could not be read, or was damaged, must never be replaced by what was made
        // of it.
        FUZZ_CHECK(savable);
        tmy saved;
        try {
            text_reader in(on_disk, "my.dat");
            read_save(in, saved);
        } catch (const io_error&) {
            FUZZ_CHECK(!"a saved my.dat loads again");
        }
        FUZZ_CHECK(save_is_intact(saved));
        FUZZ_CHECK(copies(saved) == at_start);
        FUZZ_CHECK(same_other_fields(saved, as_loaded));
    };

    for (std::size_t i = 0; i < script.size(); ++i) {
        const uint8_t op = static_cast<uint8_t>(script[i]);
        const uint8_t arg = i + 1 < script.size() ? static_cast<uint8_t>(script[i + 1]) : 0;
        bool took_arg = false;
        switch (op % 17) {
            case 0:
                if (s.start_box.visible)
                    f.Button1Click();  // propose
                break;
            case 1:
                if (s.start_box.visible)
                    f.Button2Click();  // accept
                break;
            case 2:
                if (s.duel_box1.visible)
                    f.Button3Click();  // cancel
                break;
            case 3:
                if (s.start_box.visible)
                    f.Button6Click();  // deck
                break;
            case 4:
                if (s.start_box.visible)
                    f.Button13Click();  // help
                break;
            case 5:
                if (s.help_box.visible)
                    f.Button14Click();
                break;
            case 6:
                took_arg = true;
                if (s.dekki_box2.visible) {
                    click_list(s.card_list, arg);
                    f.card_listMouseDown();  // mouse-down and mouse-up alike
                    f.card_listMouseDown();
                }
                break;
            case 7:
                took_arg = true;
                if (s.dekki_box2.visible) {
                    click_list(s.dekki_list, arg);
                    f.dekki_listMouseDown();
                    f.dekki_listMouseDown();
                }
                break;
            case 8:
                if (s.dekki_box2.visible)
                    f.Button8Click();  // →
                break;
            case 9:
                if (s.dekki_box2.visible)
                    f.Button7Click();  // ←
                break;
            case 10:
                if (s.dekki_box2.visible)
                    f.Button9Click();  // BACK, which saves
                break;
            case 11:
                if (s.dekki_box2.visible)
                    f.Button17Click();  // ICON
                break;
            case 12:
                took_arg = true;
                if (s.icon_box.visible) {
                    click_list(s.icon_list, arg);
                    f.icon_listMouseDown();
                    f.icon_listMouseDown();
                }
                break;
            case 13:
                took_arg = true;
                if (s.icon_box.visible) {
                    click_list(s.icon_list2, arg);
                    f.icon_list2MouseDown();
                    f.icon_list2MouseDown();
                }
                break;
            case 14:
                if (s.icon_box.visible)
                    f.Button19Click();  // →
                break;
            case 15:
                if (s.icon_box.visible)
                    f.Button18Click();  // ←
                break;
            case 16:
                if (s.icon_box.visible)
                    f.Button12Click();  // BACK to the deck screen
                break;
        }
        if (took_arg) {
            ++i;
        }
        check_disk();
    }
    check_disk();
    return 0;
}
