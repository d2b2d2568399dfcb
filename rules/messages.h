#pragma once
// The messages of the duel by id, with their arguments. The rules and the duel screen name a message
// by its id; the text a player reads is built from the id and the arguments by the catalogue of the
// shown language (text/catalogue.h), so no rule holds a text to show.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumare {

enum class msg : uint16_t {
    none,
    // words that other messages take as arguments
    own_side,    // "あなたの"
    enemy_side,  // "相手の"
    // the battle phase
    own_battle_phase,
    enemy_battle_phase,
    own_pass,
    enemy_pass,
    attack,    // {side} 「{name}」は、{side} 「{name}」に攻撃！
    announce,  // ＞{technique}
    critical,
    miss,
    counter_damage,  // 反撃＞ {n}ダメージ食らった！
    damage_dealt,    // {n}ダメージ与えた！
    mp_cut,          // {before}{n}削られた！
    damage_taken,    // {n}ダメージ食らった！
    // the techniques
    flick_heal,
    mp_taken,               // MPを{n}削った！
    guarded,                // 無効化した....
    drained,                // MPを{c}使って、HPを{d}吸い取った！
    magic_counter_mp,       // 反撃＞MPを
    magic_counter_mp_wide,  // 反撃＞ MPを
    m_method,               // 敵のHPとMPを 1/{n} にさせた！
    rosary,
    second_arrow_missed,
    hp_mirrored,
    ailment_passed,
    blown_up,
    cured,
    poisoned,
    regenerating,
    beast_god,
    weakened,
    promised,
    put_to_sleep,
    cursed,
    revived_whole,   // {name}は無事、蘇った!!
    revived_zombie,  // {name}はゾンビとなって蘇った!!
    no_effect,
    light_wall,
    black_mist,
    dragon_damage,  // {name}のダメージ分{n}を与えた！
    dragon_double,  // 追加ダメージ {n}を与えた！
    pranked,
    // the abilities
    poison_blade,
    poisoned_one,  // {name}を毒化させた!!
    awakening,
    awakened,  // {name}はHPが11になった....!!
    malfunction,
    malfunctioned,  // {name}は動作しなかった....
    nunchaku,
    helmet_boomerang,
    kurukku,
    chewing_gum,
    death_flick,
    necromancy,
    made_zombie,  // なんと、{name}をゾンビにしてしまった!!
    vampire_blood,
    made_vampire,  // なんと、{name}をｳﾞｧﾝﾊﾟｲｱにしてしまった!!
    bite,
    bewitching_wind,
    hp_drained,  // HPを{n}吸い取った！
    full_swap,
    full_swapped,  // 相手の{name}と、あなたの{name}のHPとMPを入れ替えちゃった！！
    halving,
    halved,
    holy_prayer,
    holy_prayed,
    all_or_nothing,
    millionaire,
    penniless,
    chain_of_stone,
    petrified,
    magic_arrow,
    // the turns
    regenerated,     // {name}は 1回復した
    poison_tick,     // {name}は毒ダメージ 1を受けた
    woke_up,         // {side}{name}は目を覚ました!!
    curse_tick,      // {name}は呪いダメージ {n}を受けた
    stone_to_sleep,  // {side}{name}は、石化から解け、眠りについた。
    judgement,
    dots,
    own_win,
    own_loss,
    // deaths and the outcome
    fallen,  // {side}{name}は息絶えた....
    rose_again,
    card_taken,  // 【{card}】のカードが奪われてしまった！
    two_back,
    icon_broken,  // アイコン【{icon}】が砕け散った!!
    loser_card,
    own_wiped,
    enemy_wiped,
    field_back,
    icon_found,   // なんとアイコン【{icon}】を手に入れた!!
    icons_owned,  // 所持：{n}個
    draw_judgement,
    // the duel's start
    duel_starts,
    fusing,  // {name}達が融合する....
    fused,   // {name}が現れた....!!
    // the duel screen's own texts: choices, entries, refusals
    cannot_act_dead,
    cannot_act_asleep,
    cannot_act_stone,
    attacker_chosen,
    choose_target,
    attacker_first,
    target_chosen,
    choose_technique,
    tell_battle_number,
    copy_battle_number,
    then_battle_phase,
    other_turns_number,
    fields_parted_between,
    fields_parted_by,
    pasted_other_text,
    battle_number_digits,
    entry_wrong,
    own_turn,
    choose_attacker,
    enemy_turn,
    ask_battle_number,
    battle_number_example,
    then_press_battle_phase,
    game_set,
    // setup and IDs
    drawing,
    hint_send_warrior,
    send_warrior,
    copy_warrior,
    hint_enter_warrior,
    enter_warrior,
    hint_send_id,
    send_id,
    copy_id,
    hint_enter_id,
    enter_id,
    send_set_id,
    hint_enter_set_id,
    enter_set_id,
    set_id_empty,
    id_empty,
    confirm_title,
    id_told,
    checking_ids,
    ids_clear,
    id_wrong,
    check_id_again,
    both_proposed,
    both_accepted,
    check_warrior_again,
    // correcting an entry, pasting a warrior number
    field_code_label,
    correct_title,
    correct_question,
    correct_entry,
    warrior_unreadable,
    warrior_pasted_other,
    warrior_clipboard_empty,
    warrior_not_pasted,
    // leaving a duel, the options, the ending box, the record panel
    card_lost,
    penalty_warning,
    menu_after_set_ids,
    menu_mid_duel,
    menu_question,
    close_mid_duel,
    close_after_duel,
    close_question,
    music_on,
    music_off,
    no_chat_address,
    no_browser,
    stake_taken,
    reward_given,
    log_sent,
    log_received,
    // the ending box
    ending_card,
    ending_count,
};
inline constexpr std::size_t msg_count = static_cast<std::size_t>(msg::ending_count) + 1;

// An argument of a message: a number, a text of the duel's data (a fighter's, a card's or an icon's
// name, a technique's caption) or another message (a word such as the side's).
struct msg_arg {
    enum class kind : uint8_t { number, text, word };
    kind what;
    int32_t number = 0;
    std::string_view text;
    msg word = msg::none;

    constexpr msg_arg(int32_t n) : what(kind::number), number(n) {}
    constexpr msg_arg(std::string_view t) : what(kind::text), text(t) {}
    msg_arg(const std::string& t) : what(kind::text), text(t) {}
    constexpr msg_arg(msg w) : what(kind::word), word(w) {}

    friend bool operator==(const msg_arg&, const msg_arg&) = default;
};

}  // namespace lumare
