#pragma once
// The card and icon definitions, read once at start-up and never changed afterwards.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumare {

// Texts here are UTF-8 (converted from the files' Shift-JIS when loaded).
struct tcard {
    std::string name;  // empty: no card has this number
    std::string note;  // never filled, never read
    int32_t hp = 0;
    int32_t mp = 0;
    int32_t rarity = 0;  // 0..12
};

struct ticon {
    std::string name;  // empty: no icon has this number
    std::string description;
    int32_t value = 0;  // drop weight: found with chance 1 in (2 * value + 2)
};

inline constexpr int card_count = 256;  // card numbers 0..255; 255 is never loaded
inline constexpr int icon_count = 255;
inline constexpr int name_count = 226;

inline constexpr int class_count = 13;  // rarities 0..12

// What a card brings into battle beyond its numbers, given by its name in the card table
// (card_ability_names in tables.cpp): the battle asks a fighter's card, never the name the fighter
// shows. battle/abilities.cpp says what each does.
enum class ability : uint8_t {
    poison_blade,      // 毒使い: "でこぴん" on 3
    awakening,         // ガーディアン: "でこぴん" on 6, 7
    malfunction,       // ハジメロボ覚醒, ハジメロボ, ロボット: "でこぴん" on 1, 5
    nunchaku,          // ｶｶｯﾃｺﾝｶｲ: "でこぴん" on 1, 3, 4
    helmet_boomerang,  // ゴート兵: "でこぴん" on 8, 9
    kurukku,           // ぱと: "でこぴん" on 8, 9
    chewing_gum,       // ガムっ子: "でこぴん" on 8, 9
    death_flick,       // 死せる騎士: "でこぴん" on 6, 8
    necromancy,        // ﾈｸﾛﾏﾝｻｰ: "でこぴん" on 1..4
    vampire_blood,     // ｳﾞｧﾝﾊﾟｲｱ: "吸血" on 1, 2, 3, 5
    bewitching_wind,   // 死霊: "赤い風" on 5, 6, 8
    full_swap,         // じすﾁｬﾝ: "いたずら"
    halving,           // Ｍ法継承者: "Ｍ法" on 3, 5, 7
    holy_prayer,       // 巫女: "数珠" on 3, 7, 8
    all_or_nothing,    // ｷﾞｬﾝﾌﾞﾗｰ: "自爆"
    chain_of_stone,    // ガニュメート: "人魚の歌"
    magic_arrow,       // 魔矢: +2 to the first shot of "弓矢狼" on 6
    no_flick_counter,  // タキオニアン: takes no counter from "でこぴん"
    damage_immune,     // ｵｸﾀﾋﾞｱﾝ妃, 堕ちるｶﾙﾛ
    magic_immune,      // ｵｸﾀﾋﾞｱﾝ妃, 閻魔
    // ｳﾞｧﾝﾊﾟｲｱ, ｻｲﾚﾝﾄ･ｱｻｼﾝ, ﾌﾞﾗｯﾃﾞｨｰ･ｽﾀｰ, 悪魔
    drain_immune,
    // ｶｶｯﾃｺﾝｶｲ: +3 hp from icon 39 at the duel start
    kakatte_bonus,
};
inline constexpr int ability_count = static_cast<int>(ability::kakatte_bonus) + 1;

// A card's abilities, one bit each.
struct ability_set {
    static_assert(ability_count <= 32);
    uint32_t bits = 0;
    constexpr bool has(ability a) const { return (bits >> static_cast<unsigned>(a) & 1u) != 0; }
    constexpr void add(ability a) { bits |= 1u << static_cast<unsigned>(a); }
    bool operator==(const ability_set&) const = default;
};

// What duels ask of the rows again and again, worked out from them once by work_out_facts. The
// defaults are those of empty rows.
struct table_facts {
    int32_t card_total = 0;  // card_table_total of the rows
    // The named cards of card numbers 0..254 by rarity, each rarity's in number order: those of rarity
    // r are class_cards[class_start[r]] .. class_cards[class_start[r + 1] - 1].
    std::array<uint8_t, card_count> class_cards{};
    std::array<uint8_t, class_count + 1> class_start{};
    // The named icons in number order: named_icons[0] .. named_icons[named_icon_count - 1].
    std::array<uint8_t, icon_count> named_icons{};
    int32_t named_icon_count = 0;
    // Each card's abilities, by the card's name.
    std::array<ability_set, card_count> card_abilities{};
};

