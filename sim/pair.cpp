#include "sim/pair.h"

#include <unistd.h>

#include <stdexcept>
#include <system_error>
#include <utility>

#include "data/places.h"
#include "data/save.h"
#include "duel/chat_texts.h"
#include "duel/ids.h"

namespace lumare {
namespace {

std::filesystem::path make_folder(const pair_config& config, const std::string& label) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumare_" + config.tag + "_" + std::to_string(::getpid()) +
                                                  "_" + std::to_string(config.seed) + "_" + label);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "cg");
    std::filesystem::create_directories(dir / "dat");
    // The tables and the save; the sounds and tunes beside them are never played headless.
    for (const auto& f : std::filesystem::directory_iterator(config.runtime_dir / "dat")) {
        if (f.path().extension() == ".dat") {
            std::filesystem::copy_file(f.path(), dir / "dat" / f.path().filename());
        }
    }
    std::filesystem::copy_file(dir / "dat" / default_save_file, dir / "my.dat");
    return dir;
}

std::string describe(const tchar& u) {
    return u.name + " card " + std::to_string(u.card_no) + " hp " + std::to_string(u.hp) + " mp " +
           std::to_string(u.mp) + " el " + std::to_string(u.element) + " bad " + std::to_string(u.bad_st) +
           " good " + std::to_string(u.good_st);
}

}  // namespace

duel_pair::duel_pair(const pair_config& cfg) : config(cfg) {
    a.label = "A";
    b.label = "B";
    // Both seeds come from the pair's seed, but differ, as two players' clocks would.
    a.seed = cfg.seed * 2654435761u + 1u;
    b.seed = cfg.seed * 2246822519u + 7u;
    for (side* s : {&a, &b}) {
        s->dir = make_folder(cfg, s->label);
        s->prog = std::make_unique<program>(s->host, s->dir, s->dir);
        s->host.duel = &s->prog->form2;
        const uint32_t seed = s->seed;
        s->prog->form1.seed_source = [seed] { return seed; };
    }
    mistake_pending_ = cfg.mistype_warrior_number;
}

duel_pair::~duel_pair() {
    for (side* s : {&a, &b}) {
        s->prog.reset();
        std::error_code ignored;
        std::filesystem::remove_all(s->dir, ignored);
    }
}

std::array<int32_t, 10> duel_pair::random_deck(rng& r, const game_data& data) {
    std::array<int32_t, 10> deck{};
    const int kind = r.below(10);
    for (auto& card : deck) {
        if (kind == 0 && named_card(data.defs, 62)) {
            card = 62;  // a deck that can only draw three of a kind: the fusion
        } else if (kind == 1 && named_card(data.defs, 52)) {
            card = 52;
        } else {
            do {
                card = r.below(highest_enterable + 1);
            } while (!named_card(data.defs, card));
        }
    }
    return deck;
}

std::array<int32_t, 2> duel_pair::random_icons(rng& r, const game_data& data) {
    std::array<int32_t, 2> icons{};
    for (auto& icon : icons) {
        const int kind = r.below(6);
        if (kind == 0) {
            icon = -1;
        } else if (kind == 1) {
            icon = icon_first_move;  // the first-move icon, so that both first-turn rules are exercised
        } else {
            do {
                icon = r.below(highest_enterable + 1);
            } while (!named_icon(data.defs, icon));
        }
    }
    return icons;
}

void duel_pair::start_programs() {
    rng r(config.seed ^ 0x5bd1e995u);
    for (side* s : {&a, &b}) {
        s->prog->start();
        if (!s->menu().tables_loaded) {
            throw std::runtime_error("program " + s->label + " could not load its data from " +
                                     s->dir.string());
        }
        game_data& data = s->prog->data;
        const bool is_a = s == &a;
        const auto& deck = is_a ? config.deck_a : config.deck_b;
        const auto& icons = is_a ? config.icons_a : config.icons_b;
        build_deck(*s, deck ? *deck : random_deck(r, data), icons ? *icons : random_icons(r, data));
    }
}

void duel_pair::build_deck(side& s, const std::array<int32_t, 10>& deck,
                           const std::array<int32_t, 2>& icons) {
    // The collection receives the copies the deck and icons need; then the player builds both through
    // the deck and icon screens, and the deck screen's BACK saves them.
    TForm1& menu = s.menu();
    tmy& save = s.prog->data.save_data;
    for (int32_t card : deck) {
        save.owned_cards[card] += 1;
    }
    for (int32_t icon : icons) {
        if (icon >= 0) {
            save.owned_icons[icon] += 1;
        }
    }
    menu.Button6Click();
    for (int32_t card : deck) {
        menu.screen.card_list.selected = card;
        menu.card_listMouseDown();
        menu.Button8Click();
    }
    menu.Button17Click();
    for (int32_t icon : icons) {
        if (icon >= 0) {
            menu.screen.icon_list.selected = icon;
            menu.icon_listMouseDown();
            menu.Button19Click();
        }
    }
    menu.Button12Click();
    menu.Button9Click();
    // The icon screen keeps the filled slots together, so an icon wanted in the second slot alone
    // ends up in the first.
    std::array<int32_t, 2> expected_icons = icons;
    if (expected_icons[0] == -1) {
        std::swap(expected_icons[0], expected_icons[1]);
    }
    if (save.deck != deck || save.equipped_icon != expected_icons || !s.host.messages.empty()) {
        std::string got;
        for (int32_t card : save.deck) {
            got += " " + std::to_string(card);
        }
        for (int32_t icon : save.equipped_icon) {
            got += " /" + std::to_string(icon);
        }
        throw std::runtime_error("program " + s.label + " could not build its deck through the deck screen:" +
                                 got + (s.host.messages.empty() ? "" : " (" + s.host.messages.back() + ")"));
    }
    s.host.sounds.clear();
}

