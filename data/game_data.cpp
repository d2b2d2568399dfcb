#include "data/game_data.h"

#include "data/record.h"
#include "data/sjis.h"
#include "data/text_file.h"

namespace lumare {

std::filesystem::path game_data::record_path() const {
    return base_dir / std::filesystem::path(u8"記録.txt");
}

bool card_table_is_intact(const std::array<tcard, card_count>& card_table) {
    return card_table_total(card_table) == expected_card_table_total;
}

std::optional<std::string> load_tables(game_data& data) {
    try {
        {
            text_reader in(data.dat_path("my.dat"));
            read_save(in, data.save_data);  // spare texts stay raw so that they are written back as read
        }
        {
            text_reader in(data.dat_path("name.dat"));
            for (std::string& name : data.defs.name_list) name = sjis_to_utf8(in.read_text());
        }
        {
            text_reader in(data.dat_path("card.dat"));
            for (int i = 0; i < card_count - 1; ++i) {
                tcard& card = data.defs.card_table[i];
                card.name = sjis_to_utf8(in.read_text());
                card.hp = in.read_int();
                card.mp = in.read_int();
                card.rarity = in.read_int();
            }
        }
        {
            text_reader in(data.dat_path("icon.dat"));
            for (ticon& icon : data.defs.icon_table) {
                icon.name = sjis_to_utf8(in.read_text());
                icon.description = sjis_to_utf8(in.read_text());
                icon.value = in.read_int();
            }
        }
    } catch (const io_error& e) {
        return e.what();
    }
    write_builtin_rows(data.defs.card_table);
    return std::nullopt;
}

std::optional<std::string> save_player(game_data& data, std::string& rank_l) {
    // Worked on a copy: until my.dat is safely replaced, the record in memory (its checksum
    // included) must still describe the file on disk.
    tmy saved = data.save_data;
    try {
        write_file_atomically(data.dat_path("my.dat"), save_file_bytes(saved));
    } catch (const io_error& e) {
        return e.what();
    }
    data.save_data.checksum = saved.checksum;

    const int32_t collection = collection_count(data.save_data);
    rank_l = rank_line(data.save_data);
    try {
        write_file_atomically(data.record_path(), utf8_to_sjis(record_export_text(rank_l, collection)));
    } catch (const io_error& e) {
        return e.what();
    }
    return std::nullopt;
}

std::optional<std::string> check_before_duel(const game_data& data) {
    for (int32_t slot : data.save_data.deck) {
        if (slot == -1)
            return "デッキが10枚に足りていません";
    }
    if (!save_is_intact(data.save_data))
        return "データが破壊されています";
    if (!card_table_is_intact(data.defs.card_table))
        return "データが破壊されています";
    return std::nullopt;
}

}  // namespace lumare
