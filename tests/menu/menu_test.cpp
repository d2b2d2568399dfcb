// The main window's rules over a whole program on a folder of its own: start-up, the check before a
// duel, the invitation, Start, Cancel, the deck button and the help page.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/record.h"
#include "data/text_file.h"
#include "menu/help_text.h"
#include "menu/program.h"
#include "sim/headless_host.h"
#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;
using test_files::read_bytes;
using test_files::with_line;
using test_files::write_bytes;

// Sounds and messages in one sequence, so that a test can see which came first.
class ordered_host : public headless_host {
  public:
    // Filled beside the base class's own records, not instead of them: a test that clears events
    // leaves messages and music as they were, and the other way round.
    std::vector<std::string> events;
    // Writes the entry as kind, channel and file, such as "sound 0 no.wav"; tests compare these
    // strings whole, so a change of the format breaks them all over the fixture.
    void play_sound(int channel, std::string_view file) override {
        headless_host::play_sound(channel, file);
        events.push_back("sound " + std::to_string(channel) + " " + std::string(file));
    }
    void message_box(std::string_view text) override {
        headless_host::message_box(text);
        events.push_back("message " + std::string(text));
    }
};

// Gives each test its own folder with fresh copies of the data files and a program that is built
// but not started. The tests call start() themselves, so they can first change files or plant
// values that start-up must overwrite.
struct menu_fixture : ::testing::Test {
    fs::path dir;
    // Where a file of the program folder lies: my.dat in the folder itself, the tables in dat/.
    fs::path place_of(std::string_view file) const {
        return file == "my.dat" ? dir / file : dir / "dat" / file;
    }
    // Declared before prog and so destroyed after it: the program is built on this host and must
    // not outlive it.
    ordered_host host;
    std::unique_ptr<program> prog;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // The names of parameterised tests contain slashes, which would turn the folder name into
        // a path of several folders.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        // The test name keeps tests apart and the process id keeps runs apart, so several may run
        // at the same time without sharing a my.dat.
        dir = fs::temp_directory_path() / ("lumare_menu_" + name + "_" + std::to_string(::getpid()));
        // A run that was killed may have left a folder of the same name, and copy_file below fails
        // when its target already exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "dat");
        for (const char* f : {"card.dat", "icon.dat", "name.dat", "my.dat"}) {
            fs::copy_file(fs::path(LUMARE_GEN_DATA_DIR) / f, place_of(f));
        }
        prog = std::make_unique<program>(host, dir, dir);
        // Points into the program just built. A test that replaces prog must set it again before
        // using the host, or it points into a destroyed object.
        host.duel = &prog->form2;
        // A fixed seed makes the draws the same on every run. It belongs to this program only: one
        // that a test builds later has its own default source.
        prog->form1.seed_source = [] { return 1234u; };
    }
    void TearDown() override {
        // The program goes before the folder it works on is removed.
        prog.reset();
        fs::remove_all(dir);
    }

    // These three look through prog at every call, so they stay right after a test replaces the
    // program. A reference kept from before the replacement would dangle.
    TForm1& f() { return prog->form1; }
    main_screen& s() { return prog->form1.screen; }
    tmy& save() { return prog->data.save_data; }

    // A deck of the five starting cards twice over, with the checksum to match.
    void fill_deck() {
        for (int k = 0; k < 10; ++k) {
            save().deck[k] = k % 5;
        }
        // Comes last because the checksum is taken over the save as it stands. A test that changes
        // wins or score afterwards has to compute it again.
        save().checksum = compute_checksum(save());
    }

    // Lists the boxes in the fixed order of the table below. Tests compare the whole list, so a
    // box left open by mistake fails them as much as a missing one. It looks at the boxes' own
    // flags, not at the window's.
    std::vector<std::string> visible_boxes() {
        std::vector<std::string> shown;
        const std::pair<const char*, control*> boxes[] = {{"start_box", &s().start_box},
                                                          {"duel_box1", &s().duel_box1},
                                                          {"dekki_box2", &s().dekki_box2},
                                                          {"icon_box", &s().icon_box},
                                                          {"help_box", &s().help_box}};
        for (const auto& [name, box] : boxes) {
            if (box->visible) {
                shown.emplace_back(name);
            }
        }
        return shown;
    }
};

