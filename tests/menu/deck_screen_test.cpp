// The deck and icon screens: click sequences against lists, counts and the save.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/text_file.h"
#include "menu/tform1.h"
#include "sim/headless_host.h"

namespace lumare {
namespace {

// Works the deck and icon screens as a player would: it selects a list item, calls the form's
// click handlers and then compares lists, counts, slots, sounds and the saved file. A move takes a
// copy from a count in save_data and puts its number into a slot, or the reverse, so the sum of
// the two must stay the same. The lists are drawn from save_data, so a test that edits the save
// directly refreshes them before it clicks. The deck fixture gives each test its own folder,
// tables and form, and the icon fixture adds helpers for the icon lists.
const std::string dots = "･････････";

struct deck_fixture : ::testing::Test {
    std::filesystem::path dir;
    game_data data;
    rng random{1};
    headless_host host;
    // The form works on the data, random and host members above, and members are built in the
    // order they are declared, so it has to come after them.
    TForm1 form{data, random, host};

    void SetUp() override {
        // Seed, test name and process id together keep test processes that run at the same time
        // out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("lumare_deck_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid()));
        // A folder left over from a stopped run could hold an old my.dat, so it is removed first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "dat");
        // Both folders are the same here; the tests about where a save lands set them apart.
        data.data_dir = dir;
        data.home_dir = dir;
        tables& rows = data.defs.own();
        for (int i = 0; i < 124; ++i) {
            rows.card_table[i].name = "card" + std::to_string(i);
        }
        for (int i = 0; i < 43; ++i) {
            rows.icon_table[i].name = "icon" + std::to_string(i);
            rows.icon_table[i].description = "does " + std::to_string(i);
        }
        // This comes after the names are filled in, since the facts are worked out from the rows.
        work_out_facts(rows);
        data.save_data = default_save();
        // The lists show the save as it was at the last refresh, so this follows the change to
        // save_data.
        form.refresh_deck_lists();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The selection is set before the mouse events, because the handler reads the selected item
    // when it runs.
    void select_card(int i) {
        form.screen.card_list.selected = i;
        form.card_listMouseDown();  // the list reacts to mouse-down and mouse-up alike
        form.card_listMouseDown();
    }
    // Button8Click is the "→" button: it takes one copy of the selected card from the collection
    // and puts it into the lowest empty deck slot.
    void move_in(int card) {
        select_card(card);
        form.Button8Click();
    }
    // Button7Click is the "←" button: it gives the card in the selected slot back to its count and
    // closes the gap.
    void move_out(int slot) {
        form.screen.dekki_list.selected = slot;
        form.dekki_listMouseDown();
        form.Button7Click();
    }
    // The sound tells how a click ended: at1.wav for a card moved in, at2.wav for a card or icon
    // returned, soubi.wav for an icon equipped and no.wav for a refusal. It is empty when nothing
    // has played yet.
    std::string last_sound() const { return host.sounds.empty() ? "" : host.sounds.back().second; }

    // Copies of every card in collection plus deck.
    std::map<int, int> card_copies() const {
        std::map<int, int> copies;
        for (int i = 0; i < 256; ++i) {
            // Zero counts are skipped because operator[] would add an entry with the value 0, and
            // two maps with the same copies would then compare unequal.
            if (data.save_data.owned_cards[i] != 0) {
                copies[i] += data.save_data.owned_cards[i];
            }
        }
        for (int n : data.save_data.deck) {
            // An empty slot holds -1 and adds nothing.
            if (n >= 0) {
                copies[n] += 1;
            }
        }
        return copies;
    }
    // The same sum for icons, with the two equipped slots in place of the deck.
    std::map<int, int> icon_copies() const {
        std::map<int, int> copies;
        for (int i = 0; i < 256; ++i) {
            if (data.save_data.owned_icons[i] != 0) {
                copies[i] += data.save_data.owned_icons[i];
            }
        }
        for (int n : data.save_data.equipped_icon) {
            if (n >= 0) {
                copies[n] += 1;
            }
        }
        return copies;
    }
};

TEST_F(deck_fixture, default_save_shows_the_five_starting_cards_and_an_empty_deck) {
    for (int i = 0; i < 124; ++i) {
        EXPECT_EQ(form.screen.card_list.items[i], i < 5 ? "card" + std::to_string(i) : "????") << i;
    }
    ASSERT_EQ(form.screen.dekki_list.items.size(), 10u);
    for (const auto& item : form.screen.dekki_list.items) {
        EXPECT_EQ(item, dots);
    }
}

TEST_F(deck_fixture, moving_every_copy_in_empties_the_count_and_the_next_move_is_refused) {
    // The default save has five copies of card 0, so five moves take the count to 0 and fill slots
    // 0 to 4.
    for (int k = 0; k < 5; ++k) {
        move_in(0);
        EXPECT_EQ(last_sound(), "at1.wav");
    }
    EXPECT_EQ(data.save_data.owned_cards[0], 0);
    EXPECT_EQ(form.screen.card_list.items[0], "????");
    EXPECT_EQ(form.screen.dekki_list.items[4], "card0");
    // The sixth move finds no copy left: slot 5 stays empty, though the deck has room.
    move_in(0);
    EXPECT_EQ(last_sound(), "no.wav");
    EXPECT_EQ(data.save_data.deck[5], -1);
}

TEST_F(deck_fixture, a_full_deck_refuses_an_eleventh_card) {
    // Twenty copies are more than the deck holds, so the refusal below comes from the full deck
    // and not from a count that ran out. Ten are left after ten moves.
    data.save_data.owned_cards[5] = 20;
    form.refresh_deck_lists();
    for (int k = 0; k < 10; ++k) {
        move_in(5);
    }
    move_in(0);
    EXPECT_EQ(last_sound(), "no.wav");
    EXPECT_EQ(data.save_data.owned_cards[0], 5);
    EXPECT_EQ(data.save_data.owned_cards[5], 10);
}

TEST_F(deck_fixture, removing_a_slot_moves_the_later_slots_up_and_the_next_move_fills_the_last) {
    // With the counts cleared, the 1 expected for card 2 further down can only be the copy that
    // came back.
    data.save_data.owned_cards.fill(0);
    data.save_data.deck = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
    data.save_data.owned_cards[7] = 1;
    form.refresh_deck_lists();
    move_out(2);
    EXPECT_EQ(last_sound(), "at2.wav");
    // The card 2 in slot 2 is gone, slots 3 to 9 have each moved up by one, and the last slot is
    // empty.
    EXPECT_EQ(data.save_data.deck, (std::array<int32_t, 10>{0, 1, 3, 4, 0, 1, 2, 3, 4, -1}));
    EXPECT_EQ(data.save_data.owned_cards[2], 1);
    // The selection in the collection goes to the returned card.
    EXPECT_EQ(form.screen.card_list.selected, 2);
    EXPECT_EQ(form.screen.dekki_list.items[9], dots);
    move_in(7);
    EXPECT_EQ(data.save_data.deck[9], 7);
}

TEST_F(deck_fixture, gaps_left_by_a_duel_fill_from_the_lowest) {
    // Empty slots at 1 and 3 with cards after them: the two moves must fill these in order and
    // leave the other cards where they are.
    data.save_data.deck = {0, -1, 1, -1, 2, 3, 4, 0, 1, 2};
    form.refresh_deck_lists();
    move_in(0);
    move_in(1);
    EXPECT_EQ(data.save_data.deck[1], 0);
    EXPECT_EQ(data.save_data.deck[3], 1);
}

TEST_F(deck_fixture, returning_a_card_returns_the_number_in_the_slot_even_when_names_are_shared) {
    // Cards 3 and 40 now look the same in the lists, so only the number kept in the slot can tell
    // which count gets the copy back.
    data.defs.own().card_table[3].name = "twin";
    data.defs.own().card_table[40].name = "twin";  // a later card with the same name
    data.save_data.deck[0] = 3;
    data.save_data.owned_cards[3] = 0;
    form.refresh_deck_lists();
    move_out(0);
    EXPECT_EQ(data.save_data.owned_cards[3], 1);
    EXPECT_EQ(data.save_data.owned_cards[40], 0);
}

TEST_F(deck_fixture, refusals_change_nothing) {
    // A copy of all the counts, so that a refusal that changed a different card would show as
    // well.
    auto before = data.save_data.owned_cards;
    form.screen.card_list.selected = -1;
    form.Button8Click();  // nothing selected
    EXPECT_EQ(last_sound(), "no.wav");
    // Card 50 is not owned, so its item can be selected but not moved in.
    select_card(50);  // "????"
    form.Button8Click();
    EXPECT_EQ(last_sound(), "no.wav");
    move_out(0);  // an empty slot
    EXPECT_EQ(last_sound(), "no.wav");
    EXPECT_EQ(data.save_data.owned_cards, before);
}

TEST_F(deck_fixture, details_of_collection_and_deck_cards) {
    // The last three values are hp, mp and rarity, and rarity 1 is shown as 普.
    data.defs.own().card_table[3] = tcard{"炎の子", "", 4, 2, 1};
    form.refresh_deck_lists();
    select_card(3);
    EXPECT_EQ(form.screen.dekki_l.text, "★炎の子 <火>\rHP:4\rMP:2\r所持：1枚\rレア度:普");
    EXPECT_EQ(form.screen.dekki_cg.picture, (picture_file{(dir / "cg" / "unit3.bmp").string(), "3"}));
    // The only copy goes into the deck, so the same card is now described with the deck mark and a
    // count of 0.
    form.Button8Click();
    form.screen.dekki_list.selected = 0;
    form.dekki_listMouseDown();
    EXPECT_EQ(form.screen.dekki_l.text, "★炎の子 <火>inデッキ\rHP:4\rMP:2\r所持：0枚\rレア度:普");
    // An empty slot clears both the text and the picture, so nothing of the card shown before
    // remains.
    form.screen.dekki_list.selected = 1;
    form.dekki_listMouseDown();
    EXPECT_EQ(form.screen.dekki_l.text, "");
    EXPECT_EQ(form.screen.dekki_cg.picture, picture_file{});
}

TEST_F(deck_fixture, back_saves_the_deck_and_returns_to_the_menu) {
    for (int k = 0; k < 5; ++k) {
        move_in(0);
    }
    // The box is made visible by hand, so that the check below sees BACK hide it.
    form.screen.dekki_box2.visible = true;
    form.Button9Click();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(form.screen.dekki_box2.visible);
    EXPECT_TRUE(form.screen.start_box.visible);
    // The file is read back with read_save, so the checks cover what reached the disk and not just
    // the memory.
    text_reader in(dir / "my.dat");
    tmy loaded;
    read_save(in, loaded);
    EXPECT_EQ(loaded.deck, data.save_data.deck);
    EXPECT_EQ(loaded.owned_cards[0], 0);
    EXPECT_TRUE(save_is_intact(loaded));
}

// A folder where my.dat.bak belongs keeps no player on the deck screen: BACK saves, says that no
// backup was kept, and goes back to the menu; the folder stays.
TEST_F(deck_fixture, back_saves_past_a_folder_named_like_the_backup) {
    tmy before = data.save_data;
    // A save already exists, so there is something to back up, and the folder made next takes the
    // name the backup needs.
    std::ofstream(dir / "my.dat", std::ios::binary) << save_file_bytes(before);
    std::filesystem::create_directory(dir / "my.dat.bak");
    move_in(0);
    form.screen.dekki_box2.visible = true;
    form.Button9Click();
    // The one message names the backup path; my.dat itself is written, as the read further down
    // shows.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages.front().find((dir / "my.dat.bak").string()), std::string::npos)
        << host.messages.front();
    EXPECT_FALSE(form.screen.dekki_box2.visible);
    EXPECT_TRUE(form.screen.start_box.visible);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "my.dat.bak"));
    text_reader in(dir / "my.dat");
    tmy loaded;
    read_save(in, loaded);
    EXPECT_EQ(loaded.deck, data.save_data.deck);
}

TEST_F(deck_fixture, a_failed_save_keeps_the_deck_screen_and_says_why) {
    std::filesystem::remove_all(dir / "dat");
    std::ofstream(dir / "dat") << "not a folder";
    // The home folder is a plain file here, so my.dat cannot be created below it. Unlike removed
    // permission bits, this also stops root.
    data.home_dir = dir / "dat";  // my.dat would lie inside a file
    form.screen.dekki_box2.visible = true;
    form.screen.start_box.visible = false;
    form.Button9Click();
    ASSERT_EQ(host.messages.size(), 1u);
    // The deck screen stays open after the failure, so the player is not sent to the menu with a
    // deck that was never written.
    EXPECT_TRUE(form.screen.dekki_box2.visible);
    EXPECT_FALSE(form.screen.start_box.visible);
}

// Every file that BACK writes (my.dat, 記録.txt) lands in the player's folder; the shipped data folder,
// read only when installed, is never written to.
TEST_F(deck_fixture, back_saves_into_the_players_folder_and_never_into_the_data_folder) {
    namespace fs = std::filesystem;
    const fs::path shipped = dir / "share";
    const fs::path player = dir / "player";
    fs::create_directories(shipped / "dat");
    fs::create_directories(shipped / "cg");
    fs::create_directories(player);
    std::ofstream(shipped / "dat" / "card.dat") << "cards";
    data.data_dir = shipped;
    data.home_dir = player;
    // As root the permission bits stop nothing: then the listing below is the whole check.
    const bool enforced = ::geteuid() != 0;
    // Without write permission on these folders, a save that tried to create a file there would
    // fail and give a message.
    for (const fs::path& folder : {shipped, shipped / "dat", shipped / "cg"}) {
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    // Card 0 has five copies, so the first five moves fill slots 0 to 4 and the other five are
    // refused.
    for (int k = 0; k < 10; ++k) {
        move_in(0);
    }
    form.screen.dekki_box2.visible = true;
    form.Button9Click();
    // The write permission comes back before the checks, because TearDown has to delete the
    // folders.
    for (const fs::path& folder : {shipped, shipped / "dat", shipped / "cg"}) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    }
    // The text after << is evaluated only when the check fails, and then messages holds at least
    // one entry, so front() is valid.
    EXPECT_TRUE(host.messages.empty()) << host.messages.front() << (enforced ? "" : " (running as root)");
    EXPECT_FALSE(form.screen.dekki_box2.visible);
    text_reader in(player / "my.dat");
    tmy loaded;
    read_save(in, loaded);
    EXPECT_EQ(loaded.deck, data.save_data.deck);
    EXPECT_TRUE(fs::exists(player / u8"記録.txt"));
    std::vector<std::string> in_data_folder;
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
        in_data_folder.push_back(fs::relative(entry.path(), shipped).string());
    }
    // A directory iterator gives its entries in no fixed order, so the list is sorted before it is
    // compared.
    std::sort(in_data_folder.begin(), in_data_folder.end());
    EXPECT_EQ(in_data_folder, (std::vector<std::string>{"cg", "dat", "dat/card.dat"}));
}

