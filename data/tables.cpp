#include "data/tables.h"

#include <algorithm>
#include <utility>

#include "data/wrap.h"

namespace lumare {

namespace {

struct builtin_row {
    std::string_view name;
    int32_t hp;
    int32_t mp;
    int32_t rarity;
};

// Row i of builtin_rows is card first_builtin + i; the numbers beside the rows are only comments.
constexpr int first_builtin = 71;

// Card numbers 71 onwards, in order. The cards' abilities go by these names byte for byte
// (card_ability_names below), so the mix of full-width and half-width katakana is deliberate.
constexpr builtin_row builtin_rows[] = {
    {"黒き影", 15, 0, 10},         // 71
    {"システマー", 7, 7, 10},      // 72
    {"彼女達", 0, 15, 10},         // 73
    {"ミサイリスト", 6, 6, 10},    // 74
    {"竹原機器", 9, 6, 10},        // 75
    {"コギャル", 1, 1, 10},        // 76
    {"ヘンテコ", 7, 3, 10},        // 77
    {"カードマスター", 3, 7, 10},  // 78
    {"サンタ訓練生", 3, 7, 10},    // 79
    {"ルマ", 2, 12, 10},           // 80
    {"YUKARI", 5, 0, 10},          // 81
    {"ハジメロボ覚醒", 7, 7, 10},  // 82
    {"Ｃ・ステフ", 4, 6, 6},       // 83
    {"C･ｽﾃﾌ(猫型)", 2, 8, 7},      // 84
    {"ファウスト", 10, 1, 8},      // 85
    {"ガーディアン", 3, 0, 6},     // 86
    {"ロマンシア", 5, 5, 7},       // 87
    {"ＫＶぼうや", 3, 4, 4},       // 88
    {"チョコチョコ", 1, 2, 4},     // 89
    {"ディアナ", 3, 6, 8},         // 90
    {"ハジメロボ", 10, 0, 8},      // 91
    {"ヂャウ最終形態", 4, 4, 6},   // 92
    {"死神", 0, 0, 11},            // 93
    {"巫女", 1, 9, 11},            // 94
    {"殉教者", 1, 0, 11},          // 95
    {"マーダー", 2, 0, 11},        // 96
    {"死せる騎士", 4, 0, 11},      // 97
    {"魔矢", 4, 1, 11},            // 98
    {"死霊", 0, 4, 11},            // 99
    {"ｳﾞｧﾝﾊﾟｲｱ", 3, 4, 11},        // 100
    {"敗者", 1, 0, 10},            // 101
    {"閻魔", 5, 0, 11},            // 102
    {"ゾンビ", 1, 1, 11},          // 103
    {"じすﾁｬﾝ", 1, 1, 12},         // 104
    {"ｵｸﾀﾋﾞｱﾝ妃", 1, 1, 12},       // 105
    {"堕ちるｶﾙﾛ", 8, 0, 12},       // 106
    {"ﾈｸﾛﾏﾝｻｰ", 5, 4, 12},         // 107
    {"ｷﾞｬﾝﾌﾞﾗｰ", 6, 2, 12},        // 108
    {"運命兄さん", 7, 0, 12},      // 109
    {"トリクーガ", 4, 7, 12},      // 110
    {"ｴﾘｰﾄ訓練生", 3, 0, 12},      // 111
    {"ｴﾘｰﾄ訓練生2年", 4, 0, 12},   // 112
    {"ｴﾘｰﾄ挌闘家", 5, 1, 12},      // 113
    {"ｴﾘｰﾄ剣士", 6, 1, 12},        // 114
    {"ｴﾘｰﾄ機工士", 4, 2, 12},      // 115
    {"ｴﾘｰﾄ魔法使い", 3, 4, 12},    // 116
    {"ｴﾘｰﾄ毒使い", 4, 4, 12},      // 117
    {"ｴﾘｰﾄ泥棒", 5, 0, 12},        // 118
    {"ｴﾘｰﾄ魔剣士", 4, 4, 12},      // 119
    {"ぱと", 1, 2, 12},            // 120
    {"子供", 2, 1, 12},            // 121
    {"タキオニアン", 3, 2, 12},    // 122
    {"ガニュメート", 2, 1, 12},    // 123
};
// 123 - 71 + 1 = 53 rows. A row left out or added in the middle would move every later card to
// another number.
static_assert(std::size(builtin_rows) == 123 - first_builtin + 1);

// The names that give a card its abilities, compared byte for byte with the card table's names
// ("ｴﾘｰﾄ毒使い" is not "毒使い", "ヴァンパイア" not "ｳﾞｧﾝﾊﾟｲｱ"). A row of one of these names gives
// its card the abilities whatever its number: card.dat's rows 0..70 may hold any name.
struct ability_name {
    std::string_view name;
    ability what;
};
constexpr ability_name card_ability_names[] = {
    {"毒使い", ability::poison_blade},
    {"ガーディアン", ability::awakening},
    {"ハジメロボ覚醒", ability::malfunction},
    {"ハジメロボ", ability::malfunction},
    {"ロボット", ability::malfunction},
    {"ｶｶｯﾃｺﾝｶｲ", ability::nunchaku},
    {"ｶｶｯﾃｺﾝｶｲ", ability::kakatte_bonus},
    {"ゴート兵", ability::helmet_boomerang},
    {"ぱと", ability::kurukku},
    {"ガムっ子", ability::chewing_gum},
    {"死せる騎士", ability::death_flick},
    {"ﾈｸﾛﾏﾝｻｰ", ability::necromancy},
    {"ｳﾞｧﾝﾊﾟｲｱ", ability::vampire_blood},
    {"ｳﾞｧﾝﾊﾟｲｱ", ability::drain_immune},
    {"死霊", ability::bewitching_wind},
    {"じすﾁｬﾝ", ability::full_swap},
    {"Ｍ法継承者", ability::halving},
    {"巫女", ability::holy_prayer},
    {"ｷﾞｬﾝﾌﾞﾗｰ", ability::all_or_nothing},
    {"ガニュメート", ability::chain_of_stone},
    {"魔矢", ability::magic_arrow},
    {"タキオニアン", ability::no_flick_counter},
    {"ｵｸﾀﾋﾞｱﾝ妃", ability::damage_immune},
    {"ｵｸﾀﾋﾞｱﾝ妃", ability::magic_immune},
    {"堕ちるｶﾙﾛ", ability::damage_immune},
    {"閻魔", ability::magic_immune},
    {"ｻｲﾚﾝﾄ･ｱｻｼﾝ", ability::drain_immune},
    {"ﾌﾞﾗｯﾃﾞｨｰ･ｽﾀｰ", ability::drain_immune},
    {"悪魔", ability::drain_immune},
};

// Every load of the tables matches every card's name with these, so they are kept by their length
// in bytes, each with its first four bytes as one number: a card's name is compared in full only
// with a name of its length that begins as it does.
constexpr uint32_t first_four(std::string_view name) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

struct keyed_ability_name {
    uint32_t first;
    std::string_view name;
    ability what;
};

// The classic algorithms, not the ranges ones: the web build's C++ library (Emscripten's libc++)
// has no ranges algorithms yet.
constexpr bool shorter_name(const ability_name& a, const ability_name& b) {
    return a.name.size() < b.name.size();
}
constexpr size_t shortest_ability_name =
    std::min_element(std::begin(card_ability_names), std::end(card_ability_names), shorter_name)->name.size();
constexpr size_t longest_ability_name =
    std::max_element(std::begin(card_ability_names), std::end(card_ability_names), shorter_name)->name.size();
static_assert(shortest_ability_name >= 4);

// The names by length; those of length n are keyed_ability_names[of_length[n]] up to
// [of_length[n + 1] - 1].
constexpr auto keyed_ability_names = [] {
    std::array<keyed_ability_name, std::size(card_ability_names)> keyed{};
    for (size_t i = 0; i < keyed.size(); ++i) {
        keyed[i] = {first_four(card_ability_names[i].name), card_ability_names[i].name,
                    card_ability_names[i].what};
    }
    // Written out, as that library cannot sort at compile time. The order within one length is of
    // no matter: a name's abilities are all gathered.
    for (size_t i = 1; i < keyed.size(); ++i) {
        for (size_t j = i; j > 0 && keyed[j].name.size() < keyed[j - 1].name.size(); --j) {
            std::swap(keyed[j], keyed[j - 1]);
        }
    }
    return keyed;
}();
constexpr auto of_length = [] {
    std::array<uint8_t, longest_ability_name + 2> first{};
    for (size_t n = 0; n < first.size(); ++n) {
        first[n] = static_cast<uint8_t>(
            std::count_if(keyed_ability_names.begin(), keyed_ability_names.end(),
                          [n](const keyed_ability_name& k) { return k.name.size() < n; }));
    }
    return first;
}();

ability_set abilities_of_name(std::string_view name) {
    ability_set abilities;
    const size_t n = name.size();
    if (n < shortest_ability_name || n > longest_ability_name) {
        return abilities;  // most numbers have no card
    }
    const uint32_t first = first_four(name);
    for (size_t i = of_length[n]; i < of_length[n + 1]; ++i) {
        const keyed_ability_name& k = keyed_ability_names[i];
        if (k.first == first && k.name == name) {
            abilities.add(k.what);
        }
    }
    return abilities;
}

constexpr std::string_view rarity_labels[] = {"楽", "普", "中",         "上", "激", "極", "幻",
                                              "神", "無", "ファントム", "？", "魔", "未"};

}  // namespace

// The empty entry is static, so the reference stays valid after the return; a reference to a real
// card lives as long as the table passed in.
const tcard& card_at(const std::array<tcard, card_count>& card_table, int32_t card_no) {
    static const tcard none{};
    return card_no >= 0 && card_no < card_count ? card_table[static_cast<size_t>(card_no)] : none;
}

const ticon& icon_at(const std::array<ticon, icon_count>& icon_table, int32_t icon_no) {
    static const ticon none{};
    return icon_no >= 0 && icon_no < icon_count ? icon_table[static_cast<size_t>(icon_no)] : none;
}

bool named_card(const tables& defs, int32_t card_no) {
    return !card_at(defs.card_table, card_no).name.empty();
}

bool named_icon(const tables& defs, int32_t icon_no) {
    return !icon_at(defs.icon_table, icon_no).name.empty();
}

// Replaces name, hp, mp and rarity but leaves note alone. defs.facts is not touched here, so
// work_out_facts has to follow.
void write_builtin_rows(std::array<tcard, card_count>& card_table) {
    int number = first_builtin;
    for (const builtin_row& row : builtin_rows) {
        tcard& card = card_table[number++];
        card.name = row.name;
        card.hp = row.hp;
        card.mp = row.mp;
        card.rarity = row.rarity;
    }
}

std::string_view element_label(int32_t card_no_or_element) {
    // In C++ the remainder of a negative number is negative, hence the second step: -1 gives -1,
    // then 4, then 4, while card 71 gives 1, "<光>".
    const int32_t element = ((card_no_or_element % 5) + 5) % 5;
    return element_labels[element];
}

std::string_view rarity_label(int32_t rarity) {
    if (rarity < 0 || rarity >= static_cast<int32_t>(std::size(rarity_labels)))
        return "？";
    return rarity_labels[rarity];
}

int32_t card_table_total(const std::array<tcard, card_count>& card_table) {
    int32_t total = 0;
    // Checked before every duel; unrolled, as the loop's own steps cost as much as the adding.
#pragma GCC unroll 4
    for (const tcard& card : card_table) {
        // The values can be anything a file held, and plain signed addition that overflows is
        // undefined.
        total = wrap_add(total, wrap_add(wrap_add(card.hp, card.mp), card.rarity));
    }
    return total;
}

namespace {

const std::shared_ptr<const tables>& no_rows() {
    static const std::shared_ptr<const tables> none = std::make_shared<const tables>();
    return none;
}

}  // namespace

held_tables::held_tables() : rows_(no_rows()) {}

held_tables::held_tables(std::shared_ptr<const tables> rows) noexcept : rows_(std::move(rows)) {}

held_tables::held_tables(const held_tables& other)
    : rows_(other.rows_), own_(other.own_ ? std::make_shared<tables>(*other.own_) : nullptr) {
    if (own_)
        rows_ = own_;
}

held_tables& held_tables::operator=(const held_tables& other) {
    if (this != &other)
        *this = held_tables(other);
    return *this;
}

held_tables::held_tables(held_tables&& other) noexcept
    : rows_(std::exchange(other.rows_, no_rows())), own_(std::move(other.own_)) {}

held_tables& held_tables::operator=(held_tables&& other) noexcept {
    if (this != &other) {
        rows_ = std::exchange(other.rows_, no_rows());
        own_ = std::move(other.own_);
    }
    return *this;
}

held_tables& held_tables::operator=(tables rows) {
    own_ = std::make_shared<tables>(std::move(rows));
    rows_ = own_;
    return *this;
}

tables& held_tables::own() {
    if (!own_) {
        own_ = std::make_shared<tables>(*rows_);
        rows_ = own_;
    }
    return *own_;
}

void work_out_facts(tables& defs) {
    table_facts& facts = defs.facts;
    facts.card_total = card_table_total(defs.card_table);
    // Counted per rarity first, then each card put after those of lower rarities.
    std::array<int32_t, class_count> in_class{};
    for (int t = 0; t < card_count - 1; ++t) {
        const tcard& card = defs.card_table[t];
        if (!card.name.empty() && card.rarity >= 0 && card.rarity < class_count)
            ++in_class[card.rarity];
    }
    facts.class_start[0] = 0;
    for (int c = 0; c < class_count; ++c)
        facts.class_start[c + 1] = static_cast<uint8_t>(facts.class_start[c] + in_class[c]);
    std::array<int32_t, class_count> next{};
    for (int c = 0; c < class_count; ++c) next[c] = facts.class_start[c];
    for (int t = 0; t < card_count - 1; ++t) {
        const tcard& card = defs.card_table[t];
        if (!card.name.empty() && card.rarity >= 0 && card.rarity < class_count)
            facts.class_cards[next[card.rarity]++] = static_cast<uint8_t>(t);
    }
    for (int t = 0; t < card_count; ++t) {
        facts.card_abilities[t] = abilities_of_name(defs.card_table[t].name);
    }
    facts.named_icon_count = 0;
    for (int t = 0; t < icon_count; ++t) {
        if (!defs.icon_table[t].name.empty())
            facts.named_icons[facts.named_icon_count++] = static_cast<uint8_t>(t);
    }
}

}  // namespace lumare