TEST_F(menu_fixture, FormCreateLoadsStartsMusicAndLaysOut) {
    prog->form2.st.bgm_on = 0;
    f().selected_card = 7;
    prog->start();

    EXPECT_TRUE(f().tables_loaded);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.music, std::vector<std::string>{"lorpe.mid"});
    EXPECT_EQ(prog->form2.st.bgm_on, 1);
    EXPECT_EQ(s().window.geometry.w, 360);
    EXPECT_EQ(s().window.geometry.h, 440);
    EXPECT_EQ(s().window.text, "LUMARE・3rd ver1.0");
    EXPECT_EQ(f().selected_card, -1);
    for (control* box : {&s().start_box, &s().help_box, &s().duel_box1, &s().dekki_box2, &s().icon_box}) {
        EXPECT_EQ(box->geometry.x, 0);
        EXPECT_EQ(box->geometry.y, 0);
    }
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
    EXPECT_TRUE(s().window.visible);
    EXPECT_FALSE(prog->form2.screen.window.visible);
    // The save and the tables are in memory.
    EXPECT_EQ(save().owned_cards[0], 5);
    EXPECT_FALSE(prog->data.defs->card_table[0].name.empty());
}

TEST_F(menu_fixture, FormCreateSeedsFromItsSourceOnce) {
    int calls = 0;
    f().seed_source = [&] {
        ++calls;
        return 99u;
    };
    prog->start();
    EXPECT_EQ(calls, 1);
    rng expected(99);
    // Both generators are asked with the same bound, so they stay in step. Eight equal numbers
    // also show that start-up took none from the generator after seeding it.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(prog->random.below(1000), expected.below(1000));
    }
}

// A failing file stops the start-up after its message: no music, no layout, no cleared selection.
TEST_F(menu_fixture, FailedLoadShowsItsMessageAndSkipsTheRest) {
    for (const char* missing : {"my.dat", "card.dat"}) {
        SCOPED_TRACE(missing);
        host.messages.clear();
        host.music.clear();
        fs::remove(place_of(missing));
        // A new program for each round, so that nothing loaded or laid out in the round before can
        // hide a failure.
        prog = std::make_unique<program>(host, dir, dir);
        host.duel = &prog->form2;
        prog->form2.st.bgm_on = 0;
        f().selected_card = 7;
        // Copied by value before start(), so the comparison below is with the layout as designed
        // and not with the object itself.
        const rect designed_window = s().window.geometry;
        const rect designed_duel_box = s().duel_box1.geometry;

        prog->start();

        EXPECT_FALSE(f().tables_loaded);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find(missing), std::string::npos) << host.messages[0];
        EXPECT_TRUE(host.music.empty());
        EXPECT_EQ(prog->form2.st.bgm_on, 0);
        EXPECT_EQ(s().window.geometry.w, designed_window.w);
        EXPECT_EQ(s().window.geometry.h, designed_window.h);
        // Guards the two checks above: were the designed width already 360, an unchanged width
        // would not show that the layout was skipped.
        EXPECT_NE(designed_window.w, 360);
        EXPECT_EQ(s().duel_box1.geometry.x, designed_duel_box.x);
        EXPECT_EQ(f().selected_card, 7);
        EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
        // Puts the file back, so that the next round fails because of its own missing file alone.
        fs::copy_file(fs::path(LUMARE_GEN_DATA_DIR) / missing, place_of(missing));
    }
}

struct refusal_case {
    const char* what;
    void (*damage)(tmy& save, tables& defs);
    const char* message;
    int hole = -1;  // a short deck: the deck screen opens with this empty slot selected
};

const refusal_case refusal_cases[] = {
    {"empty deck", [](tmy&, tables&) {}, "デッキが10枚に足りていません", 0},
    {"nine cards",
     [](tmy& s, tables&) {
         s.deck[9] = -1;
         s.checksum = compute_checksum(s);
     },
     "デッキが10枚に足りていません", 9},
    {"nine cards and a damaged save",
     [](tmy& s, tables&) {
         s.deck[3] = -1;
         s.wins += 1;
     },
     "デッキが10枚に足りていません", 3},
    {"damaged save", [](tmy& s, tables&) { s.score += 1; }, "データが破壊されています"},
    {"damaged card table",
     [](tmy&, tables& t) {
         t.card_table[200].hp += 1;
         work_out_facts(t);
     },
     "データが破壊されています"},
};

