/*
 * Sets up two program folders, starts a program in each and carries a duel between them by copying
 * text from one screen model into the other and calling the button handlers. A pair_side owns its
 * folder, host and program; its host passes the duel's waits back to it, and it answers with a
 * click or a planned close. The duel_pair steps must run in order: programs and decks, records,
 * invitation, warrior numbers, verification IDs, battles, reward. The record copied before the
 * duel and the icons noted at the invitation are what the later checks compare against. Set-up
 * trouble throws, while most duel steps return a reason as text.
 */
#include "sim/pair.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "duel/ids.h"

namespace lumare {

std::filesystem::path fast_work_dir() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    // With the error code overload a missing /dev/shm just gives false instead of throwing. The
    // folder must also be writable, since a program folder is made inside it.
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) {
        return shm;
    }
    return std::filesystem::temp_directory_path();
}

pair_side::pair_side(std::string label_, const std::filesystem::path& runtime_dir,
                     const std::filesystem::path& work_dir)
    : label(std::move(label_)) {
    const std::filesystem::path parent = work_dir.empty() ? std::filesystem::temp_directory_path() : work_dir;
    // A name nobody can guess or hold already: mkdtemp makes the folder for this side alone.
    std::string pattern = (parent / ("lumare-" + label + "-XXXXXX")).string();
    // mkdtemp replaces the six X's inside the buffer, so it needs the writable string, and
    // `pattern` holds the real folder name only after this call succeeds.
    if (::mkdtemp(pattern.data()) == nullptr) {
        // errno is taken first, before building the message makes other calls that could overwrite
        // it.
        const std::error_code ec(errno, std::generic_category());
        throw std::runtime_error("cannot make a program folder in " + parent.string() + ": " + ec.message());
    }
    dir = pattern;
    // The host keeps a plain pointer to this side, which is one reason a side can be neither
    // copied nor moved.
    host.side = this;
    std::error_code ec;
    std::filesystem::create_directories(dir / "cg", ec);
    std::filesystem::create_directories(dir / "dat", ec);
    if (ec) {
        throw std::runtime_error("cannot make the folder " + (dir / "dat").string() + ": " + ec.message());
    }
    // The tables; the sounds and tunes beside them are never played headless.
    for (const char* file : {"card.dat", "icon.dat", "name.dat"}) {
        std::filesystem::copy_file(runtime_dir / "dat" / file, dir / "dat" / file, ec);
        if (ec) {
            throw std::runtime_error("cannot read " + (runtime_dir / "dat" / file).string() + ": " +
                                     ec.message());
        }
    }
    tmy fresh = default_save();
    const std::string bytes = save_file_bytes(fresh);
    std::ofstream out(dir / "my.dat", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Written bytes may still sit in the stream's buffer; flushing here brings out a write failure
    // while it can still be reported, which the stream's destructor would swallow.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + (dir / "my.dat").string());
    }
}