TEST_F(deck_fixture, any_sequence_of_moves_keeps_every_card_and_icon) {
    // Extra copies, with icon 42 being the last one listed, give the moves more to do than the
    // five starting cards would.
    data.save_data.owned_cards[7] = 3;
    data.save_data.owned_cards[100] = 2;
    data.save_data.owned_icons[4] = 2;
    data.save_data.owned_icons[24] = 1;
    data.save_data.owned_icons[42] = 1;
    const auto cards = card_copies();
    const auto icons = icon_copies();
    // A fixed seed gives the same 3000 steps in each run, so a step number from a failure can be
    // reached again.
    std::mt19937 pick(11);
    form.refresh_deck_lists();
    form.refresh_icon_lists();
    for (int step = 0; step < 3000; ++step) {
        switch (pick() % 8) {
            case 0:
                // This gives -1 to 124: no selection, the 124 listed cards, and one number past
                // the end of the list.
                select_card(static_cast<int>(pick() % 126) - 1);
                break;
            case 1:
                // The buttons are pressed without a new selection, so they also act on one left
                // over from earlier moves, such as a slot that has been emptied since.
                form.Button8Click();
                break;
            case 2:
                form.screen.dekki_list.selected = static_cast<int>(pick() % 11) - 1;
                form.dekki_listMouseDown();
                break;
            case 3:
                form.Button7Click();
                break;
            case 4:
                // From -1 to 42, so no selection and each of the 43 listed icons.
                form.screen.icon_list.selected = static_cast<int>(pick() % 44) - 1;
                form.icon_listMouseDown();
                break;
            case 5:
                form.Button19Click();
                break;
            case 6:
                form.screen.icon_list2.selected = static_cast<int>(pick() % 3) - 1;
                form.icon_list2MouseDown();
                break;
            case 7:
                form.Button18Click();
                break;
        }
        // The check runs after every step, and ASSERT stops at the first one that loses or adds a
        // copy, which makes the printed step the cause.
        ASSERT_EQ(card_copies(), cards) << "step " << step;
        ASSERT_EQ(icon_copies(), icons) << "step " << step;
    }
}

