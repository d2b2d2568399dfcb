// The Japanese catalogue of the duel's messages.
#include "text/catalogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

namespace lumare {
namespace {

struct entry {
    msg id;
    std::string_view text;
};

constexpr std::array<entry, msg_count> japanese{{
    {msg::none, ""},
    {msg::own_side, "あなたの"},
    {msg::enemy_side, "相手の"},
    {msg::own_battle_phase, "＜あなたのBATTLE PHASE＞"},
    {msg::enemy_battle_phase, "＜相手のBATTLE PHASE＞"},
    {msg::own_pass, "あなたはパスしました"},
    {msg::enemy_pass, "相手はパスしました"},
    {msg::attack, "{0}「{1}」は、{2}「{3}」に攻撃！"},
    {msg::announce, "＞{0}"},
    {msg::critical, "クリティカル!!"},
    {msg::miss, "Miss...."},
    {msg::counter_damage, "反撃＞ {0}ダメージ食らった！"},
    {msg::damage_dealt, "{0}ダメージ与えた！"},
    {msg::mp_cut, "{0}{1}削られた！"},
    {msg::damage_taken, "{0}ダメージ食らった！"},
    {msg::flick_heal, "HPが 1回復した！"},
    {msg::mp_taken, "MPを{0}削った！"},
    {msg::guarded, "無効化した...."},
    {msg::drained, "MPを{0}使って、HPを{1}吸い取った！"},
    {msg::magic_counter_mp, "反撃＞MPを"},
    {msg::magic_counter_mp_wide, "反撃＞ MPを"},
    {msg::m_method, "敵のHPとMPを 1/{0} にさせた！"},
    {msg::rosary, "全員のHPとMPを 1ずつ回復した！"},
    {msg::second_arrow_missed, "２発目は外れた...."},
    {msg::hp_mirrored, "HPをわが身と同じ値に変化させた!!"},
    {msg::ailment_passed, "ステータス異状を相手に転換させた!!"},
    {msg::blown_up, "吹き飛んだ！"},
    {msg::cured, "全員のステータス異状を解除した！"},
    {msg::poisoned, "毒化した！"},
    {msg::regenerating, "癒された！"},
    {msg::beast_god, "獣神が宿った！"},
    {msg::weakened, "妖精達に見放された！"},
    {msg::promised, "復活が約束された！"},
    {msg::put_to_sleep, "眠らせた！"},
    {msg::cursed, "呪われた！"},
    {msg::revived_whole, "{0}は無事、蘇った!!"},
    {msg::revived_zombie, "{0}はゾンビとなって蘇った!!"},
    {msg::no_effect, "効果が無かった...."},
    {msg::light_wall, "光の壁に包まれた！"},
    {msg::black_mist, "黒い霧に包まれた！"},
    {msg::dragon_damage, "{0}のダメージ分{1}を与えた！"},
    {msg::dragon_double, "追加ダメージ {0}を与えた！"},
    {msg::pranked, "HPとMPを入れ替えちゃった！！"},
    {msg::poison_blade, "＞毒刃"},
    {msg::poisoned_one, "{0}を毒化させた!!"},
    {msg::awakening, "＞覚醒"},
    {msg::awakened, "{0}はHPが11になった....!!"},
    {msg::malfunction, "＞バグ"},
    {msg::malfunctioned, "{0}は動作しなかった...."},
    {msg::nunchaku, "＞ヌンチャク!!"},
    {msg::helmet_boomerang, "＞ヘルメットブーメラン"},
    {msg::kurukku, "＞くるっく～"},
    {msg::chewing_gum, "＞チューインガム"},
    {msg::death_flick, "＞死のでこぴん"},
    {msg::necromancy, "＞ネクロマンス"},
    {msg::made_zombie, "なんと、{0}をゾンビにしてしまった!!"},
    {msg::vampire_blood, "＞ヴァンパイアブロッド"},
    {msg::made_vampire, "なんと、{0}をｳﾞｧﾝﾊﾟｲｱにしてしまった!!"},
    {msg::bite, "1ダメージ与えた!!"},
    {msg::bewitching_wind, "＞妖艶な風"},
    {msg::hp_drained, "HPを{0}吸い取った！"},
    {msg::full_swap, "＞いたずらﾁｬﾝ"},
    {msg::full_swapped, "相手の{0}と、あなたの{1}のHPとMPを入れ替えちゃった！！"},
    {msg::halving, "＞マクベス"},
    {msg::halved, "敵のHPとMPを半減させた！"},
    {msg::holy_prayer, "＞聖なる祈り"},
    {msg::holy_prayed, "全員のHPとMPを 2ずつ回復した！"},
    {msg::all_or_nothing, "＞ALLorNothing!!"},
    {msg::millionaire, "億万長者！"},
    {msg::penniless, "無一文！"},
    {msg::chain_of_stone, "＞ガニュメートの鎖"},
    {msg::petrified, "石化させた！"},
    {msg::magic_arrow, "魔気が弓矢に宿った!!"},
    {msg::regenerated, "{0}は 1回復した"},
    {msg::poison_tick, "{0}は毒ダメージ 1を受けた"},
    {msg::woke_up, "{0}{1}は目を覚ました!!"},
    {msg::curse_tick, "{0}は呪いダメージ {1}を受けた"},
    {msg::stone_to_sleep, "{0}{1}は、石化から解け、眠りについた。"},
    {msg::judgement, "決着がつかないため、判定モードにはいります"},
    {msg::dots, "・・・・・・・・・・・・・・・・・・・・"},
    {msg::own_win, "＜あなたの勝ちです！＞"},
    {msg::own_loss, "＜あなたの負けです！＞"},
    {msg::fallen, "{0}{1}は息絶えた...."},
    {msg::rose_again, "しかし復活を遂げた!!"},
    {msg::card_taken, "【{0}】のカードが奪われてしまった！"},
    {msg::two_back, "残りの２枚のカードがデッキへ舞い戻った。"},
    {msg::icon_broken, "アイコン【{0}】が砕け散った!!"},
    {msg::loser_card, "なんと【敗者】のカードを手に入れた！！"},
    {msg::own_wiped, "あなたは全滅しました！！！"},
    {msg::enemy_wiped, "対戦相手は全滅しました！！！"},
    {msg::field_back, "場の３枚のカードがデッキへ舞い戻った。"},
    {msg::icon_found, "なんとアイコン【{0}】を手に入れた!!"},
    {msg::icons_owned, "所持：{0}個"},
    {msg::draw_judgement, "相討ちに、総合判定により勝敗を決めます"},
    {msg::duel_starts, "それではデュエルスタートです！！！！！"},
    {msg::fusing, "{0}達が融合する...."},
    {msg::fused, "{0}が現れた....!!"},
    {msg::cannot_act_dead, "そのキャラは倒れています。ほかのキャラを選択して下さい。"},
    {msg::cannot_act_asleep, "そのキャラは眠っています。選択できるキャラがいない時はパスを選択して下さい。"},
    {msg::cannot_act_stone, "そのキャラは石化しています。選択できるキャラがいない時はパスを選択して下さい。"},
    {msg::attacker_chosen, "＜『{0}』で攻撃＞"},
    {msg::choose_target, "\r誰を攻撃しますか？攻撃するキャラを相手キャラから選択して下さい"},
    {msg::attacker_first, "先に、攻撃するキャラを自分のキャラから選択して下さい。"},
    {msg::target_chosen, "＜『{0}』をターゲット＞"},
    {msg::choose_technique, "\r何で攻撃しますか？"},
    {msg::tell_battle_number, "BATTLENUMBERを相手に教えてあげてください"},
    {msg::copy_battle_number,
     "\r※BATTLENUMBERの欄に表示されている数字をチャット文字入力部にコピー＆ペーストして下さい"},
    {msg::then_battle_phase, "\r※相手に、BATTLENUMBERを教えたら、BATTLE PHASEボタンを押して進めてください"},
    {msg::other_turns_number,
     "ターン{0}のBATTLE NUMBERです。いまはターン{1}です。相手から、このターンのBATTLE NUMBERを教えてもらって下さい"},
    {msg::fields_parted_between,
     "ターン{0}からターン{1}までのあいだに、二人のフィールドが分かれました（相手の照合コード {2}、こちらは {3}）。そのあいだに入力したBATTLE NUMBERのどれかがまちがっています。まちがえた方が、画面の下の「入力しなおす」で、最後に入力した番号を正しく入れなおして下さい"},
    {msg::fields_parted_by,
     "ターン{0}までのあいだに、二人のフィールドが分かれました（相手の照合コード {1}、こちらは {2}）。そのあいだに入力したBATTLE NUMBERのどれかがまちがっています。まちがえた方が、画面の下の「入力しなおす」で、最後に入力した番号を正しく入れなおして下さい"},
    {msg::pasted_other_text, "貼り付けたのは{0}です。BATTLE NUMBERは５ケタの数字で入力して下さい"},
    {msg::battle_number_digits, "BATTLE NUMBERは５ケタの数字で入力して下さい"},
    {msg::entry_wrong, "入力が間違っている可能性があります。【数字部分】のみを正しく入力して下さい"},
    {msg::own_turn, "あなたのターンです"},
    {msg::choose_attacker, "誰で攻撃しますか？自分のキャラの中から選択して下さい"},
    {msg::enemy_turn, "相手のターンです"},
    {msg::ask_battle_number,
     "対戦相手から、BATTLENUMBERを教えてもらい、BATTLENUMBER欄にコピー＆ペーストして下さい。"},
    {msg::battle_number_example, "(例：【ターン1／ＢＮ：24100】→24100を入力)"},
    {msg::then_press_battle_phase, "\r入力が終了したら、BATTLE PHASEボタンを押し、進めてください"},
    {msg::game_set, "＜＜＜ゲームセット！＞＞＞"},
    {msg::drawing, "ドローされます"},
    {msg::hint_send_warrior, "対戦相手に、あなたの戦士ナンバーを教えて下さい。"},
    {msg::send_warrior, "対戦相手に、戦士ナンバーを教えて下さい。"},
    {msg::copy_warrior, "\r※NUMBERの欄に表示されている数字をチャット文字入力部にコピー＆ペーストして下さい"},
    {msg::hint_enter_warrior, "対戦相手から相手の戦士ナンバーを教えてもらい、入力して下さい。"},
    {msg::enter_warrior, "\r※対戦相手から、戦士ナンバーを教えてもらい、それぞれを入力して下さい。"},
    {msg::hint_send_id, "【検証ＩＤ】を対戦相手に教えてください。"},
    {msg::send_id, "検証ＩＤを対戦相手に教えてあげてください"},
    {msg::copy_id, "\r※検証ＩＤ欄に表示されている数字をチャット文字入力部にコピー＆ペーストして下さい"},
    {msg::hint_enter_id,
     "【検証ＩＤ】を対戦相手に教えてください。それから、相手の【検証ＩＤ】を教えてもらい【相手ＩＤ】欄に入力して下さい。準備が整ったら、ＯＫを押してください"},
    {msg::enter_id,
     "\r※対戦相手から、相手の検証ＩＤを教えてもらい、相手ＩＤの欄に【数字部分】のみをコピー＆ペースしてください"},
    {msg::send_set_id, "ゲームセット検証ＩＤを対戦相手に教えてあげてください"},
    {msg::hint_enter_set_id,
     "ゲームセット検証ＩＤを対戦相手に教えてあげてください。それから、対戦相手から相手のゲームセットＩＤを教えてもらい、相手ＩＤの欄に入力して下さい"},
    {msg::enter_set_id,
     "\r※対戦相手からゲームセットＩＤを教えてもらい、相手ＩＤの欄にコピー＆ペースしてください"},
    {msg::set_id_empty, "相手ＩＤの欄が空です。相手のゲームセットＩＤを入力して下さい"},
    {msg::id_empty, "相手ＩＤの欄が空です。相手の検証ＩＤを入力して下さい"},
    {msg::confirm_title, "確認"},
    {msg::id_told, "相手にもちゃんと検証ＩＤを伝えましたか？よろしいなら「はい」を押してください"},
    {msg::checking_ids, "ＩＤ検証中・・・・・・・・・・・・・・・・・・・・・・・・・・・"},
    {msg::ids_clear, "ＣＬＥＡＲ！！"},
    {msg::id_wrong, "ＩＤが正しくありません"},
    {msg::check_id_again,
     "ＩＤが間違っているか、正しく入力されていない可能性があります。もう一度、ＩＤを確認して下さい"},
    {msg::both_proposed,
     "お二人とも「デュエルを申しこむ」を押したようです。片方が「デュエルを受ける」を押して、デュエルを始めからやり直して下さい"},
    {msg::both_accepted,
     "お二人とも「デュエルを受ける」を押したようです。片方が「デュエルを申しこむ」を押して、デュエルを始めからやり直して下さい"},
    {msg::check_warrior_again,
     "ＩＤが間違っているか、正しく入力されていない可能性があります。もう一度、対戦相手の戦士ナンバーを確認して下さい"},
    {msg::field_code_label, "照合コード {0}（相手の画面と同じなら一致）"},
    {msg::correct_title, "入力しなおし"},
    {msg::correct_question,
     "ターン{0}に入力した相手のBATTLE NUMBER「{1}」を入れなおしますか？\nデュエルはその番号を入れる前にもどり、そのあとの動き（あなたの行動も）は取り消されます"},
    {msg::correct_entry,
     "ターン{0}の相手のBATTLE NUMBERを入れなおします。相手から教えてもらった番号を正しく入力して、BATTLE PHASEボタンを押して下さい"},
    {msg::warrior_unreadable,
     "戦士ナンバーを読みとれませんでした。ここには相手の戦士ナンバー（「戦士No.」ではじまる文字）をそのまま貼り付けて下さい"},
    {msg::warrior_pasted_other,
     "貼り付けたのは{0}です。ここには相手の戦士ナンバー（「戦士No.」ではじまる文字）をそのまま貼り付けて下さい"},
    {msg::warrior_clipboard_empty,
     "クリップボードが空です。ここには相手の戦士ナンバー（「戦士No.」ではじまる文字）をそのまま貼り付けて下さい"},
    {msg::warrior_not_pasted,
     "貼り付けたのは戦士ナンバーではありません。ここには相手の戦士ナンバー（「戦士No.」ではじまる文字）をそのまま貼り付けて下さい"},
    {msg::card_lost, "【{0}】のカードを１枚失いました！\r残り所持：{1}枚"},
    {msg::penalty_warning,
     "\rカードを１０種類以上持っているので、ペナルティとしてカードを１枚ランダムに失います。"},
    {msg::menu_after_set_ids, "メニューに戻ると、このデュエルのセットIDの確認と報酬はありません。"},
    {msg::menu_mid_duel, "デュエルを中断してメニューに戻ります。場の３枚のカードはデッキに戻ります。"},
    {msg::menu_question, "メニューに戻ってよろしいですか？"},
    {msg::close_mid_duel,
     "デュエルの途中です。画面を閉じるとデュエルは中断され、ゲームが終了します。\r場の３枚のカードはデッキに戻ります。"},
    {msg::close_after_duel, "画面を閉じるとゲームが終了し、このデュエルのセットIDの確認と報酬はありません。"},
    {msg::close_question, "閉じてよろしいですか？"},
    {msg::music_on, "ＢＧＭ　on"},
    {msg::music_off, "ＢＧＭ　off"},
    {msg::no_chat_address,
     "チャットページのアドレスが設定されていないか、http:// または https:// で始まっていません"},
    {msg::no_browser,
     "ウェブブラウザーを開けませんでした。チャットページのアドレスをブラウザーに入力して下さい：\r{0}"},
    {msg::stake_taken, "】を相手から奪った！！"},
    {msg::reward_given, "】を手に入れた！！"},
    {msg::log_sent, "ターン{0} 送信"},
    {msg::log_received, "ターン{0} 受信"},
    {msg::ending_card, "★{0}{1}\rHP:{2}\rMP:{3}"},
    {msg::ending_count, "【{0}{1}\r所持：{2}枚"},
}};

// Every id has its row, in the enum's order, so that a row is found by its id.
constexpr bool in_order(const std::array<entry, msg_count>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<std::size_t>(rows[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(in_order(japanese), "a message lacks its text, or the rows are out of the enum's order");

// An argument as the text it puts in; a number is written into `digits`.
std::string_view arg_text(const msg_arg& arg, char (&digits)[12]) {
    switch (arg.what) {
        case msg_arg::kind::number:
            return {digits, static_cast<std::size_t>(
                                std::to_chars(digits, digits + sizeof digits, arg.number).ptr - digits)};
        case msg_arg::kind::text:
            return arg.text;
        case msg_arg::kind::word:
            return message_pattern(arg.word);
    }
    return {};
}

// Where the pattern's next "{n}" stands at or after `from` (npos: none), with its n.
std::size_t next_place(std::string_view pattern, std::size_t from, std::size_t& n) {
    for (std::size_t open = pattern.find('{', from); open != std::string_view::npos;
         open = pattern.find('{', open + 1)) {
        if (open + 2 < pattern.size() && pattern[open + 2] == '}' && pattern[open + 1] >= '0' &&
            pattern[open + 1] <= '9') {
            n = static_cast<std::size_t>(pattern[open + 1] - '0');
            return open;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string_view message_pattern(msg id) {
    const auto i = static_cast<std::size_t>(id);
    return i < japanese.size() ? japanese[i].text : std::string_view();
}

void compose_message(std::string& into, msg id, std::initializer_list<msg_arg> args) {
    into.clear();
    append_message(into, id, args);
}

void append_message(std::string& into, msg id, std::initializer_list<msg_arg> args) {
    const std::string_view pattern = message_pattern(id);
    if (args.size() == 0) {
        into.append(pattern);
        return;
    }
    // The arguments' texts first, so that the message is sized once and then filled.
    constexpr std::size_t most_args = 10;
    char digits[most_args][12];
    std::string_view texts[most_args];
    const std::size_t count = std::min(args.size(), most_args);
    for (std::size_t i = 0; i < count; ++i) {
        texts[i] = arg_text(args.begin()[i], digits[i]);
    }
    std::size_t size = 0, n = 0;
    for (std::size_t at = 0, place; at < pattern.size(); at = place + 3) {
        place = next_place(pattern, at, n);
        size += (place == std::string_view::npos ? pattern.size() : place) - at;
        if (place == std::string_view::npos) {
            break;
        }
        size += n < count ? texts[n].size() : 0;
    }
    const std::size_t start = into.size();
    into.resize(start + size);
    char* out = into.data() + start;
    for (std::size_t at = 0, place; at < pattern.size(); at = place + 3) {
        place = next_place(pattern, at, n);
        const std::string_view piece =
            pattern.substr(at, (place == std::string_view::npos ? pattern.size() : place) - at);
        out = std::copy(piece.begin(), piece.end(), out);
        if (place == std::string_view::npos) {
            break;
        }
        if (n < count) {
            out = std::copy(texts[n].begin(), texts[n].end(), out);
        }
    }
}

}  // namespace lumare