struct tables {
    std::array<tcard, card_count> card_table{};
    std::array<ticon, icon_count> icon_table{};
    std::array<std::string, name_count> name_list{};
    // Worked out from card_table and icon_table: whatever changes those rows calls work_out_facts
    // before the tables are used again (load_tables does).
    table_facts facts;
};

// Works out defs.facts anew from the rows.
void work_out_facts(tables& defs);

// The tables a program holds, read through -> and *. The rows load_tables decodes are shared, read
// only, by every program of the process that loaded files of the same bytes; a program that changes
// its rows (own()) first gets a copy of its own, so that no program ever changes another's rows.
class held_tables {
  public:
    // Empty rows, one set shared by every holder that has none other.
    held_tables();
    // Rows shared with whoever else holds `rows`; never written through this holder.
    explicit held_tables(std::shared_ptr<const tables> rows) noexcept;
    // A copy shares the shared rows, and copies rows of the holder's own.
    held_tables(const held_tables& other);
    held_tables& operator=(const held_tables& other);
    held_tables(held_tables&& other) noexcept;
    held_tables& operator=(held_tables&& other) noexcept;
    // `rows` become this holder's own.
    held_tables& operator=(tables rows);

    const tables& operator*() const noexcept { return *rows_; }
    const tables* operator->() const noexcept { return rows_.get(); }
    // The rows to change, this holder's alone: a copy of the shared rows is made at the first call.
    // Whatever changes card_table or icon_table calls work_out_facts before the rows are used again.
    tables& own();
    // The rows are shared ones, which no holder changes.
    bool shared() const noexcept { return own_ == nullptr; }
    // Both hold the very same rows, not two copies.
    bool same_rows_as(const held_tables& other) const noexcept { return rows_ == other.rows_; }

  private:
    std::shared_ptr<const tables> rows_;  // never null
    std::shared_ptr<tables> own_;         // rows_ itself when the rows are this holder's own; else null
};

// The one lookup of a card or icon by number: a number outside the table gives an empty entry (no
// name, all values 0), so a bad number from a file or the chat never reads past the table.
const tcard& card_at(const std::array<tcard, card_count>& card_table, int32_t card_no);
const ticon& icon_at(const std::array<ticon, icon_count>& icon_table, int32_t icon_no);
// The abilities of the card of a number; none outside the table.
inline ability_set card_abilities(const tables& defs, int32_t card_no) {
    return card_no >= 0 && card_no < card_count ? defs.facts.card_abilities[static_cast<size_t>(card_no)]
                                                : ability_set{};
}
// A number that a card (an icon) has: inside the table and named.
bool named_card(const tables& defs, int32_t card_no);
bool named_icon(const tables& defs, int32_t icon_no);

// Card numbers 71..123 are fixed by the program; written over whatever card.dat held for them.
void write_builtin_rows(std::array<tcard, card_count>& card_table);

// The element marks by element code 0..4; a card's element is its number mod 5.
inline constexpr std::array<std::string_view, 5> element_labels{"<無>", "<光>", "<闇>", "<火>", "<水>"};
// The element mark by card number (or element code) mod 5.
std::string_view element_label(int32_t card_no_or_element);
// "楽" .. "未"; 10 and anything outside 0..12 give "？".
std::string_view rarity_label(int32_t rarity);

// Sum of hp + mp + rarity over all 256 entries, wrapping in 32 bits.
int32_t card_table_total(const std::array<tcard, card_count>& card_table);
// The total of the shipped definition data, built-in rows included; generated from the same tables
// as card.dat at build time.
extern const int32_t expected_card_table_total;
bool card_table_is_intact(const std::array<tcard, card_count>& card_table);

}  // namespace lumare