TEST_F(menu_fixture, RefusalsPlayNoThenShowTheirMessageAndChangeNothing) {
    prog->start();
    for (const auto& c : refusal_cases) {
        for (int button : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + " / Button" + std::to_string(button));
            prog->data.defs = tables{};
            ASSERT_FALSE(load_tables(prog->data));
            const bool full = std::string(c.what) != "empty deck";
            if (full) {
                fill_deck();
            }
            c.damage(save(), prog->data.defs.own());
            save().duel_role = 0;
            s().rank_l.text = "edited by the player";
            host.events.clear();

            button == 1 ? f().Button1Click() : f().Button2Click();

            std::vector<std::string> events{"sound 0 no.wav", std::string("message ") + c.message};
            if (c.hole >= 0) {
                events.push_back("sound 0 4.wav");
            }
            EXPECT_EQ(host.events, events);
            EXPECT_EQ(visible_boxes(), std::vector<std::string>{c.hole >= 0 ? "dekki_box2" : "start_box"});
            if (c.hole >= 0) {
                EXPECT_EQ(s().dekki_list.selected, c.hole);
                s().dekki_box2.visible = false;  // as BACK leaves it, without its save
                s().start_box.visible = true;
            }
            EXPECT_EQ(save().duel_role, 0);
            EXPECT_EQ(s().rank_l.text, "edited by the player");
            EXPECT_TRUE(s().start_l2.text.empty());
            EXPECT_TRUE(s().duel_text.text.empty());
        }
    }
}

// A save edited on disk without its checksum loads quietly and is refused only at the duel buttons.
TEST_F(menu_fixture, SaveEditedOnDiskIsRefusedAtTheDuelButtons) {
    const std::string original = read_bytes(dir / "my.dat");
    std::string edited = original;
    for (int line = 14; line <= 23; ++line) {
        edited = with_line(edited, line, std::to_string((line - 14) % 5));
    }
    // Line 280 to match the deck alone: the full deck is accepted.
    tmy probe = default_save();
    for (int k = 0; k < 10; ++k) {
        probe.deck[k] = k % 5;
    }
    write_bytes(dir / "my.dat", with_line(edited, 280, std::to_string(compute_checksum(probe))));
    prog->start();
    f().Button1Click();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(s().duel_box1.visible);

    // One more win written by hand, line 280 left alone.
    write_bytes(dir / "my.dat",
                with_line(with_line(edited, 280, std::to_string(compute_checksum(probe))), 1, "1"));
    prog = std::make_unique<program>(host, dir, dir);
    host.duel = &prog->form2;
    prog->start();
    host.messages.clear();
    f().Button2Click();
    EXPECT_EQ(host.messages, std::vector<std::string>{"データが破壊されています"});
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
}

// What one of the two duel buttons must show, and the role it must leave in the save.
struct invitation_case {
    int button;
    const char* caption;
    const char* phrase;
    const char* instruction;
    int32_t role;
};

// The two rows cross: the phrase of one button is the reply quoted in the instruction of the
// other. A change to either phrase has to be made in both rows.
const invitation_case invitation_cases[] = {
    {1, "デュエルを申しこむ", "あたしのちかい",
     "２、相手から【ぼくたちのみらい】という言葉が返って来ればスタートを、返ってこなければキャンセルを押して"
     "ください",
     proposer_code},
    {2, "デュエルを受ける", "ぼくたちのみらい",
     "上記の言葉は、相手から【あたしのちかい】という言葉を申しこまれた時に、デュエルを受諾する際に詠唱して下"
     "さい。",
     accepter_code},
};