// A count from an edited save, and what "←" does with the card coming back to it: a count that
// cannot hold one more copy refuses the move, so the card stays in its slot and nothing is lost.
struct return_case {
    int32_t owned;        // the count before "←"
    const char* sound;    // the last sound
    int32_t owned_after;  // the count after
    bool stays;           // the card is still in its slot
};

// Only INT32_MAX has no room for one more, as adding to it would overflow; INT32_MAX - 1 still
// takes the copy. Negative counts go up by one like the others: -5 becomes -4. The card test and
// the icon test share these rows.
const return_case return_cases[] = {
    {INT32_MAX, "no.wav", INT32_MAX, true},
    {INT32_MAX - 1, "at2.wav", INT32_MAX, false},
    {0, "at2.wav", 1, false},
    {41, "at2.wav", 42, false},
    {-5, "at2.wav", -4, false},
    {INT32_MIN, "at2.wav", INT32_MIN + 1, false},
};

TEST_F(deck_fixture, returning_a_card_to_a_full_count_is_refused_and_keeps_the_card) {
    for (const return_case& c : return_cases) {
        SCOPED_TRACE(c.owned);
        // One form serves all the rows, so each starts from a fresh save and refreshed lists.
        data.save_data = default_save();
        // Card 6 stands between two others, so an accepted return also has to move card 1 up from
        // slot 2 to slot 1.
        data.save_data.deck = {0, 6, 1, -1, -1, -1, -1, -1, -1, -1};
        data.save_data.owned_cards[6] = c.owned;
        form.refresh_deck_lists();
        move_out(1);
        EXPECT_EQ(last_sound(), c.sound);
        EXPECT_EQ(data.save_data.owned_cards[6], c.owned_after);
        if (c.stays) {
            EXPECT_EQ(data.save_data.deck, (std::array<int32_t, 10>{0, 6, 1, -1, -1, -1, -1, -1, -1, -1}));
        } else {
            EXPECT_EQ(data.save_data.deck, (std::array<int32_t, 10>{0, 1, -1, -1, -1, -1, -1, -1, -1, -1}));
        }
    }
}

