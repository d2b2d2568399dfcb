// The Japanese catalogue of the duel's messages.
#include "text/catalogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

#include "data/sjis.h"
#include "data/utf8.h"

namespace lumare {
namespace {

// Builds the duel's Japanese messages from patterns with numbered places, such as "MPを{0}削った！",
// and reports how wide each result is in Shift-JIS. The table of patterns is checked against the
// message enum and cut into literal pieces at compile time, giving a second table under the same
// index. At run time an append turns the arguments into text, adds up the final size from the
// pieces, grows the string once and copies pieces and arguments in turn. Both tables are constant,
// so the only state that changes is the caller's string.
struct entry {
    msg id;
    std::string_view text;
};

// A place for an argument is written {n} with a single digit, counted from 0 in the order the
// caller passes the arguments. Everything else, "\r" and "\n" included, is copied byte for byte.
// The views refer to string literals, so they stay valid for the whole run. A new message needs
// its row at the same position as its id in the enum.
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
        // A row left out at the end is filled with zeros and has id 0, which differs from its
        // index, so this comparison catches a short table as well as two swapped rows. Surplus
        // rows do not fit the array and fail to compile by themselves.
        if (static_cast<std::size_t>(rows[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(in_order(japanese), "a message lacks its text, or the rows are out of the enum's order");

// The Shift-JIS width of the UTF-8 character at `at`, as CP932 writes the catalogue's texts: one
// byte for ASCII, "¥", "‾" and the half-width katakana, two for the rest (a test holds it to the
// converter's own count).
constexpr std::size_t sjis_width(std::string_view text, std::size_t at, std::size_t& next) {
    const utf8_char c = decode_utf8(text, at);
    // A decoded length of 0 still moves on by one byte; otherwise the loop in layout_of would stay
    // on the same byte for ever.
    next = at + (c.length == 0 ? 1 : c.length);
    const uint32_t u = c.code;
    // The whole chain of || is the condition of the ?:, so any one of the four tests gives width
    // 1.
    return u < 0x80 || u == 0xA5 || u == 0x203E || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2;
}

// A message's pattern cut into its literal pieces, each followed by the argument it names (or
// none), worked out when the program is compiled: writing a message is copying, with no search.
struct piece {
    // `offset` and `size` count UTF-8 bytes in the pattern, while `sjis` is the width of the same
    // literal in Shift-JIS. Sixteen bits limit a pattern to 65535 bytes.
    uint16_t offset = 0, size = 0, sjis = 0;
    // The index of the argument that follows the literal, or -1 when the pattern ends after it.
    int8_t arg = -1;
};
// The longest split in the table is fields_parted_between, with four arguments and so five pieces.
// A pattern that needed a seventh piece would index past the array during constant evaluation,
// which stops the build.
constexpr std::size_t most_pieces = 6;
struct layout {
    std::array<piece, most_pieces> pieces{};
    uint8_t count = 0;
};

// For "MPを{0}削った！" the first piece has offset 0, size 5, width 4 and argument 0; the second starts
// after the three bytes of "{0}", at offset 8, with size 12, width 8 and no argument. Places side
// by side, as in "{0}{1}削られた！", give pieces of size 0, and a pattern that ends with a place, such
// as "＞{0}", gets no empty piece after it.
constexpr layout layout_of(std::string_view pattern) {
    layout l;
    std::size_t at = 0;
    // The test on `count` lets an empty pattern through once, so every layout has at least one
    // piece and arg_text can read pieces[0] without a check.
    while (at < pattern.size() || l.count == 0) {
        piece& p = l.pieces[l.count++];
        p.offset = static_cast<uint16_t>(at);
        std::size_t end = at;
        // A brace counts as a place only when one digit and a closing brace follow; any other
        // brace is ordinary text. The bound on end + 2 comes before the reads it protects.
        // Comparing single bytes works because the bytes of a multi-byte UTF-8 character are all
        // 0x80 or above and cannot look like a brace.
        while (end < pattern.size() &&
               !(pattern[end] == '{' && end + 2 < pattern.size() && pattern[end + 2] == '}' &&
                 pattern[end + 1] >= '0' && pattern[end + 1] <= '9')) {
            std::size_t next = end;
            p.sjis = static_cast<uint16_t>(p.sjis + sjis_width(pattern, end, next));
            end = next;
        }
        p.size = static_cast<uint16_t>(end - at);
        if (end < pattern.size()) {
            p.arg = static_cast<int8_t>(pattern[end + 1] - '0');
            // Steps over the three bytes "{n}", so the next literal starts right behind the place.
            end += 3;
        }
        at = end;
        if (at >= pattern.size()) {
            break;
        }
    }
    return l;
}

// Being constexpr, this runs layout_of on the whole table during the build. It uses the same index
// as `japanese`, and the offsets make sense only against the pattern with that index.
constexpr std::array<layout, msg_count> layouts = [] {
    std::array<layout, msg_count> all{};
    for (std::size_t i = 0; i < msg_count; ++i) {
        all[i] = layout_of(japanese[i].text);
    }
    return all;
}();

// An argument as the text it puts in, with its Shift-JIS length; a number is written into `digits`.
std::string_view arg_text(const msg_arg& arg, char (&digits)[12], std::size_t& sjis) {
    switch (arg.what) {
        case msg_arg::kind::number: {
            // to_chars writes no terminating zero, so the length comes from the end pointer it
            // returns. Digits and a minus sign are ASCII, which makes the byte count the Shift-JIS
            // width too.
            const std::size_t n = static_cast<std::size_t>(
                std::to_chars(digits, digits + sizeof digits, arg.number).ptr - digits);
            sjis = n;
            return {digits, n};
        }
        case msg_arg::kind::text:
            sjis = sjis_length(arg.text);
            return arg.text;
        case msg_arg::kind::word: {
            // An id outside the table falls back to layout 0, the empty message with width 0,
            // which matches the empty text message_pattern returns for it.
            const layout& w =
                layouts[static_cast<std::size_t>(arg.word) < msg_count ? static_cast<std::size_t>(arg.word)
                                                                       : 0];
            // The width of the first piece is the width of the whole word only if its pattern has
            // no places, so a message used as a word must be plain text. own_side, "あなたの", is one:
            // 12 bytes, width 8. A place inside a word is not filled in, because the pattern is
            // returned as it stands.
            sjis = w.pieces[0].sjis;
            return message_pattern(arg.word);
        }
    }
    sjis = 0;
    return {};
}

}  // namespace

// Returns the raw pattern with its {n} still in it, or an empty view for an id outside the table.
std::string_view message_pattern(msg id) {
    const auto i = static_cast<std::size_t>(id);
    return i < japanese.size() ? japanese[i].text : std::string_view();
}

// Replaces the string's content and drops the width that append_message returns. An argument's
// text must not be a view of `into`, which is emptied before the arguments are read.
void compose_message(std::string& into, msg id, std::initializer_list<msg_arg> args) {
    into.clear();
    append_message(into, id, args);
}

// Returns the Shift-JIS width of the appended part alone, not of the whole string. Appending
// mp_taken with the number 3 adds 5 + 1 + 12 = 18 bytes and returns 4 + 1 + 8 = 13. Argument texts
// must not point into `into`, since the resize may move its buffer before they are copied.
std::size_t append_message(std::string& into, msg id, std::initializer_list<msg_arg> args) {
    const auto index = static_cast<std::size_t>(id);
    const std::string_view pattern = index < msg_count ? japanese[index].text : std::string_view();
    // An id outside the table pairs the empty pattern with the single empty piece of layout 0, so
    // nothing is appended and the result is 0.
    const layout& l = layouts[index < msg_count ? index : 0];
    // The arguments' texts first, so that the message is sized once and then filled. Left without
    // a first value: a message has a few arguments, and only those are written.
    struct arg_piece {
        const char* data;
        std::size_t size, sjis;
    };
    constexpr std::size_t most_args = 6;
    // One row for each argument, because the views in `texts` point here until the copying is
    // done; a shared row would let a second number overwrite the first.
    char digits[most_args][12];
    arg_piece texts[most_args];
    // Arguments after the sixth are ignored, which keeps both arrays within bounds.
    const std::size_t count = std::min(args.size(), most_args);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t length = 0;
        const std::string_view t = arg_text(args.begin()[i], digits[i], length);
        texts[i] = {t.data(), t.size(), length};
    }
    std::size_t size = 0, sjis = 0;
    for (std::size_t i = 0; i < l.count; ++i) {
        const piece& p = l.pieces[i];
        size += p.size;
        sjis += p.sjis;
        // A place whose argument was not passed puts in nothing. The copying loop below repeats
        // this test exactly; if the two differed, the bytes written would no longer match the size
        // reserved here.
        if (p.arg >= 0 && static_cast<std::size_t>(p.arg) < count) {
            size += texts[p.arg].size;
            sjis += texts[p.arg].sjis;
        }
    }
    const std::size_t start = into.size();
    into.resize(start + size);
    // Taken after the resize, which may have moved the buffer.
    char* out = into.data() + start;
    for (std::size_t i = 0; i < l.count; ++i) {
        const piece& p = l.pieces[i];
        // copy_n returns the position behind the last byte written, so `out` moves through the new
        // space without a separate counter and ends at the string's new end.
        out = std::copy_n(pattern.data() + p.offset, p.size, out);
        if (p.arg >= 0 && static_cast<std::size_t>(p.arg) < count) {
            out = std::copy_n(texts[p.arg].data, texts[p.arg].size, out);
        }
    }
    return sjis;
}

}  // namespace lumare