TEST_F(menu_fixture, InvitationShowsThePhraseCaptionAndRankLine) {
    prog->start();
    fill_deck();
    save().duel_count = 12;
    save().wins = 7;
    save().losses = 0;
    save().score = 3;
    // fill_deck took its checksum before the four values above were set; without a new one both
    // buttons would refuse the save as damaged.
    save().checksum = compute_checksum(save());
    for (const auto& c : invitation_cases) {
        SCOPED_TRACE(c.caption);
        host.events.clear();
        c.button == 1 ? f().Button1Click() : f().Button2Click();
        EXPECT_EQ(host.events, std::vector<std::string>{"sound 0 2.wav"});
        EXPECT_EQ(visible_boxes(), std::vector<std::string>{"duel_box1"});
        EXPECT_EQ(s().duel_box1.text, c.caption);
        EXPECT_EQ(s().duel_text.text, c.phrase);
        EXPECT_EQ(s().start_l2.text, c.instruction);
        EXPECT_EQ(s().rank_l.text, "12戦7勝・≪ユーザー≫ 得点3点");
        EXPECT_EQ(save().duel_role, c.role);

        host.events.clear();
        f().Button3Click();
        EXPECT_EQ(host.events, std::vector<std::string>{"sound 0 no.wav"});
        EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
        EXPECT_EQ(save().duel_role, c.role);  // kept until the next invitation
    }
}

TEST_F(menu_fixture, ProposeCancelAcceptLeavesTheAccepter) {
    prog->start();
    fill_deck();
    f().Button1Click();
    f().Button3Click();
    f().Button2Click();
    EXPECT_EQ(s().duel_text.text, "ぼくたちのみらい");
    EXPECT_EQ(s().duel_box1.text, "デュエルを受ける");
    // The cancelled proposal leaves its role in the save, so the accepter's code is here only
    // because the second invitation writes its own.
    EXPECT_EQ(save().duel_role, accepter_code);
}

// The rank line is rebuilt on every opening, undoing what the player typed into it.
TEST_F(menu_fixture, RankLineIsRefreshedOnEveryOpening) {
    prog->start();
    fill_deck();
    f().Button1Click();
    EXPECT_EQ(s().rank_l.text, "0戦0勝・≪ビギナー≫ 得点0点");
    s().rank_l.text = "typed";
    f().Button3Click();
    // Cancel must not touch the line. This places the refresh at the opening of the invitation and
    // not at its closing.
    EXPECT_EQ(s().rank_l.text, "typed");
    f().Button2Click();
    EXPECT_EQ(s().rank_l.text, "0戦0勝・≪ビギナー≫ 得点0点");
}

TEST_F(menu_fixture, StartHidesTheMainWindowAndSetsUpTheDuel) {
    prog->start();
    fill_deck();
    f().Button1Click();
    host.events.clear();
    f().Button4Click();

    // Stops the test before front() is called on an empty list. Only the first event is checked,
    // because setting up the duel may add others after it.
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.front(), "sound 0 d.wav");
    EXPECT_FALSE(s().window.visible);
    EXPECT_TRUE(visible_boxes().empty());
    EXPECT_TRUE(prog->form2.screen.window.visible);
    // duel_setup has drawn three deck cards and shows the warrior number.
    EXPECT_TRUE(prog->form2.screen.INPUT_box.visible);
    EXPECT_FALSE(prog->form2.screen.num_l2.text.empty());
    int drawn = 0;
    // A drawn card leaves -1 in its deck slot. The deck was full before Start, so each -1 found
    // here is one card drawn.
    for (int32_t slot : save().deck) {
        drawn += slot == -1 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 3);

    // The duel screen hands back: the main window with its START box only.
    f().show_menu();
    EXPECT_TRUE(s().window.visible);
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
}

TEST_F(menu_fixture, HelpOpensAndGoesBack) {
    prog->start();
    host.events.clear();
    f().Button13Click();
    EXPECT_EQ(host.events, std::vector<std::string>{"sound 0 1.wav"});
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"help_box"});
    EXPECT_EQ(s().Memo1.text, help_text);
    EXPECT_TRUE(s().Memo1.read_only);
    f().Button14Click();
    EXPECT_EQ(host.events, (std::vector<std::string>{"sound 0 1.wav", "sound 0 1.wav"}));
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
}

// Every paragraph of the help page begins with "●", and the page names what a player must exchange.
TEST(help_page, ParagraphsBeginWithTheMarkAndNameTheExchanges) {
    // The braces matter: with round brackets the line could be read as the declaration of a
    // function.
    std::istringstream in{std::string(help_text)};
    std::string line;
    int paragraphs = 0;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        ++paragraphs;
        // A search backwards from position 0 can match only at the very beginning, so a result of
        // 0 means that the line starts with the mark. Each line that is not empty counts as a
        // paragraph, so a paragraph must not be broken over two lines.
        EXPECT_EQ(line.rfind("●", 0), 0u) << line;
    }
    EXPECT_GE(paragraphs, 7);
    for (const char* term :
         {"【戦士Ｎｏ．】", "入力完了", "【検証ＩＤ】", "訓練生", "挌闘家", "でこぴん", "【BATTLE NUMBER】",
          "【ＢＡＴＴＬＥ ＰＨＡＳＥボタン】", "ターン２／ＢＮ：25100", "【セットＩＤ】"}) {
        EXPECT_NE(help_text.find(term), std::string_view::npos) << term;
    }
}