// Card 255 has no saved count: taken out of the deck it would be lost at the next save.
TEST_F(deck_fixture, a_card_without_a_saved_count_stays_in_the_deck) {
    data.save_data.deck = {255, 3, -1, -1, -1, -1, -1, -1, -1, -1};
    form.refresh_deck_lists();
    move_out(0);
    EXPECT_EQ(last_sound(), "no.wav");
    EXPECT_EQ(data.save_data.deck[0], 255);
    EXPECT_EQ(data.save_data.owned_cards[255], 0);
    // BACK writes the deck with card 255 still in its slot, and the file gives it back.
    form.Button9Click();
    text_reader in(dir / "my.dat");
    tmy loaded;
    read_save(in, loaded);
    EXPECT_EQ(loaded.deck[0], 255);
}

// "→" with any count: only a count of at least one gives a copy to the deck.
TEST_F(deck_fixture, moving_in_takes_one_copy_only_from_a_positive_count) {
    // One copy is enough and leaves 0. Counts of 0 or below are refused and stay as they are, so
    // INT32_MIN is never lowered past its range.
    const struct {
        int32_t owned;
        const char* sound;
        int32_t owned_after;
    } cases[] = {
        {INT32_MAX, "at1.wav", INT32_MAX - 1}, {1, "at1.wav", 0}, {0, "no.wav", 0}, {-1, "no.wav", -1},
        {INT32_MIN, "no.wav", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        data.save_data = default_save();
        data.save_data.owned_cards[2] = c.owned;
        form.refresh_deck_lists();
        form.screen.card_list.selected = 2;  // chosen while the item showed a name
        form.Button8Click();
        EXPECT_EQ(last_sound(), c.sound);
        EXPECT_EQ(data.save_data.owned_cards[2], c.owned_after);
        // The sound also decides the expected slot: a move that was accepted puts card 2 into slot
        // 0, and a refused one leaves -1 there.
        EXPECT_EQ(data.save_data.deck[0], std::string(c.sound) == "at1.wav" ? 2 : -1);
    }
}

// Button19Click equips the icon selected in the collection, and Button18Click takes the selected
// equipped one back. As with the cards, the item is selected and its mouse handler run before the
// button is pressed.
struct icon_fixture : deck_fixture {
    void select_icon(int i) {
        form.screen.icon_list.selected = i;
        form.icon_listMouseDown();
    }
    void unequip(int slot) {
        form.screen.icon_list2.selected = slot;
        form.icon_list2MouseDown();
        form.Button18Click();
    }
};

TEST_F(icon_fixture, with_no_icons_every_item_is_unknown_and_equipping_is_refused) {
    // SetUp refreshes only the deck lists; opening the icon screen with this button is what the
    // item count below relies on.
    form.Button17Click();
    ASSERT_EQ(form.screen.icon_list.items.size(), 43u);
    for (const auto& item : form.screen.icon_list.items) {
        EXPECT_EQ(item, "????");
    }
    select_icon(3);
    form.Button19Click();
    EXPECT_EQ(last_sound(), "no.wav");
}

TEST_F(icon_fixture, equipping_the_only_copy_and_taking_it_back) {
    data.save_data.owned_icons[5] = 1;
    form.refresh_icon_lists();
    select_icon(5);
    EXPECT_EQ(form.screen.icon_l.text, "★icon5 \rdoes 5\r所持：1個");
    form.Button19Click();
    EXPECT_EQ(last_sound(), "soubi.wav");
    EXPECT_EQ(data.save_data.equipped_icon[0], 5);
    EXPECT_EQ(data.save_data.owned_icons[5], 0);
    EXPECT_EQ(form.screen.icon_list.items[5], "????");
    EXPECT_EQ(form.screen.icon_list2.items[0], "icon5");
    form.screen.icon_list2.selected = 0;
    form.icon_list2MouseDown();
    // The text for an equipped icon carries the mark 装備, and the count leaves out the copy that is
    // worn.
    EXPECT_EQ(form.screen.icon_l.text, "★icon5(装備) \rdoes 5\r所持：0個");
    form.Button18Click();
    EXPECT_EQ(last_sound(), "at2.wav");
    EXPECT_EQ(data.save_data.owned_icons[5], 1);
    EXPECT_EQ(form.screen.icon_list.items[5], "icon5");
    // The returned icon is selected in the collection again.
    EXPECT_EQ(form.screen.icon_list.selected, 5);
    EXPECT_EQ(form.screen.icon_list2.items[0], dots);
}

TEST_F(icon_fixture, two_slots_fill_in_order_and_unequipping_the_first_moves_the_second_up) {
    data.save_data.owned_icons[4] = 2;
    data.save_data.owned_icons[9] = 1;
    form.refresh_icon_lists();
    select_icon(4);
    form.Button19Click();
    // No new selection is made between the two clicks, so the first one must keep the icon
    // selected for the second to work.
    form.Button19Click();  // the same icon twice, with two copies owned
    select_icon(9);
    // A copy of icon 9 is owned, so the refusal is due to both slots being taken.
    form.Button19Click();
    EXPECT_EQ(last_sound(), "no.wav");
    EXPECT_EQ(data.save_data.equipped_icon, (std::array<int32_t, 2>{4, 4}));
    // Freeing slot 1 gives {4, -1}, and icon 9 then makes it {4, 9}. Freeing slot 0 moves the 9 up
    // and leaves {9, -1}.
    unequip(1);
    select_icon(9);
    form.Button19Click();
    EXPECT_EQ(data.save_data.equipped_icon, (std::array<int32_t, 2>{4, 9}));
    unequip(0);
    EXPECT_EQ(data.save_data.equipped_icon, (std::array<int32_t, 2>{9, -1}));
    EXPECT_EQ(form.screen.icon_list2.items[1], dots);
    unequip(1);  // the empty second slot
    EXPECT_EQ(last_sound(), "no.wav");
}

TEST_F(icon_fixture, unequipping_to_a_full_count_is_refused_and_keeps_the_icon) {
    for (const return_case& c : return_cases) {
        // Both slots hold icon 8, so an accepted return ends as {8, -1} from either one: from slot
        // 0 the second icon moves up, from slot 1 nothing has to.
        for (int slot : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.owned << " slot " << slot);
            data.save_data = default_save();
            data.save_data.equipped_icon = {8, 8};
            data.save_data.owned_icons[8] = c.owned;
            form.refresh_icon_lists();
            unequip(slot);
            EXPECT_EQ(last_sound(), c.sound);
            EXPECT_EQ(data.save_data.owned_icons[8], c.owned_after);
            EXPECT_EQ(data.save_data.equipped_icon,
                      (c.stays ? std::array<int32_t, 2>{8, 8} : std::array<int32_t, 2>{8, -1}));
        }
    }
}

