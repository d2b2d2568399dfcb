#pragma once
// One duel screen on a headless host, in a temporary program folder holding copies of the shipped
// dat files, so that every save of a test lands there. Every wait records the message area and the
// ENDING box as they stand, and can close the window instead of clicking.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "duel/tform2.h"
#include "rules/flow.h"
#include "sim/headless_host.h"
#include "tests/data/temp_folder.h"

namespace lumare::test {

// What the screen showed when a wait began.
struct seen_wait {
    std::string text;
    bool end_box = false;
    bool new_card = false;
    std::string end_l2;
};

inline std::filesystem::path fresh_program_folder(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("lumare_flow_") + info->test_suite_name() + "_" + info->name() + "_" +
                       tag + "_" + std::to_string(::getpid());
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "cg");
    std::filesystem::copy(std::filesystem::path(LUMARE_RUNTIME_DIR) / "dat", dir / "dat",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(dir / "dat" / "default.dat", dir / "my.dat");
    return dir;
}

struct duel_fixture {
    std::filesystem::path dir;
    game_data data;
    rng random{1};
    headless_host host;
    std::string rank_line;
    int menus_shown = 0;
    Tform2 form;

    std::vector<seen_wait> waits;
    int close_at_wait = 0;              // close the window at this wait (1-based); 0 never
    std::size_t messages_at_close = 0;  // message boxes shown up to the end of the close handling

    explicit duel_fixture(const std::string& tag = "a", uint32_t seed = 1)
        : random(seed),
          form(data, random, host,
               main_window_link{&rank_line, [this] { ++menus_shown; }, "https://example.org/chat", {}, {}}) {
        dir = fresh_program_folder(tag);
        data.data_dir = dir;
        data.home_dir = dir;
        auto error = load_tables(data);
        EXPECT_FALSE(error.has_value()) << *error;
        host.duel = &form;
        host.on_wait = [this] {
            seen_wait w{form.screen.moji_l.text, form.screen.end_box.visible, form.screen.new_l.visible,
                        form.screen.end_l2.text};
            waits.push_back(w);
            if (static_cast<int>(waits.size()) == close_at_wait) {
                form.FormClose();
                messages_at_close = host.messages.size();
            } else {
                form.click();
            }
        };
        form.FormCreate();
        form.screen.window.visible = true;
        data.save_data.duel_role = accepter_code;
    }
    ~duel_fixture() { std::filesystem::remove_all(dir); }
    duel_fixture(const duel_fixture&) = delete;
    duel_fixture& operator=(const duel_fixture&) = delete;

    tmy& my() { return data.save_data; }
    tchar& unit(int slot) { return form.st.units[slot]; }

    // The first `n` named cards of classes 0..9, for fields and decks.
    std::vector<int32_t> named_cards(std::size_t n) const {
        std::vector<int32_t> cards;
        for (int32_t t = 0; t < card_count - 1 && cards.size() < n; ++t) {
            const tcard& c = data.defs->card_table[t];
            if (!c.name.empty() && c.rarity >= 0 && c.rarity <= 9) {
                cards.push_back(t);
            }
        }
        EXPECT_EQ(cards.size(), n);
        return cards;
    }

    // A fighter of card t as the setup places it; hp overrides the card's hp.
    void put(int slot, int32_t t, int32_t hp, int32_t bad = 0, int32_t good = 0) {
        tchar& u = form.st.units[slot];
        u = tchar{};
        place_card(u, *data.defs, t);
        u.bad_st = static_cast<ailment_code>(bad);  // by the numbers the duel gives them
        u.good_st = static_cast<blessing_code>(good);
        u.hp = hp;
    }
    void kill(int slot) {
        tchar& u = form.st.units[slot];
        mark_fallen(u);
        u.hp = 0;
    }

    // A running duel: six living fighters of distinct cards, a deck of seven with the three drawn
    // slots (7, 8, 9) empty, and a collection of `kinds` different cards, one copy each.
    std::vector<int32_t> cards;
    void running_duel(int kinds = 3) {
        cards = named_cards(30);
        for (int s = 1; s <= 6; ++s) {
            put(s, cards[s - 1], 5);
        }
        my().deck = {cards[6], cards[7], cards[8], cards[9], cards[10], cards[11], cards[12], -1, -1, -1};
        my().owned_cards.fill(0);
        for (int k = 0; k < kinds; ++k) {
            my().owned_cards[cards[13 + k]] = 1;
        }
        my().equipped_icon = {-1, -1};
        form.st.turn_no = 3;
        form.st.duel_phase = phase_own_action;
    }

    // Copies of every card in the collection and the deck.
    std::map<int32_t, int32_t> card_copies() const {
        std::map<int32_t, int32_t> copies;
        for (int32_t t = 0; t < card_count; ++t) {
            if (data.save_data.owned_cards[t] != 0)
                copies[t] += data.save_data.owned_cards[t];
        }
        for (int32_t t : data.save_data.deck) {
            if (t >= 0)
                copies[t] += 1;
        }
        return copies;
    }

    // The record as the save file holds it now.
    tmy saved_record() const {
        game_data reread;
        reread.data_dir = dir;
        reread.home_dir = dir;
        auto error = load_tables(reread);
        EXPECT_FALSE(error.has_value());
        return reread.save_data;
    }

    // Indices of the waits whose text contains `phrase`.
    int first_wait_with(const std::string& phrase) const {
        for (std::size_t i = 0; i < waits.size(); ++i) {
            if (waits[i].text.find(phrase) != std::string::npos)
                return static_cast<int>(i);
        }
        return -1;
    }
    bool shown(const std::string& phrase) const { return first_wait_with(phrase) != -1; }
    bool heard(int channel, const std::string& file) const {
        for (const auto& [c, f] : host.sounds) {
            if (c == channel && f == file)
                return true;
        }
        return false;
    }
};

}  // namespace lumare::test