// The helpers' page comes after the page on the duel, which stays as it is; HELP always opens on
// the first page, and the turning button goes to the other page and back.
TEST_F(menu_fixture, HelpTurnsToTheHelpersPageAndBack) {
    prog->start();
    f().help_page_bClick();  // out of sight: nothing turns
    EXPECT_EQ(s().Memo1.text, help_text);
    f().Button13Click();
    EXPECT_TRUE(s().help_page_b.visible);
    const std::string first_caption = s().help_page_b.text;
    host.events.clear();
    f().help_page_bClick();
    EXPECT_EQ(host.events, std::vector<std::string>{"sound 0 1.wav"});
    EXPECT_EQ(s().Memo1.text, comfort_help_text);
    EXPECT_NE(s().help_page_b.text, first_caption);
    f().help_page_bClick();
    EXPECT_EQ(s().Memo1.text, help_text);
    EXPECT_EQ(s().help_page_b.text, first_caption);
    f().help_page_bClick();
    f().Button14Click();
    f().Button13Click();
    EXPECT_EQ(s().Memo1.text, help_text);
    EXPECT_EQ(s().help_page_b.text, first_caption);
}

// Each helper is a paragraph of its own, beginning with "●" as on the first page.
TEST(help_page, TheHelpersPageHasAParagraphForEachHelper) {
    std::istringstream in{std::string(comfort_help_text)};
    std::string line;
    std::vector<std::string> paragraphs;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            EXPECT_EQ(line.rfind("●", 0), 0u) << line;
            paragraphs.push_back(line);
        }
    }
    for (const char* term : {"コピー", "Ctrl+V", "貼り付け", "Space", "1〜3", "4〜6", "Tab", "Esc", "オート",
                             "クリップボード", "履歴"}) {
        EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(), [&](const std::string& p) {
            return p.find(term) != std::string::npos;
        })) << term;
    }
}

TEST_F(menu_fixture, DeckButtonOpensTheDeckScreen) {
    prog->start();
    host.events.clear();
    f().Button6Click();
    EXPECT_EQ(host.events, std::vector<std::string>{"sound 0 4.wav"});
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"dekki_box2"});
    EXPECT_EQ(s().card_list.items.size(), 124u);
    // The deck in the copied my.dat is not full, so ten rows mean that an empty slot has a row
    // too.
    EXPECT_EQ(s().dekki_list.items.size(), 10u);
}

// Temporary files that killed saves left behind go at the program start; other files stay.
TEST_F(menu_fixture, StartRemovesStaleTemporaryFilesOfSaves) {
    LUMARE_NATIVE_ONLY("file locks and ages");
    write_bytes(dir / "my.dat.tmp-k1LLed", "half a save");
    write_bytes(dir / "記録.txt.tmp-k1LLed", "half a record");
    write_bytes(dir / "my.dat.tmp-notes.txt", "someone else's");
    // Left long ago: a temporary file just made may be another program's, about to be locked.
    const timespec then{::time(nullptr) - stale_temp_seconds - 60, 0};
    const timespec times[2] = {then, then};
    for (const char* name : {"my.dat.tmp-k1LLed", "記録.txt.tmp-k1LLed"})
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    prog->start();
    EXPECT_FALSE(fs::exists(dir / "my.dat.tmp-k1LLed"));
    EXPECT_FALSE(fs::exists(dir / "記録.txt.tmp-k1LLed"));
    EXPECT_EQ(read_bytes(dir / "my.dat.tmp-notes.txt"), "someone else's");
    EXPECT_TRUE(f().tables_loaded);
}

