// The main window as it comes out of the form, its start-up, the duel invitation, Start, Cancel, the
// deck button and the help page. The deck and icon screens' own handlers are in deck_screen.cpp and
// icon_screen.cpp.

#include "menu/tform1.h"

#include <array>
#include <string>
#include <utility>

#include "data/record.h"
#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "menu/help_text.h"

namespace lumare {
namespace {

// The two sides of an invitation: who proposes says the first phrase, who accepts answers it.
struct invitation {
    int32_t role;
    const char* caption;
    std::string_view phrase;
    const char* instruction;
};

// The caption of the button that turns the help page, on each page.
constexpr std::array<std::string_view, help_pages.size()> help_turn_captions = {"便利な機能 ▶", "◀ 遊び方"};

constexpr invitation proposer_invitation{proposer_code, "デュエルを申しこむ", propose_phrase,
                                         "２、相手から【ぼくたちのみらい】という言葉が返って来ればスタートを"
                                         "、返ってこなければキャンセルを押してください"};
constexpr invitation accepter_invitation{accepter_code, "デュエルを受ける", accept_phrase,
                                         "上記の言葉は、相手から【あたしのちかい】という言葉を申しこまれた時"
                                         "に、デュエルを受諾する際に詠唱して下さい。"};

}  // namespace

TForm1::TForm1(game_data& data_, rng& random_, host& platform_)
    : data(data_), random(random_), platform(platform_) {
    main_screen& s = screen;

    // The designed form is wider than the window the menu shows: the hidden boxes wait to the right
    // of it until FormCreate lays the window out.
    place(s.window, control_kind::window, 0, 0, 728, 460, "LUMARE・3rd ver1.0");

    place(s.start_box, control_kind::box, 0, 0, 253, 149, "START");
    place(s.Label1, control_kind::label, 12, 20, 175, 14, "ＬＵＭＡＲＥ・3rdを開始します");
    place(s.settings_b, control_kind::button, 189, 15, 48, 22, "設定");
    place(s.Button1, control_kind::button, 16, 40, 221, 23, "デュエルを申しこむ");
    place(s.Button2, control_kind::button, 16, 66, 221, 23, "デュエルを受ける");
    place(s.Button6, control_kind::button, 16, 92, 221, 23, "デッキ構築");
    place(s.Button13, control_kind::button, 16, 118, 221, 23, "HELP");
    place(s.pic, control_kind::art, 256, 4, 97, 145);

    place(s.info_panel, control_kind::panel, 0, 152, 353, 246);
    s.info_panel.color = 0xEEEEEE;
    place(s.point_l, control_kind::label, 8, 6, 337, 14, "このゲームのポイント");
    place(s.point_l1, control_kind::label, 8, 22, 337, 46,
          "このゲームは、チャットを利用し、このソフトを持つ者同士２人で対戦するゲームです。互いの状況を数字化"
          "したナンバーを表示し合う事で、お互いに進行させていきます。");
    place(
        s.point_l2, control_kind::label, 8, 72, 337, 60,
        "また、このゲームはプレイヤー個人の自己申告と、信頼性の上に成り立つゲームです。プレーは全て、チャット"
        "上で、対戦相手とデュエルをスタートさせ、最後まで終わらせた時のみ、行われなくてはなりません。");
    place(s.point_l3, control_kind::label, 8, 136, 337, 46,
          "このゲームに１人プレーや、コンピューター対戦などはありません。デュエルを行う時は必ずチャット上で、"
          "対戦相手を見つけてから行ってください。");
    place(s.caution_l, control_kind::label, 8, 188, 337, 14, "※注意事項");
    place(s.caution_l1, control_kind::label, 8, 204, 337, 32,
          "このゲームはプレイヤー個人の良識の元に成立するゲームです。データの改竄や、解析、ＩＤ類の意図的な"
          "改竄などは御止め下さい");

    // Duel invitation.
    place(s.duel_box1, control_kind::box, 364, 8, 353, 405, {}, false);
    place(s.Label2, control_kind::label, 8, 18, 240, 14, "１、次の言葉を詠唱して下さい。");
    place(s.duel_copied_l, control_kind::label, 252, 18, 93, 14, std::string(copied_note), false);
    s.duel_copied_l.ink = copied_ink;
    s.duel_copied_l.wraps = false;
    place(s.duel_text, control_kind::edit, 8, 34, 273, 22);
    s.duel_text.accessible_name = "詠唱する言葉";
    place(s.duel_copy_b, control_kind::button, 285, 34, 60, 22, std::string(copy_caption));
    place(s.start_l2, control_kind::label, 8, 60, 337, 42);
    place(s.Label12, control_kind::label, 8, 104, 337, 44,
          "（デュエルを断る場合は「風はやんだ」と答えることでも、対戦拒絶と判断されます。対戦の準備が整ってい"
          "ない"
          "時などに、このワードをご使用ください。）");
    place(s.Label13, control_kind::label, 8, 152, 337, 30,
          "(3)、相手があなたのデュエルランクを知りたがっていれば、以下の称号を相手に教えてあげてください。");
    place(s.rank_l, control_kind::edit, 8, 184, 337, 22);
    s.rank_l.accessible_name = "デュエルランクの称号";
    place(
        s.Label15, control_kind::label, 8, 210, 337, 58,
        "複数人がチャットルームに存在している時は、一番最初に「詠唱」し、一番最初にそれに答えた者同士２人が、"
        "そのルームでのデュエル権限を持ちます。同じチャットルームでは、同時に２つ以上のデュエルは進行できませ"
        "ん"
        "。");
    place(s.Label16, control_kind::label, 8, 270, 337, 30,
          "また、複数人いる場合は、なるべく１デュエルずつ交代するなどし、良識あるプレーを心がけてください。");
    place(s.Label3, control_kind::label, 8, 304, 337, 14,
          "※ＬＵＭＡＲＥ１を使用したプレイヤーとの対戦はできません");
    place(s.Label17, control_kind::label, 8, 320, 337, 30,
          "※スタートすると、途中で中断するとペナルティとなります。自分が申し込み側か受け側かを間違わないよう"
          "ご注意"
          "下さい");
    place(s.Button4, control_kind::button, 40, 364, 129, 29, "スタート");
    place(s.Button3, control_kind::button, 184, 364, 129, 29, "キャンセル");
    for (control* c : {&s.start_l2, &s.Label12, &s.Label13, &s.Label15, &s.Label16}) {
        c->font_size = 8;
    }
    s.Label3.font_size = 7;
    s.Label17.font_size = 6;
    // The asides of the invitation in a lighter grey.
    for (control* c : {&s.Label12, &s.Label15, &s.Label16, &s.Label3, &s.Label17}) {
        c->ink = 0xA0A0A0;
    }

    // Help page.
    place(s.help_box, control_kind::box, 364, 0, 353, 405, "HELP", false);
    // A whole number of lines high, so that no line is cut at the bottom edge.
    place(s.Memo1, control_kind::memo, 8, 18, 337, 342, std::string(help_text));
    s.Memo1.read_only = true;
    place(s.Button14, control_kind::button, 120, 370, 113, 25, "BACK");
    place(s.help_page_b, control_kind::button, 240, 370, 105, 25, std::string(help_turn_captions[0]));

    // Deck screen.
    place(s.dekki_box2, control_kind::box, 364, 16, 353, 413, "デッキ構築", false);
    place(s.card_list, 8, 16, 145, 281);
    s.card_list.item_height = 13;
    s.card_list.accessible_name = "持っているカード";
    place(s.dekki_list, 200, 16, 145, 281);
    s.dekki_list.accessible_name = "デッキのカード";
    s.dekki_list.item_height = 27;
    s.dekki_list.font_size = 12;
    place(s.Button8, control_kind::button, 160, 100, 33, 33, "→");
    place(s.Button7, control_kind::button, 160, 164, 33, 33, "←");
    place(s.dekki_cg, control_kind::picture, 8, 304, 64, 64);
    place(s.dekki_l, control_kind::label, 76, 304, 169, 65);
    s.dekki_l.color = 0xE4E4E4;
    place(s.Button9, control_kind::button, 256, 304, 89, 27, "BACK");
    place(s.Button17, control_kind::button, 256, 340, 89, 27, "ICON");
    place(s.Label9, control_kind::label, 8, 374, 337, 30,
          "※１０枚のカードを選択して下さい。その内３枚が、開始時にランダムにドローされます。");
    s.Label9.font_size = 7;

    // Icon screen.
    place(s.icon_box, control_kind::box, 364, 24, 353, 413, "ＩＣＯＮ装備", false);
    place(s.icon_list, 8, 16, 145, 281);
    s.icon_list.item_height = 13;
    s.icon_list.accessible_name = "持っているアイコン";
    place(s.icon_list2, 200, 16, 145, 61);
    s.icon_list2.accessible_name = "装備したアイコン";
    s.icon_list2.item_height = 27;
    s.icon_list2.font_size = 12;
    place(s.Button19, control_kind::button, 160, 24, 33, 33, "→");
    place(s.Button18, control_kind::button, 160, 64, 33, 33, "←");
    place(s.icon_cg, control_kind::picture, 8, 304, 64, 64);
    place(s.icon_l, control_kind::label, 76, 304, 169, 65);
    s.icon_l.color = 0xE4E4E4;
    place(s.Button21, control_kind::button, 256, 304, 89, 27, "BACK");
    place(s.Label18, control_kind::label, 8, 374, 337, 30, "※装備したアイコンは戦闘中に効果が反映されます。");
    s.Label18.font_size = 7;
}

void main_screen::for_each_control(
    const std::function<void(std::string_view name, std::string_view parent, control& c)>& visit) {
    // The picture and the information texts lie under the boxes; a shown box covers them.
    visit("pic", "", pic);
    visit("info_panel", "", info_panel);
    visit("point_l", "info_panel", point_l);
    visit("point_l1", "info_panel", point_l1);
    visit("point_l2", "info_panel", point_l2);
    visit("point_l3", "info_panel", point_l3);
    visit("caution_l", "info_panel", caution_l);
    visit("caution_l1", "info_panel", caution_l1);

    visit("start_box", "", start_box);
    visit("Label1", "start_box", Label1);
    visit("settings_b", "start_box", settings_b);
    visit("Button1", "start_box", Button1);
    visit("Button2", "start_box", Button2);
    visit("Button6", "start_box", Button6);
    visit("Button13", "start_box", Button13);

    visit("duel_box1", "", duel_box1);
    visit("Label2", "duel_box1", Label2);
    visit("duel_text", "duel_box1", duel_text);
    visit("duel_copy_b", "duel_box1", duel_copy_b);
    visit("duel_copied_l", "duel_box1", duel_copied_l);
    visit("start_l2", "duel_box1", start_l2);
    visit("Label12", "duel_box1", Label12);
    visit("Label13", "duel_box1", Label13);
    visit("rank_l", "duel_box1", rank_l);
    visit("Label15", "duel_box1", Label15);
    visit("Label16", "duel_box1", Label16);
    visit("Label3", "duel_box1", Label3);
    visit("Label17", "duel_box1", Label17);
    visit("Button4", "duel_box1", Button4);
    visit("Button3", "duel_box1", Button3);

    visit("help_box", "", help_box);
    visit("Memo1", "help_box", Memo1);
    visit("Button14", "help_box", Button14);
    visit("help_page_b", "help_box", help_page_b);

    visit("dekki_box2", "", dekki_box2);
    visit("card_list", "dekki_box2", card_list);
    visit("dekki_list", "dekki_box2", dekki_list);
    visit("Button8", "dekki_box2", Button8);
    visit("Button7", "dekki_box2", Button7);
    visit("dekki_cg", "dekki_box2", dekki_cg);
    visit("dekki_l", "dekki_box2", dekki_l);
    visit("Button9", "dekki_box2", Button9);
    visit("Button17", "dekki_box2", Button17);
    visit("Label9", "dekki_box2", Label9);

    visit("icon_box", "", icon_box);
    visit("icon_list", "icon_box", icon_list);
    visit("icon_list2", "icon_box", icon_list2);
    visit("Button19", "icon_box", Button19);
    visit("Button18", "icon_box", Button18);
    visit("icon_cg", "icon_box", icon_cg);
    visit("icon_l", "icon_box", icon_l);
    visit("Button21", "icon_box", Button21);
    visit("Label18", "icon_box", Label18);
}

void TForm1::FormCreate() {
    // The start-up sounds ("1.wav" in each channel's slot) are loaded by the sound system when it is
    // created, before this window's rules run.

    // The one seeding of the program: every later draw continues this sequence.
    random.seed(seed_source());

    // Saves killed in the middle of an earlier run left their temporary files beside the save.
    remove_stale_save_files(data);
    if (auto error = load_tables(data)) {
        // The window opens as designed, without music and without its layout.
        tables_loaded = false;
        platform.message_box(*error);
        return;
    }
    tables_loaded = true;
    // A damaged my.dat is told at once: the player may put the backup back before playing on.
    if (auto notice = damaged_save_notice(data)) {
        platform.message_box(*notice);
    }

    platform.play_music("lorpe.mid");
    if (duel != nullptr) {
        duel->st.bgm_on = 1;
    }

    screen.window.geometry.w = 360;
    screen.window.geometry.h = 440;

    selected_card = -1;

    screen.start_box.geometry.x = 0;
    screen.start_box.geometry.y = 0;
    screen.help_box.geometry.x = 0;
    screen.help_box.geometry.y = 0;
    for (control* box : {&screen.duel_box1, &screen.dekki_box2, &screen.icon_box}) {
        box->geometry.x = screen.start_box.geometry.x;
        box->geometry.y = screen.start_box.geometry.y;
    }
}

namespace {

// The first empty deck slot, or -1.
int first_hole(const tmy& save) {
    for (std::size_t i = 0; i < save.deck.size(); ++i) {
        if (save.deck[i] == -1) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void open_invitation(TForm1& f, const invitation& inv) {
    if (auto refusal = check_before_duel(f.data)) {
        f.platform.play_sound(0, "no.wav");
        f.platform.message_box(*refusal);
        // A short deck is mended on the deck screen; a record that could not be read is not.
        if (!f.data.unreadable_save && first_hole(f.data.save_data) >= 0) {
            f.open_deck_at_hole();
        }
        return;
    }
    main_screen& s = f.screen;
    s.start_l2.text = inv.instruction;
    f.platform.play_sound(0, "2.wav");
    s.start_box.visible = false;
    s.duel_box1.visible = true;
    s.duel_box1.text = inv.caption;
    // Written over the texts the last invitation left, in their room.
    s.duel_text.text.assign(inv.phrase);
    s.duel_copied_l.visible = false;
    write_rank_line(s.rank_l.text, f.data.save_data);
    f.data.save_data.duel_role = inv.role;
}

}  // namespace

void TForm1::Button1Click() {
    open_invitation(*this, proposer_invitation);
}

void TForm1::Button2Click() {
    open_invitation(*this, accepter_invitation);
}

void TForm1::duel_copy_bClick() {
    if (!screen.duel_box1.visible) {
        return;
    }
    // The phrase of this side's role, whatever the player may have typed into the field.
    const std::string_view phrase =
        data.save_data.duel_role == accepter_code ? accepter_invitation.phrase : proposer_invitation.phrase;
    platform.set_clipboard_text(std::string(phrase));
    screen.duel_copied_l.visible = true;
    platform.play_sound(0, "key.wav");
}

void TForm1::Button4Click() {
    platform.play_sound(0, "d.wav");
    // The START box stays hidden too: the duel screen shows it again when it hands back.
    screen.duel_box1.visible = false;
    screen.window.visible = false;
    if (duel != nullptr) {
        duel->screen.window.visible = true;
        duel->duel_setup();
    }
}

void TForm1::Button3Click() {
    // duel_role keeps its value; the next propose or accept sets it again.
    platform.play_sound(0, "no.wav");
    screen.duel_box1.visible = false;
    screen.start_box.visible = true;
}

void TForm1::Button6Click() {
    platform.play_sound(0, "4.wav");
    screen.start_box.visible = false;
    screen.dekki_box2.visible = true;
    refresh_deck_lists();
}

void TForm1::Button13Click() {
    platform.play_sound(0, "1.wav");
    show_help_page(0);
    screen.help_box.visible = true;
    screen.start_box.visible = false;
}

void TForm1::Button14Click() {
    platform.play_sound(0, "1.wav");
    screen.help_box.visible = false;
    screen.start_box.visible = true;
}

void TForm1::help_page_bClick() {
    if (!screen.help_box.visible) {
        return;
    }
    platform.play_sound(0, "1.wav");
    show_help_page((help_page + 1) % help_pages.size());
}

void TForm1::show_help_page(size_t page) {
    help_page = page;
    screen.Memo1.text = std::string(help_pages[page]);
    screen.help_page_b.text = std::string(help_turn_captions[page]);
}

bool TForm1::close_confirmed() {
    // A duel screen that closes ends the program after asking on its own.
    if (!data.unsaved_result || (duel != nullptr && duel->closed)) {
        return true;
    }
    // Enter answers no: a stray key must not throw the result away.
    return platform.confirm("確認", std::string(unsaved_result_warning) + "\r閉じてよろしいですか？",
                            host::preset::no);
}

void TForm1::show_menu() {
    // Only the START box: whatever box was open when the duel began is closed by now.
    for (control* box : {&screen.duel_box1, &screen.help_box, &screen.dekki_box2, &screen.icon_box}) {
        box->visible = false;
    }
    screen.start_box.visible = true;
    screen.window.visible = true;
}

void TForm1::invite(int32_t role) {
    show_menu();
    open_invitation(*this, role == accepter_code ? accepter_invitation : proposer_invitation);
}

void TForm1::offer_deck_fill() {
    if (data.unreadable_save || first_hole(data.save_data) < 0) {
        return;
    }
    if (platform.confirm("確認", deck_fill_question)) {
        open_deck_at_hole();
    }
}

void TForm1::open_deck_at_hole() {
    Button6Click();
    screen.dekki_list.selected = first_hole(data.save_data);
}

}  // namespace lumare