void duel_pair::invite_and_start() {
    a.menu().Button1Click();
    b.menu().Button2Click();
    for (side* s : {&a, &b}) {
        if (!s->host.messages.empty()) {
            throw std::runtime_error("program " + s->label + " refused the duel: " + s->host.messages.back());
        }
        s->menu().Button4Click();
    }
}

std::optional<std::array<int32_t, 5>> duel_pair::read_warrior_number(const std::string& text) {
    const warrior_number_read r = parse_warrior_number(text);
    if (!r.ok()) {
        return std::nullopt;
    }
    return r.numbers;
}

void duel_pair::type_number(Tform2& form, int field, int32_t value) {
    form.screen.num[field].text = std::to_string(value);
    form.num_changed(field);
    form.num_exit(field);
}

bool duel_pair::started(const side& s) {
    const int32_t phase = s.duel().st.duel_phase;
    return s.duel().st.turn_no >= 1 && phase != phase_idle;
}

void duel_pair::enter_warrior_numbers() {
    for (side* s : {&a, &b}) {
        side& o = other(*s);
        auto numbers = read_warrior_number(o.duel().screen.num_l2.text);
        if (!numbers) {
            throw std::runtime_error("program " + o.label + " shows no warrior number");
        }
        if (s == &b && mistake_pending_) {
            // A slip of the finger on the first card number, to one the ID cannot miss.
            const tables& defs = s->prog->data.defs;
            const tcard& real = defs.card_table[(*numbers)[0]];
            const int64_t weight = int64_t{real.hp} * (real.mp + id_addend);
            for (int32_t n = ((*numbers)[0] + 1) % 200; n != (*numbers)[0]; n = (n + 1) % 200) {
                const tcard& c = defs.card_table[n];
                if (int64_t{c.hp} * (c.mp + id_addend) != weight) {
                    (*numbers)[0] = n;
                    break;
                }
            }
            mistake_pending_ = false;
        }
        for (int i = 1; i <= 5; ++i) {
            type_number(s->duel(), i, (*numbers)[i - 1]);
        }
        s->duel().Button1Click();
    }
}

bool duel_pair::exchange_verification_ids() {
    for (int round = 0; round < 4; ++round) {
        for (side* s : {&a, &b}) {
            if (started(*s)) {
                continue;
            }
            Tform2& f = s->duel();
            const std::string shown = other(*s).duel().screen.kensyou_l.text;
            const id_read id = parse_id(shown, verification_prefix);
            const std::string entry =
                config.paste_with_prefix || !id.ok() ? shown : shown.substr(id.digits_at);
            f.screen.kensyou_l2.text = entry;
            f.input_bClick();
            if (!started(*s) && f.screen.number_box.visible) {
                // Sent back: read the other's warrior number again and enter it with care.
                ++s->id_mismatches;
                auto numbers = read_warrior_number(other(*s).duel().screen.num_l2.text);
                if (!numbers) {
                    return false;
                }
                for (int i = 1; i <= 5; ++i) {
                    type_number(f, i, (*numbers)[i - 1]);
                }
                f.Button1Click();
            }
        }
        if (started(a) && started(b)) {
            return true;
        }
    }
    return false;
}

bool duel_pair::play_to_first_turn() {
    start_programs();
    invite_and_start();
    enter_warrior_numbers();
    return exchange_verification_ids();
}

bool duel_pair::mirrored(std::string* why) const {
    const duel_state& x = a.duel().st;
    const duel_state& y = b.duel().st;
    auto fail = [&](const std::string& what) {
        if (why != nullptr) {
            *why = what;
        }
        return false;
    };
    for (int k = 1; k <= 6; ++k) {
        const tchar& u = x.units[k];
        const tchar& v = y.units[mirror_slot(k)];
        if (!(u == v)) {
            return fail("A slot " + std::to_string(k) + " (" + describe(u) + ") vs B slot " +
                        std::to_string(mirror_slot(k)) + " (" + describe(v) + ")");
        }
    }
    if (x.turn_no != y.turn_no) {
        return fail("turn " + std::to_string(x.turn_no) + " vs " + std::to_string(y.turn_no));
    }
    if (x.bgm_no != y.bgm_no) {
        return fail("tune " + std::to_string(x.bgm_no) + " vs " + std::to_string(y.bgm_no));
    }
    const auto& ia = a.prog->data.save_data.equipped_icon;
    const auto& ib = b.prog->data.save_data.equipped_icon;
    if (x.enemy_icon1 != ib[0] || x.enemy_icon2 != ib[1] || y.enemy_icon1 != ia[0] ||
        y.enemy_icon2 != ia[1]) {
        return fail("icons differ");
    }
    return true;
}

}  // namespace lumare