// A my.dat that cannot be read, or is read but damaged, is never replaced by what was made of it, nor
// is the backup: the deck screen's BACK (after the icon screen too) says so and where the backup is,
// writes nothing, and still takes the player back; the duel buttons refuse for the save itself.
TEST_F(menu_fixture, AnUnreadableOrDamagedSaveIsNeverOverwritten) {
    struct damage {
        const char* what;
        std::function<void(const fs::path&)> apply;
        bool readable;  // read to its end but damaged: the program opens as usual and says so
    };
    // A played save: many cards and icons, two icons equipped, losses counted; the deck empty.
    tmy played = default_save();
    for (int i = 0; i < 124; ++i) {
        played.owned_cards[i] = 3;
    }
    for (int i = 0; i < 43; ++i) {
        played.owned_icons[i] = 2;
    }
    played.equipped_icon = {4, 5};
    played.losses = 30;
    played.checksum = compute_checksum(played);
    const std::string played_bytes = save_file_bytes(played);
    const damage damages[] = {
        {"not a number on line 100",
         [&](const fs::path& p) { write_bytes(p, with_line(played_bytes, 100, "3x")); }, false},
        {"over 2^31 on line 100",
         [&](const fs::path& p) { write_bytes(p, with_line(played_bytes, 100, "2147483648")); }, false},
        {"larger than any save",
         [&](const fs::path& p) {
             write_bytes(p, played_bytes);
             fs::resize_file(p, std::uintmax_t{1} << 30);
         },
         false},
        {"one more win, line 280 left alone",
         [&](const fs::path& p) { write_bytes(p, with_line(played_bytes, 1, "1")); }, true},
        {"cut at half its length",
         [&](const fs::path& p) { write_bytes(p, played_bytes.substr(0, played_bytes.size() / 2)); }, true},
    };
    const fs::path my_dat = dir / "my.dat";
    const fs::path backup = dir / "my.dat.bak";
    const std::string backup_place = "\nひとつ前のセーブの控えがあります: " + backup.string();
    for (const damage& d : damages) {
        SCOPED_TRACE(d.what);
        fs::remove(my_dat);
        fs::remove(dir / "記録.txt");
        write_bytes(backup, "the last good save");
        d.apply(my_dat);
        const auto size_before = fs::file_size(my_dat);
        const std::string before = size_before < (1u << 20) ? read_bytes(my_dat) : std::string();
        prog = std::make_unique<program>(host, dir, dir);
        host.duel = &prog->form2;
        host.events.clear();
        host.messages.clear();
        prog->start();
        EXPECT_EQ(f().tables_loaded, d.readable);
        ASSERT_EQ(host.messages.size(), 1u) << "the load's message";
        EXPECT_NE(host.messages[0].find(my_dat.string()), std::string::npos) << host.messages[0];
        EXPECT_NE(host.messages[0].find(backup_place), std::string::npos) << host.messages[0];

        f().Button6Click();
        if (d.readable) {
            // What the icon screen changes goes with the deck screen's BACK.
            f().Button17Click();
            s().icon_list2.selected = 0;
            f().Button18Click();
            f().Button12Click();
        }
        f().Button9Click();
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1].rfind(
                      "セーブしていません: " + my_dat.string() +
                          (d.readable ? " は起動時に壊れていた" : " は起動時に読み込めなかった") +
                          "ので、上書きせずに元のまま残しています。",
                      0),
                  0u)
            << host.messages[1];
        EXPECT_NE(host.messages[1].find(backup_place), std::string::npos) << host.messages[1];
        EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"})
            << "BACK still leaves the deck screen";
        EXPECT_EQ(fs::file_size(my_dat), size_before);
        if (!before.empty()) {
            EXPECT_EQ(read_bytes(my_dat), before);
        }
        EXPECT_FALSE(fs::exists(dir / "記録.txt"));
        EXPECT_EQ(read_bytes(backup), "the last good save");

        // The duel buttons still refuse, for the save and not for its empty deck.
        host.messages.clear();
        f().Button1Click();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].find("デッキが10枚に足りていません"), std::string::npos)
            << host.messages[0];
        EXPECT_NE(host.messages[0].find(backup_place), std::string::npos) << host.messages[0];
        EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
    }
}