pair_side::~pair_side() {
    // Members are destroyed only after this body, so the program is ended by hand; otherwise it
    // would still be alive while its folder is removed.
    prog.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void pair_side::open() {
    // The old program goes before the new one is built, because both would use the same host and
    // folder. From here until host.duel is set again below, that pointer must not be used.
    prog.reset();
    host.program_closed = false;
    prog = std::make_unique<program>(host, dir, dir);
    host.duel = &prog->form2;
    // The seed is copied into the closure, so changing `seed` later has no effect on this program;
    // it counts from the next open().
    const uint32_t s = seed;
    prog->form1.seed_source = [s] { return s; };
    prog->start();
    if (!menu().tables_loaded) {
        throw std::runtime_error("program " + label + " could not load its data from " + dir.string() +
                                 (host.messages.empty() ? "" : ": " + host.messages.back()));
    }
}

void pair_side::close() {
    // The fighters are noted before FormClose runs, so they show the field as the player left it.
    // Index 0 stays unused.
    for (int k = 1; k <= 3; ++k) {
        cards_at_close[k] = duel().st.units[k].card_no;
    }
    // `owned` is a reference to the live collection and owned_at_close a copy of it, so after
    // FormClose the two can be compared.
    const auto& owned = prog->data.save_data.owned_cards;
    owned_at_close = owned;
    duel().FormClose();
    penalty_card = -1;
    for (int32_t t = 0; t < card_count; ++t) {
        // The penalty shows as a count that fell by exactly one: 3 copies of card 17 before and 2
        // after make penalty_card 17. If several cards fell by one, the highest number would
        // remain.
        if (owned[static_cast<size_t>(t)] == owned_at_close[static_cast<size_t>(t)] - 1) {
            penalty_card = t;
        }
    }
}

void pair_side::plan_close(int at_wait) {
    // Counting restarts here, so `at_wait` is relative to this call. The counter is raised before
    // it is compared, so the first wait is 1 and a plan of 0 never matches.
    waits = 0;
    close_at_wait = at_wait;
}

// Inline: the host's answer to each of a duel's waits goes straight to the side's.
inline void pair_side::answer_wait() {
    ++waits;
    if (waits == close_at_wait) {
        // The wait that closes the window gets neither on_click nor a click. Later waits count
        // past close_at_wait, so one plan closes the window once.
        close();
        return;
    }
    if (on_click) {
        on_click(*this);
    }
    duel().click();
}

void pair_host::answer_wait() {
    if (side != nullptr) {
        side->answer_wait();
    } else {
        headless_host::answer_wait();
    }
}

bool pair_side::started() const {
    const duel_state& st = duel().st;
    // Both conditions are needed: set_id_taken also expects the idle phase once a duel is decided,
    // so a turn number alone would not prove a running duel.
    return st.turn_no >= 1 && st.duel_phase != phase_idle;
}

bool pair_side::closed_with_reward() const {
    const duel_screen& screen = duel().screen;
    return screen.end_box.visible && screen.end_b.visible;
}

duel_pair::duel_pair(const pair_config& cfg)
    : config(cfg), a("A", cfg.runtime_dir, cfg.work_dir), b("B", cfg.runtime_dir, cfg.work_dir) {
    // Both seeds come from the pair's seed, but differ, as two players' clocks would.
    a.seed = cfg.seed * 2654435761u + 1u;
    // The products wrap modulo 2^32: pair seed 0 gives A 1 and B 7, and seed 1 gives 2654435762
    // and 2246822526. open() copies these values, so they must be set before it.
    b.seed = cfg.seed * 2246822519u + 7u;
    mistake_pending_ = cfg.mistype_warrior_number;
}

std::array<int32_t, 10> duel_pair::random_deck(rng& r, const game_data& data) {
    std::array<int32_t, 10> deck{};
    // Drawn once for the whole deck, so kinds 0 and 1 fill all ten places with one card. If that
    // card has no name in the tables, the deck falls back to random cards.
    const int kind = r.below(10);
    for (auto& card : deck) {
        if (kind == 0 && named_card(*data.defs, 62)) {
            card = 62;  // a deck that can only draw three of a kind: the fusion
        } else if (kind == 1 && named_card(*data.defs, 52)) {
            card = 52;
        } else {
            // Draws again until the number has a name, so the tables must name at least one card
            // up to highest_enterable. Repeated cards are allowed.
            do {
                card = r.below(highest_enterable + 1);
            } while (!named_card(*data.defs, card));
        }
    }
    return deck;
}

std::array<int32_t, 2> duel_pair::random_icons(rng& r, const game_data& data) {
    std::array<int32_t, 2> icons{};
    for (auto& icon : icons) {
        // Drawn anew for each slot: of six kinds one leaves it empty, one forces the first-move
        // icon and four pick a named icon. Both slots may get the same icon.
        const int kind = r.below(6);
        if (kind == 0) {
            icon = -1;
        } else if (kind == 1) {
            icon = number_of(
                icon_first_move);  // the first-move icon, so that both first-turn rules are exercised
        } else {
            do {
                icon = r.below(highest_enterable + 1);
            } while (!named_icon(*data.defs, icon));
        }
    }
    return icons;
}

void duel_pair::start_programs() {
    // One generator serves both sides, A first. A deck or icon pair fixed in the config skips its
    // draws, so fixing A's deck also changes what B is dealt from the same seed.
    rng r(config.seed ^ 0x5bd1e995u);
    for (side* s : {&a, &b}) {
        s->open();
        game_data& data = s->prog->data;
        const bool is_a = s == &a;
        const auto& deck = is_a ? config.deck_a : config.deck_b;
        const auto& icons = is_a ? config.icons_a : config.icons_b;
        // The icons are drawn before the deck, the order in which GCC's builds have always dealt
        // them: written out, so that no compiler's order of working out arguments decides it.
        const std::array<int32_t, 2> equipped = icons ? *icons : random_icons(r, data);
        const std::array<int32_t, 10> cards = deck ? *deck : random_deck(r, data);
        build_deck(*s, cards, equipped);
    }
}

void duel_pair::build_deck(side& s, const std::array<int32_t, 10>& deck,
                           const std::array<int32_t, 2>& icons) {
    // The collection receives the copies the deck and icons need; then the player builds both through
    // the deck and icon screens, and the deck screen's BACK saves them.
    TForm1& menu = s.menu();
    tmy& save = s.prog->data.save_data;
    for (int32_t card : deck) {
        // One copy is added per place in the deck, so a deck of ten times card 62 adds ten copies.
        save.owned_cards[card] += 1;
    }
    for (int32_t icon : icons) {
        if (icon >= 0) {
            save.owned_icons[icon] += 1;
        }
    }
    menu.Button6Click();
    for (int32_t card : deck) {
        // The row is selected before the mouse handler runs, as a click on the list would have it,
        // and only then is the button pressed.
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
    // Wanted icons {-1, 5} are expected back as {5, -1}; with two empty slots the swap changes
    // nothing.
    if (expected_icons[0] == -1) {
        std::swap(expected_icons[0], expected_icons[1]);
    }
    // The deck is compared place by place, so the order of the cards counts too, and any message
    // from the program is taken as a failure.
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

void duel_pair::take_records(bool to_disk) {
    for (side* s : {&a, &b}) {
        s->before.record = s->prog->data.save_data;
        // Cleared here and filled by invite_and_start, so this step has to come before the
        // invitation.
        s->before.drawn = {};
        s->before.on_disk = false;
        if (to_disk) {
            std::string ignored;
            // A failed save is not reported here; on_disk stays false and closed_cleanly gives the
            // reason later.
            s->before.on_disk = !save_player(s->prog->data, ignored).has_value();
        }
    }
}

std::optional<std::string> duel_pair::invite_and_start() {
    icons_a_ = a.prog->data.save_data.equipped_icon;
    icons_b_ = b.prog->data.save_data.equipped_icon;
    a.menu().Button1Click();
    b.menu().Button2Click();
    for (side* s : {&a, &b}) {
        // Any message present counts as a refusal, so one left over from an earlier duel must be
        // cleared before this step.
        if (!s->host.messages.empty()) {
            return s->label + "'s menu refused the duel: " + s->host.messages.back();
        }
    }
    for (side* s : {&a, &b}) {
        s->menu().Button4Click();
        for (int k = 1; k <= 3; ++k) {
            // The drawn cards are read straight after the setup, before a battle can change slots
            // 1 to 3.
            s->before.drawn[k] = s->duel().st.units[k].card_no;
        }
    }
    return std::nullopt;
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
    // The change handler runs before the exit handler, the order in which typing a number and
    // leaving the field brings them.
    form.num_changed(field);
    form.num_exit(field);
}

std::string duel_pair::typed_id(const std::string& shown, std::string_view prefix, bool with_prefix) {
    const id_read r = parse_id(shown, prefix);
    // A text that cannot be parsed is typed whole, leaving the refusal to the receiving program.
    // Otherwise everything before digits_at is cut off.
    return with_prefix || !r.ok() ? shown : shown.substr(r.digits_at);
}

std::optional<std::string> duel_pair::enter_warrior_number(side& s) {
    const side& o = other(s);
    const std::string& shown = o.duel().screen.num_l2.text;
    say(o, shown);
    auto numbers = read_warrior_number(shown);
    if (!numbers) {
        return o.label + " shows no warrior number: \"" + shown + "\"";
    }
    if (&s == &b && mistake_pending_) {
        // A slip of the finger on the first card number, to one the ID cannot miss.
        const tables& defs = *s.prog->data.defs;
        const tcard& real = defs.card_table[(*numbers)[0]];
        // Computed in 64 bits so the product cannot overflow. A card with the same hp and mp has
        // the same weight and is passed over below.
        const int64_t weight = int64_t{real.hp} * (real.mp + id_addend);
        // Tries the following numbers and wraps round, so 199 is followed by 0. If no card has
        // another weight, the search returns to its start and the right number stays.
        for (int32_t n = ((*numbers)[0] + 1) % 200; n != (*numbers)[0]; n = (n + 1) % 200) {
            const tcard& c = defs.card_table[n];
            if (int64_t{c.hp} * (c.mp + id_addend) != weight) {
                (*numbers)[0] = n;
                break;
            }
        }
        // Cleared after one attempt, so when B is sent back it enters the true number.
        mistake_pending_ = false;
    }
    for (int i = 1; i <= 5; ++i) {
        // Fields count from 1 and the array from 0: field 1 takes numbers[0], the first card
        // number.
        type_number(s.duel(), i, (*numbers)[i - 1]);
    }
    s.duel().Button1Click();
    return std::nullopt;
}

std::string duel_pair::enter_id(side& s, std::string_view prefix, bool with_prefix) {
    const side& o = other(s);
    const std::string& shown = o.duel().screen.kensyou_l.text;
    // The listener gets the whole text as shown, even when only its number is typed.
    say(o, shown);
    std::string entry = typed_id(shown, prefix, with_prefix);
    s.duel().screen.kensyou_l2.text = entry;
    s.duel().input_bClick();
    return entry;
}

void duel_pair::enter_warrior_numbers() {
    for (side* s : {&a, &b}) {
        if (auto why = enter_warrior_number(*s)) {
            throw std::runtime_error(*why);
        }
    }
}

bool duel_pair::exchange_verification_ids() {
    for (int round = 0; round < 4; ++round) {
        for (side* s : {&a, &b}) {
            // A side that has already started is skipped, so only the one still waiting types
            // again.
            if (s->started()) {
                continue;
            }
            enter_id(*s, verification_prefix, config.paste_with_prefix);
            if (!s->started() && s->duel().screen.number_box.visible) {
                // Sent back: read the other's warrior number again and enter it with care.
                ++s->id_mismatches;
                // A goes first in each round, so after a slip by B it reads an ID that B has not
                // corrected yet; the next round lets it read the new one.
                if (enter_warrior_number(*s)) {
                    return false;
                }
            }
        }
        if (a.started() && b.started()) {
            return true;
        }
    }
    return false;
}

bool duel_pair::play_to_first_turn() {
    // No record is taken on this path, so a caller that wants settled or closed_cleanly must run
    // the steps itself, with take_records before the invitation.
    start_programs();
    if (auto why = invite_and_start()) {
        throw std::runtime_error(*why);
    }
    enter_warrior_numbers();
    return exchange_verification_ids();
}

duel_pair::side* duel_pair::acting_side() {
    for (side* s : {&a, &b}) {
        // A is looked at first, so if both sides were choosing, A would be returned without
        // notice. Callers must be ready for null.
        if (s->duel().st.duel_phase == phase_pick_attacker) {
            return s;
        }
    }
    return nullptr;
}

const std::string& duel_pair::choose_action(side& actor, random_player& player) {
    return player.play_turn(actor.duel());
}

std::optional<std::string> duel_pair::resolve_action(side& actor, const std::string& shown) {
    side& receiver = other(actor);
    const battle_number_read bn = parse_battle_number_text(shown);
    if (!bn.ok()) {
        return actor.label + " shows no BATTLE NUMBER: \"" + shown + "\" (" +
               std::string(refusal_text(bn.refusal)) + ")";
    }
    // Copied before a button is pressed: `shown` may be the actor's own screen text, as
    // choose_action returns it, and the click may replace that.
    const std::string digits(bn.digits);
    say(actor, shown);
    actor.duel().ba_bClick();
    // A closed window is no failure here, so callers must ask any_closed() before they read an
    // empty result as a resolved battle.
    if (any_closed()) {
        return std::nullopt;
    }
    const int32_t turn = receiver.duel().st.turn_no;
    receiver.duel().screen.battle_num_l.text = digits;
    receiver.duel().ba_bClick();
    if (any_closed()) {
        return std::nullopt;
    }
    // The phase alone is not enough, since the receiver may be waiting for a later turn's number.
    // Still waiting at turn 3 after typing at turn 3 is a refusal; waiting at turn 4 is not.
    if (receiver.duel().st.duel_phase == phase_enemy_action && receiver.duel().st.turn_no == turn) {
        return receiver.label + " refused the BATTLE NUMBER \"" + digits + "\"";
    }
    return std::nullopt;
}

bool duel_pair::set_id_taken(const side& s) {
    return s.duel().st.duel_phase == phase_idle && s.duel().screen.end_box.visible;
}

std::optional<std::string> duel_pair::opposite_outcomes() const {
    const tmy& ra = a.prog->data.save_data;
    const tmy& rb = b.prog->data.save_data;
    // A win counts 1 and a loss 0, so only one of each adds up to 1: two wins give 2 and two
    // losses 0. In both of those cases A's result speaks for both.
    if (ra.last_result + rb.last_result != 1) {
        return std::string("both programs count the duel as ") + (ra.last_result == 1 ? "won" : "lost");
    }
    return std::nullopt;
}

std::optional<std::string> duel_pair::confirm_reward(side& s) {
    s.duel().end_bClick();
    if (!s.menu().screen.window.visible) {
        return s.label + " did not return to the menu";
    }
    if (s.host.messages.empty() || s.host.messages.back() != farewell_message) {
        return s.label + ": " + (s.host.messages.empty() ? "no message" : s.host.messages.back());
    }
    return std::nullopt;
}

std::optional<std::string> duel_pair::settled(const side& s, bool saved) {
    // The balance reads the duel state as well as the record, so this must run before the next
    // duel changes either.
    if (auto why = record_balance(s.label, s.before, s.prog->data.save_data, s.duel().st)) {
        return why;
    }
    if (saved) {
        return saved_as_held(s.label, s.prog->data.save_path(), s.prog->data.save_data);
    }
    return std::nullopt;
}

std::optional<std::string> duel_pair::closed_cleanly(const side& s) {
    // Without a saved starting record the file could not be judged, so take_records(true) has to
    // precede a duel that may be closed.
    if (!s.before.on_disk) {
        return s.label + ": the record could not be saved before the duel";
    }
    return closed_record(s.label, s.before, s.prog->data.save_path(), s.cards_at_close,
                         s.closed_with_reward());
}

std::optional<std::string> duel_pair::mirror_difference() const {
    // The qualifier is needed because the member's name hides the free function. The icons are
    // those noted at the invitation, not the ones the records hold now.
    return lumare::mirror_difference(a.duel().st, b.duel().st, icons_a_, icons_b_);
}

}  // namespace lumare