TEST_F(icon_fixture, equipping_takes_one_copy_only_from_a_positive_count) {
    const struct {
        int32_t owned;
        const char* sound;
        int32_t owned_after;
    } cases[] = {
        {INT32_MAX, "soubi.wav", INT32_MAX - 1}, {1, "soubi.wav", 0}, {0, "no.wav", 0}, {-1, "no.wav", -1},
        {INT32_MIN, "no.wav", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        data.save_data = default_save();
        data.save_data.owned_icons[3] = c.owned;
        form.refresh_icon_lists();
        form.screen.icon_list.selected = 3;
        form.Button19Click();
        EXPECT_EQ(last_sound(), c.sound);
        EXPECT_EQ(data.save_data.owned_icons[3], c.owned_after);
        EXPECT_EQ(data.save_data.equipped_icon[0], std::string(c.sound) == "soubi.wav" ? 3 : -1);
    }
}

TEST_F(icon_fixture, a_slot_emptied_by_a_duel_is_filled_first) {
    // The gap comes before a filled slot: icon 8 must go into slot 0 and icon 7 must stay in slot
    // 1.
    data.save_data.equipped_icon = {-1, 7};
    data.save_data.owned_icons[8] = 1;
    form.refresh_icon_lists();
    select_icon(8);
    form.Button19Click();
    EXPECT_EQ(data.save_data.equipped_icon, (std::array<int32_t, 2>{8, 7}));
}

TEST_F(icon_fixture, icons_above_42_are_counted_but_never_shown) {
    data.save_data.owned_icons[43] = 3;
    form.refresh_icon_lists();
    EXPECT_EQ(form.screen.icon_list.items.size(), 43u);
    // The list ends at item 42, so choosing 43 leaves the form with no selected icon, although
    // three copies are owned.
    select_icon(43);
    EXPECT_EQ(form.selected_icon, -1);
}

TEST_F(icon_fixture, back_returns_to_the_deck_screen) {
    // The two screens replace each other: this button hides the deck box and shows the icon box,
    // and Button12Click does the reverse.
    form.Button17Click();
    EXPECT_FALSE(form.screen.dekki_box2.visible);
    EXPECT_TRUE(form.screen.icon_box.visible);
    form.Button12Click();
    EXPECT_TRUE(form.screen.dekki_box2.visible);
    EXPECT_FALSE(form.screen.icon_box.visible);
    EXPECT_EQ(last_sound(), "1.wav");
}

}  // namespace
}  // namespace lumare