// A duel's result that a save could not write: the deck screen's BACK tries again and says it is not
// saved while it fails, the main window asks before it closes meanwhile, and once a save gets it
// into my.dat neither is said any more.
TEST_F(menu_fixture, AResultNotSavedIsTriedAgainAndAskedAboutAtTheClose) {
    prog->start();
    const fs::path my_dat = dir / "my.dat";
    const std::string good = read_bytes(my_dat);
    fs::remove(my_dat);
    fs::create_directories(my_dat / "inside");  // the disk refuses every save
    prog->data.unsaved_result = true;
    save().wins += 1;

    f().Button6Click();
    host.messages.clear();
    f().Button9Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("結果はいまこのプログラムの中にだけあります"), std::string::npos)
        << host.messages[0];
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"dekki_box2"}) << "BACK may try again";

    host.confirm_answers = {false};
    EXPECT_FALSE(f().close_confirmed());
    ASSERT_EQ(host.confirms.size(), 1u);
    EXPECT_NE(host.confirms[0].second.find(unsaved_result_warning), std::string::npos);
    EXPECT_EQ(host.confirm_presets[0], host::preset::no);

    fs::remove_all(my_dat);
    write_bytes(my_dat, good);
    host.messages.clear();
    f().Button9Click();
    EXPECT_TRUE(host.messages.empty()) << host.messages[0];
    EXPECT_EQ(visible_boxes(), std::vector<std::string>{"start_box"});
    text_reader in(my_dat);
    tmy saved;
    read_save(in, saved);
    EXPECT_EQ(saved.wins, save().wins);
    EXPECT_TRUE(f().close_confirmed());
    EXPECT_EQ(host.confirms.size(), 1u);
}

// With my.dat.bak beside it, a save that cannot be read or fails its checksum tells where the backup
// is and how to put it back, under the message as it always was.
TEST_F(menu_fixture, DamagedSaveMessagesTellOfTheBackup) {
    const fs::path my_dat = dir / "my.dat";
    const fs::path backup = dir / "my.dat.bak";
    const std::string good = read_bytes(my_dat);
    write_bytes(backup, good);
    const std::string hint =
        "\nひとつ前のセーブの控えがあります: " + backup.string() +
        "\n元に戻すには、このプログラムを閉じてから、そのフォルダーの my.dat.bak を my.dat "
        "という名前でコピーしてください（今の my.dat は置き換わります）。";

    write_bytes(my_dat, with_line(good, 100, "3x"));
    prog->start();
    EXPECT_EQ(host.messages, std::vector<std::string>{"入出力エラー: " + my_dat.string() +
                                                      " の 100 行目が数値ではありません" + hint});

    // One more win written by hand, line 280 left alone, and a full deck.
    std::string edited = good;
    for (int line = 14; line <= 23; ++line) {
        edited = with_line(edited, line, std::to_string((line - 14) % 5));
    }
    write_bytes(my_dat, with_line(edited, 1, "1"));
    prog = std::make_unique<program>(host, dir, dir);
    host.duel = &prog->form2;
    prog->start();
    host.messages.clear();
    f().Button1Click();
    EXPECT_EQ(host.messages, std::vector<std::string>{"データが破壊されています" + hint});
}

// Whatever the player presses, exactly one of the five boxes is shown while the main window is. The
// player can press only the buttons of the box that is shown.
TEST_F(menu_fixture, ExactlyOneBoxIsVisible) {
    prog->start();
    using handler = void (TForm1::*)();
    // The keys are the names that visible_boxes returns. The Start button of duel_box1 is left out
    // on purpose: it hides the main window and its boxes, and the walk would end at the check for
    // exactly one box.
    const std::map<std::string, std::vector<handler>> buttons = {
        {"start_box",
         {&TForm1::Button1Click, &TForm1::Button2Click, &TForm1::Button6Click, &TForm1::Button13Click}},
        {"duel_box1", {&TForm1::Button3Click}},
        {"help_box", {&TForm1::Button14Click}},
        {"dekki_box2",
         {&TForm1::Button8Click, &TForm1::Button7Click, &TForm1::Button9Click, &TForm1::Button17Click}},
        {"icon_box", {&TForm1::Button19Click, &TForm1::Button18Click, &TForm1::Button12Click}},
    };
    // The fixed seed repeats the same walk on every run. The remainder is taken by hand below
    // because the results of the standard distributions may differ between libraries, while those
    // of mt19937 do not.
    std::mt19937 pick(7);
    std::set<std::string> reached;
    // The first 300 steps begin with the short deck, where the duel buttons are refused. The full
    // deck then opens the way to duel_box1, and the second walk goes on from whatever box the
    // first one ended on.
    for (bool full : {false, true}) {
        if (full) {
            fill_deck();
        }
        for (int i = 0; i < 300; ++i) {
            const auto shown = visible_boxes();
            ASSERT_EQ(shown.size(), 1u) << "after step " << i;
            reached.insert(shown[0]);
            const auto& choices = buttons.at(shown[0]);
            (f().*choices[pick() % choices.size()])();
        }
    }
    // Without this the walk could pass while circling between a few boxes.
    EXPECT_EQ(reached.size(), 5u);
}

// The walk over the controls: unique names, parents before children, children inside their parent.
TEST_F(menu_fixture, EveryControlHasItsKind) {
    // The window is checked apart because the walk does not hand it out: a window kind among the
    // controls is an error below.
    EXPECT_EQ(s().window.kind, control_kind::window);
    // Lists are recognised by address, so the check works both ways: one of these four with
    // another kind fails, and so does any other control marked as a list.
    const std::set<const control*> lists = {&s().card_list, &s().dekki_list, &s().icon_list, &s().icon_list2};
    std::map<std::string, control_kind> kinds;
    s().for_each_control([&](std::string_view name, std::string_view, control& c) {
        EXPECT_NE(c.kind, control_kind::unset) << name;
        EXPECT_NE(c.kind, control_kind::window) << name;
        // Only a list_control is drawn as a list.
        EXPECT_EQ(c.kind == control_kind::list, lists.count(&c) == 1) << name;
        // Nothing on the main window waits for a click.
        EXPECT_FALSE(c.ends_wait) << name;
        kinds[std::string(name)] = c.kind;
    });
    const std::vector<std::pair<std::string, control_kind>> expected = {
        {"start_box", control_kind::box},   {"info_panel", control_kind::panel},
        {"pic", control_kind::art},         {"Button21", control_kind::button},
        {"duel_text", control_kind::edit},  {"rank_l", control_kind::edit},
        {"Memo1", control_kind::memo},      {"dekki_cg", control_kind::picture},
        {"icon_cg", control_kind::picture}, {"dekki_l", control_kind::label},
        {"Label17", control_kind::label},   {"icon_list2", control_kind::list},
    };
    for (const auto& [name, kind] : expected) {
        // at() throws for a name that the walk never gave, so a renamed or removed control fails
        // the test too.
        EXPECT_EQ(kinds.at(name), kind) << name;
    }
}

TEST_F(menu_fixture, EveryControlLiesInsideItsParent) {
    prog->start();
    std::set<std::string> seen;
    std::map<std::string, rect> boxes;
    int count = 0;
    s().for_each_control([&](std::string_view name, std::string_view parent, control& c) {
        ++count;
        const std::string n(name);
        EXPECT_TRUE(seen.insert(n).second) << "twice: " << n;
        EXPECT_GT(c.geometry.w, 0) << n;
        EXPECT_GT(c.geometry.h, 0) << n;
        if (parent.empty()) {
            EXPECT_LE(c.geometry.x + c.geometry.w, s().window.geometry.w) << n;
            EXPECT_LE(c.geometry.y + c.geometry.h, s().window.geometry.h) << n;
            boxes[n] = c.geometry;
            return;
        }
        auto it = boxes.find(std::string(parent));
        ASSERT_NE(it, boxes.end()) << n << " before its parent " << parent;
        EXPECT_GE(c.geometry.x, 0) << n;
        EXPECT_GE(c.geometry.y, 0) << n;
        EXPECT_LE(c.geometry.x + c.geometry.w, it->second.w) << n;
        EXPECT_LE(c.geometry.y + c.geometry.h, it->second.h) << n;
    });
    EXPECT_EQ(count, 53);
    EXPECT_EQ(boxes.at("start_box").w, 253);
    EXPECT_EQ(boxes.at("start_box").h, 149);
    EXPECT_EQ(boxes.at("duel_box1").w, 353);
    EXPECT_EQ(boxes.at("duel_box1").h, 405);
    EXPECT_EQ(boxes.at("help_box").h, 405);
    EXPECT_EQ(boxes.at("pic").w, 97);
    EXPECT_EQ(boxes.at("pic").h, 145);
}

}  // namespace
}  // namespace lumare
