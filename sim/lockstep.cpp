#include "sim/lockstep.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "battle/battle.h"
#include "data/places.h"
#include "data/save.h"
#include "data/text_file.h"
#include "duel/chat_texts.h"
#include "duel/ids.h"
#include "flow/flow.h"
#include "sim/pair.h"

namespace lumare {
namespace {

constexpr int most_battle_phases = 8;  // four turns a side, then the judgement
constexpr int latest_close_wait = 70;  // a duel has about this many waits on each side

// Icons that act at the duel start or in battle; equipped more often than the rest so that their
// rules come up in most runs.
constexpr std::array<int32_t, 26> lively_icons = {4,  5,  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                                  30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};

constexpr std::string_view ability_mark = "＞";
constexpr std::string_view archer_line = "魔気が弓矢に宿った!!";

// What a player types for a shown ID: the whole text, or only its number.
std::string typed_id(const std::string& shown, std::string_view prefix, bool with_prefix) {
    const id_read r = parse_id(shown, prefix);
    return with_prefix || !r.ok() ? shown : shown.substr(r.digits_at);
}

// A seed per purpose from the duel's seed, so that each program's generator, each player's choices
// and the plan of the duel are independent of one another.
uint32_t mix(uint32_t seed, uint32_t salt) {
    uint64_t z = (static_cast<uint64_t>(seed) << 32 | salt) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

// The simulator's own draws (records, decks, the plan of a duel): a splitmix64 stream, which costs
// nothing to seed, unlike the programs' generators.
class plan_rng {
  public:
    explicit plan_rng(uint64_t seed) : state_(seed) {}
    int32_t below(int32_t n) {
        state_ += 0x9e3779b97f4a7c15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<int32_t>((z >> 32) * static_cast<uint64_t>(n) >> 32);
    }

  private:
    uint64_t state_;
};

using copies = std::array<int32_t, card_count>;

void add_deck(copies& c, const std::array<int32_t, 10>& deck) {
    for (int32_t t : deck) {
        if (t >= 0 && t < card_count) {
            ++c[static_cast<size_t>(t)];
        }
    }
}

void add_card(copies& c, int32_t t, int32_t n) {
    if (t >= 0 && t < card_count) {
        c[static_cast<size_t>(t)] += n;
    }
}

int holes(const std::array<int32_t, 10>& deck) {
    return static_cast<int>(std::count(deck.begin(), deck.end(), -1));
}

// The cards that differ: "+12 -40" style, for the reports.
std::string difference(const copies& have, const copies& want) {
    std::string s;
    for (int t = 0; t < card_count; ++t) {
        const int32_t d = have[t] - want[t];
        if (d != 0) {
            s += (s.empty() ? "" : " ") + std::string(d > 0 ? "+" : "") + std::to_string(d) + "×card " +
                 std::to_string(t);
        }
    }
    return s.empty() ? "none" : s;
}

std::string describe(const tchar& u) {
    return u.name + " card " + std::to_string(u.card_no) + " hp " + std::to_string(u.hp) + " mp " +
           std::to_string(u.mp) + " el " + std::to_string(u.element) + " bad " + std::to_string(u.bad_st) +
           " good " + std::to_string(u.good_st);
}

std::string record_line(const std::string& label, const tmy& my) {
    std::string s = label + ": deck";
    for (int32_t t : my.deck) {
        s += " " + std::to_string(t);
    }
    s += "; icons " + std::to_string(my.equipped_icon[0]) + " " + std::to_string(my.equipped_icon[1]);
    s += "; wins " + std::to_string(my.wins) + " losses " + std::to_string(my.losses) + " score " +
         std::to_string(my.score);
    return s;
}

bool started(const Tform2& f) {
    return f.st.turn_no >= 1 && f.st.duel_phase != phase_idle;
}

int32_t random_named_card(plan_rng& r, const tables& defs, int32_t below) {
    int32_t c = 0;
    do {
        c = r.below(below);
    } while (!named_card(defs, c));
    return c;
}

int32_t random_named_icon(plan_rng& r, const tables& defs) {
    int32_t i = 0;
    do {
        i = r.below(highest_enterable + 1);
    } while (!named_icon(defs, i));
    return i;
}

// What my.dat holds of a record, and intact.
bool same_record(const tmy& x, const tmy& y) {
    return x.deck == y.deck && x.owned_cards == y.owned_cards && x.owned_icons == y.owned_icons &&
           x.equipped_icon == y.equipped_icon && x.wins == y.wins && x.losses == y.losses &&
           x.score == y.score && x.duel_count == y.duel_count && x.last_result == y.last_result &&
           save_is_intact(x);
}

std::string_view without_padding(std::string_view t) {
    while (!t.empty() && t.back() == ' ') {
        t.remove_suffix(1);
    }
    return t;
}

}  // namespace

struct lockstep_duels::snapshot {
    tmy record;
    std::array<int32_t, 4> drawn{};  // the cards drawn into slots 1..3
    bool on_disk = false;            // the record was saved before the duel
};

lockstep_duels::lockstep_duels(lockstep_config config) : config_(std::move(config)) {
    a_.label = "A";
    b_.label = "B";
    // One pair of folders per driver, so that several can run at once in one process.
    static int drivers = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++drivers);
    for (side* s : {&a_, &b_}) {
        s->dir = config_.work_dir / ("lumare-sim-" + tag + "-" + s->label);
        std::filesystem::remove_all(s->dir);
        std::filesystem::create_directories(s->dir / "cg");
        std::filesystem::copy(config_.runtime_dir / "dat", s->dir / "dat",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(s->dir / "dat" / default_save_file, s->dir / "my.dat");
        open(*s);
    }
    for (int i = 1; i <= technique_count; ++i) {
        technique_lines_.push_back(std::string(ability_mark) + std::string(technique_buttons[i].caption));
    }
}

lockstep_duels::~lockstep_duels() {
    for (side* s : {&a_, &b_}) {
        s->prog.reset();
        std::error_code ignored;
        std::filesystem::remove_all(s->dir, ignored);
    }
}

void lockstep_duels::open(side& s) {
    s.prog.reset();
    s.host.record_sounds = false;
    s.host.program_closed = false;
    s.host.on_wait = [this, &s] { on_wait(s); };
    s.prog = std::make_unique<program>(s.host, s.dir, s.dir);
    s.seeded = false;
    s.host.duel = &s.prog->form2;
    s.prog->form1.seed_source = [] { return 1u; };  // every duel seeds again
    s.prog->start();
    if (!s.menu().tables_loaded) {
        throw std::runtime_error("program " + s.label + " could not load its data from " + s.dir.string() +
                                 (s.host.messages.empty() ? "" : ": " + s.host.messages.back()));
    }
    if (&s == &a_) {
        s.duel().stats = &stats.rule_events;
    }
}

void lockstep_duels::prepare(side& s, uint32_t seed, uint32_t salt) {
    plan_rng r(mix(seed, salt));
    const tables& defs = s.prog->data.defs;
    tmy& my = s.prog->data.save_data;

    // A collection: now and then ten kinds or more, so that some closes cost the penalty card.
    my.owned_cards.fill(0);
    const int kinds = r.below(14) + (r.below(3) == 0 ? 10 : 0);
    for (int i = 0; i < kinds; ++i) {
        my.owned_cards[static_cast<size_t>(random_named_card(r, defs, card_count - 1))] += 1 + r.below(3);
    }
    // A deck of ten named cards the number fields can take; now and then one that can only draw
    // three of a kind, for the fusions.
    const int deck_kind = r.below(16);
    for (int32_t& card : my.deck) {
        if (deck_kind == 0 && named_card(defs, 62)) {
            card = 62;
        } else if (deck_kind == 1 && named_card(defs, 52)) {
            card = 52;
        } else {
            card = random_named_card(r, defs, highest_enterable + 1);
        }
    }
    for (int32_t& icon : my.equipped_icon) {
        const int kind = r.below(8);
        if (kind == 0) {
            icon = -1;
        } else if (kind <= 4) {
            icon = lively_icons[static_cast<size_t>(r.below(static_cast<int32_t>(lively_icons.size())))];
        } else {
            icon = random_named_icon(r, defs);
        }
    }
    my.owned_icons.fill(0);
    for (int i = r.below(5); i > 0; --i) {
        my.owned_icons[static_cast<size_t>(random_named_icon(r, defs))] += 1 + r.below(2);
    }
    if (r.below(10) == 0) {
        my.owned_icons[static_cast<size_t>(random_named_icon(r, defs))] = icon_cap;  // a find that cannot add
    }
    my.wins = r.below(500);
    my.losses = r.below(25) == 0 ? 99 : r.below(500);  // now and then the hundredth loss is near
    my.score = r.below(4) == 0 ? 0 : r.below(50);
    my.duel_count = r.below(1000);
    my.last_result = r.below(2);
    my.checksum = compute_checksum(my);

    seed_generators(s, seed, salt);
    s.player.pass_percent = config_.pass_percent;
    s.host.messages.clear();
    s.host.confirms.clear();
    s.host.music.clear();
    s.waits = 0;
    s.close_at_wait = 0;
}

// The program's generator and the player's choices are seeded once per program, by the first duel
// it plays, and run on from duel to duel like the rest of the program; seeding an mt19937 for every
// duel would cost more than a tenth of the run.
void lockstep_duels::seed_generators(side& s, uint32_t seed, uint32_t salt) {
    if (!s.seeded) {
        s.prog->random.seed(mix(seed, salt + 1));
        s.player.choices.seed(mix(seed, salt + 2));
        s.seeded = true;
    }
}

// The record prepared for this duel goes to the disk, the program is replaced by a new start, and
// the new program must hold what it read back.
std::optional<std::string> lockstep_duels::start_afresh(side& s, uint32_t seed, uint32_t salt) {
    std::string ignored;
    if (auto error = save_player(s.prog->data, ignored)) {
        return s.label + ": the record could not be saved before a fresh start: " + *error;
    }
    const tmy held = s.prog->data.save_data;
    open(s);
    if (!same_record(s.prog->data.save_data, held)) {
        return s.label + ": the fresh start read another record than the one saved before it";
    }
    seed_generators(s, seed, salt);
    s.host.messages.clear();
    s.host.music.clear();
    ++stats.fresh_starts[&s == &a_ ? 0 : 1];
    return std::nullopt;
}

void lockstep_duels::on_wait(side& s) {
    ++s.waits;
    if (s.waits == s.close_at_wait) {
        close(s);
        return;
    }
    if (&s == &a_) {
        // Abilities announce themselves with "＞" and their name as a message of its own, like the
        // techniques; the archer's bonus with a line of its own.
        const std::string& text = s.duel().screen.moji_l.text;
        if (text.compare(0, ability_mark.size(), ability_mark) == 0 && text.find('\r') == std::string::npos) {
            const std::string_view line = without_padding(text);
            if (std::find(technique_lines_.begin(), technique_lines_.end(), line) == technique_lines_.end()) {
                ++stats.abilities[std::string(line.substr(ability_mark.size()))];
            }
        } else if (without_padding(text).ends_with(archer_line)) {
            ++stats.abilities[std::string(archer_line)];
        }
    }
    s.duel().click();
}

void lockstep_duels::close(side& s) {
    for (int k = 1; k <= 3; ++k) {
        s.cards_at_close[k] = s.duel().st.units[k].card_no;
    }
    s.duel().FormClose();
}

void lockstep_duels::say(const side& from, const std::string& text) {
    chat_.push_back(from.label + (&from == &a_ ? "→B " : "→A ") + text);
}

std::optional<std::string> lockstep_duels::mirrored() const {
    const duel_state& x = a_.prog->form2.st;
    const duel_state& y = b_.prog->form2.st;
    for (int k = 1; k <= 6; ++k) {
        const tchar& u = x.units[k];
        const tchar& v = y.units[mirror_slot(k)];
        if (!(u == v)) {
            return "A slot " + std::to_string(k) + " (" + describe(u) + ") vs B slot " +
                   std::to_string(mirror_slot(k)) + " (" + describe(v) + ")";
        }
    }
    if (x.turn_no != y.turn_no) {
        return "turn " + std::to_string(x.turn_no) + " vs " + std::to_string(y.turn_no);
    }
    if (x.bgm_no != y.bgm_no) {
        return "tune " + std::to_string(x.bgm_no) + " vs " + std::to_string(y.bgm_no);
    }
    // As equipped when the duel began: a loss breaks icons at the game set.
    const auto& ia = icons_a_;
    const auto& ib = icons_b_;
    if (x.enemy_icon1 != ib[0] || x.enemy_icon2 != ib[1] || y.enemy_icon1 != ia[0] ||
        y.enemy_icon2 != ia[1]) {
        return "icons: A holds B's as " + std::to_string(x.enemy_icon1) + " " +
               std::to_string(x.enemy_icon2) + ", B holds A's as " + std::to_string(y.enemy_icon1) + " " +
               std::to_string(y.enemy_icon2);
    }
    const int32_t pa = x.duel_phase;
    const int32_t pb = y.duel_phase;
    const bool turns = (pa == phase_pick_attacker && pb == phase_enemy_action) ||
                       (pa == phase_enemy_action && pb == phase_pick_attacker);
    if (!turns && !(pa == phase_set_id && pb == phase_set_id)) {
        return "phases " + std::to_string(pa) + " vs " + std::to_string(pb);
    }
    return std::nullopt;
}

// The record after a completed duel, against the record before it and the final field.
std::optional<std::string> lockstep_duels::settled(const side& s, const snapshot& before) const {
    const tmy& was = before.record;
    const tmy& now = s.prog->data.save_data;
    const duel_state& st = s.prog->form2.st;
    const bool own_wiped = side_wiped(st, 1);
    const bool enemy_wiped = side_wiped(st, 4);
    const bool drawn = own_wiped && enemy_wiped;
    const bool won = now.last_result == 1;
    const std::string who = s.label + ": ";

    // Counters.
    if (now.duel_count != was.duel_count + 1) {
        return who + "duel count " + std::to_string(was.duel_count) + " -> " + std::to_string(now.duel_count);
    }
    if (now.wins - was.wins + now.losses - was.losses != 1 || now.wins - was.wins != (won ? 1 : 0)) {
        return who + "wins " + std::to_string(was.wins) + " -> " + std::to_string(now.wins) + ", losses " +
               std::to_string(was.losses) + " -> " + std::to_string(now.losses) + " for a " +
               (won ? "win" : "loss");
    }
    const int32_t score = drawn ? floored_dec(was.score) + 1 : (won ? was.score + 1 : floored_dec(was.score));
    if (now.score != score) {
        return who + "score " + std::to_string(was.score) + " -> " + std::to_string(now.score) +
               ", expected " + std::to_string(score);
    }

    // The deck: the drawn cards come back as the fighters carry them at the end; the loser's first
    // one is the stake.
    copies deck_want{};
    add_deck(deck_want, was.deck);
    const bool lost_stake = own_wiped && !enemy_wiped;
    for (int k = 1; k <= 3; ++k) {
        add_card(deck_want, before.drawn[k], -1);
        if (!(lost_stake && k == 1)) {
            add_card(deck_want, st.units[k].card_no, 1);
        }
    }
    copies deck_have{};
    add_deck(deck_have, now.deck);
    if (deck_have != deck_want || holes(now.deck) != (lost_stake ? 1 : 0)) {
        return who + "deck differs by " + difference(deck_have, deck_want) + " with " +
               std::to_string(holes(now.deck)) + " empty slots";
    }

    // The collection: the taken card for a wipe-out win, the reward card for every completed duel,
    // and the "敗者" card set to 1 by the hundredth loss.
    copies owned_want{};
    for (int t = 0; t < card_count; ++t) {
        owned_want[t] = was.owned_cards[t];
    }
    if (enemy_wiped && !own_wiped) {
        add_card(owned_want, st.units[4].card_no, 1);
    }
    if (lost_stake && now.losses == 100) {
        owned_want[101] = 1;
    }
    int rewards = 0;
    for (int t = 0; t < card_count; ++t) {
        const int32_t d = now.owned_cards[t] - owned_want[t];
        if (d == 1) {
            ++rewards;
        } else if (d != 0) {
            rewards = -1;
            break;
        }
    }
    if (rewards != 1) {
        copies have{};
        for (int t = 0; t < card_count; ++t) {
            have[t] = now.owned_cards[t];
        }
        return who + "collection differs by " + difference(have, owned_want) + " beyond one reward card";
    }

    // Icons: a loss may break equipped ones; a win or a draw may find one.
    int found = 0;
    for (int i = 0; i < icon_count; ++i) {
        const int32_t d = now.owned_icons[i] - was.owned_icons[i];
        if (d < 0 || d > 1 || (d == 1 && lost_stake)) {
            return who + "owned icon " + std::to_string(i) + " " + std::to_string(was.owned_icons[i]) +
                   " -> " + std::to_string(now.owned_icons[i]);
        }
        found += d;
    }
    if (found > 1) {
        return who + std::to_string(found) + " icons found";
    }
    for (int i = 0; i < 2; ++i) {
        const int32_t e = now.equipped_icon[i];
        if (e != was.equipped_icon[i] && !(lost_stake && e == -1)) {
            return who + "equipped icon " + std::to_string(i + 1) + " " +
                   std::to_string(was.equipped_icon[i]) + " -> " + std::to_string(e);
        }
    }
    return std::nullopt;
}

// After the reward's OK the record on disk is the one in memory.
std::optional<std::string> lockstep_duels::saved_as_held(const side& s) const {
    tmy disk;
    try {
        text_reader in(s.prog->data.save_path());
        read_save(in, disk);
    } catch (const std::exception& e) {
        return s.label + ": my.dat unreadable: " + e.what();
    }
    if (!same_record(disk, s.prog->data.save_data)) {
        return s.label + ": my.dat differs from the record held after the duel";
    }
    return std::nullopt;
}

// The record on disk after a closed duel window: nothing may be lost but the penalty card or the
// stake that a loss already saved, nothing gained but the stake taken by a win and a reward card
// already shown.
std::optional<std::string> lockstep_duels::closed_cleanly(const side& s, const snapshot& before) const {
    const std::string who = s.label + " (closed): ";
    tmy disk;
    try {
        text_reader in(s.prog->data.save_path());
        read_save(in, disk);
    } catch (const std::exception& e) {
        return who + "my.dat unreadable: " + e.what();
    }
    if (!save_is_intact(disk)) {
        return who + "my.dat fails its checksum";
    }
    copies was{}, now{};
    add_deck(was, before.record.deck);
    add_deck(now, disk.deck);
    for (int t = 0; t < card_count; ++t) {
        was[t] += before.record.owned_cards[t];
        now[t] += disk.owned_cards[t];
    }
    const bool hundredth = disk.losses == 100 && before.record.losses == 99;
    // Closed while the reward card was shown: the reward is held, and a penalty saves it.
    const duel_screen& screen = s.prog->form2.screen;
    const bool rewarded = screen.end_box.visible && screen.end_b.visible;
    const int may_gain = 1 + (rewarded ? 1 : 0);
    auto fits = [&](const copies& want) {
        int64_t lost = 0, gained = 0;  // copies (the stake and the reward may be the same card)
        for (int t = 0; t < card_count; ++t) {
            const int32_t d = now[t] - want[t];
            lost += d < 0 ? -int64_t{d} : 0;
            gained += d > 0 ? d : 0;
        }
        return lost <= 1 && gained <= may_gain && holes(disk.deck) <= lost;
    };
    // Saved before the duel, or after it changed: then the drawn cards count as the fighters
    // carried them when the window closed (a zombie goes back as card 103); what the suspended
    // operations change after the close is never saved.
    copies changed = was;
    for (int k = 1; k <= 3; ++k) {
        add_card(changed, before.drawn[k], -1);
        add_card(changed, s.cards_at_close[k], 1);
    }
    // The hundredth loss sets the "敗者" card to one copy, if a save came after it.
    auto loser_card = [&](copies c) {
        c[101] += 1 - before.record.owned_cards[101];
        return c;
    };
    const bool fitting =
        fits(was) || fits(changed) || (hundredth && (fits(loser_card(was)) || fits(loser_card(changed))));
    if (!fitting) {
        return who + "cards on disk differ by " + difference(now, was) + " with " +
               std::to_string(holes(disk.deck)) + " empty deck slots";
    }
    return std::nullopt;
}

// What one duel carries from step to step: the plan drawn from its seed, the records both players
// began with and, at the game set, how the duel was decided.
struct lockstep_duels::duel_run {
    uint32_t seed = 0;
    bool closing = false;
    bool with_prefix = false;
    bool saving = false;
    snapshot before_a, before_b;
    int32_t final_turn = 0;
    bool judged = false;
    bool drawn = false;
    bool over = false;  // ended by a closed duel window, both players gone back to the menu
};

lockstep_duels::snapshot& lockstep_duels::before(duel_run& run, const side& s) const {
    return &s == &a_ ? run.before_a : run.before_b;
}

lockstep_duels::side& lockstep_duels::other(const side& s) {
    return &s == &a_ ? b_ : a_;
}

bool lockstep_duels::any_closed() {
    return a_.duel().closed || b_.duel().closed;
}

std::optional<lockstep_failure> lockstep_duels::failure(const duel_run& run, std::string what) const {
    lockstep_failure f;
    f.seed = run.seed;
    f.battle_phase = phase_count_;
    f.what = std::move(what);
    f.chat = chat_;
    f.setup = {record_line("A", run.before_a.record), record_line("B", run.before_b.record)};
    return std::optional<lockstep_failure>(std::move(f));
}

lockstep_duels::duel_run lockstep_duels::plan_duel(uint32_t seed) {
    duel_run run;
    run.seed = seed;
    phase_count_ = 0;
    chat_.clear();
    prepare(a_, seed, 10);
    prepare(b_, seed, 20);
    plan_rng plan(mix(seed, 30));
    run.closing = plan.below(100) < config_.close_percent;
    if (run.closing) {
        side& closer = plan.below(2) == 0 ? a_ : b_;
        closer.close_at_wait = 1 + plan.below(latest_close_wait);
    }
    run.with_prefix = plan.below(2) == 0;
    run.saving = run.closing || plan.below(100) < config_.save_percent;
    a_.host.keep = run.saving;
    b_.host.keep = run.saving;
    return run;
}

std::optional<lockstep_failure> lockstep_duels::maybe_start_afresh(duel_run& run) {
    // A stream of its own, so that the plan above stays what it was for every seed.
    plan_rng fresh(mix(run.seed, 40));
    if (fresh.below(100) < config_.fresh_percent) {
        const bool a_starts = fresh.below(2) == 0;
        if (auto why = start_afresh(a_starts ? a_ : b_, run.seed, a_starts ? 10 : 20)) {
            run.before_a.record = a_.prog->data.save_data;
            run.before_b.record = b_.prog->data.save_data;
            return failure(run, *why);
        }
    }
    return std::nullopt;
}

void lockstep_duels::take_records(duel_run& run) {
    for (side* s : {&a_, &b_}) {
        snapshot& b = before(run, *s);
        b.record = s->prog->data.save_data;
        (s == &a_ ? icons_a_ : icons_b_) = b.record.equipped_icon;
        if (run.closing) {
            // A close is judged by what reaches the disk, so the record starts there.
            std::string ignored;
            b.on_disk = !save_player(s->prog->data, ignored).has_value();
        }
    }
}

// Both players leave: the one whose window closed, then the other.
std::optional<lockstep_failure> lockstep_duels::finish_closed(duel_run& run) {
    run.over = true;
    for (side* s : {&a_, &b_}) {
        if (!s->duel().closed) {
            close(*s);
        }
    }
    for (side* s : {&a_, &b_}) {
        if (!before(run, *s).on_disk) {
            return failure(run, s->label + ": the record could not be saved before the duel");
        }
        if (auto why = closed_cleanly(*s, before(run, *s))) {
            return failure(run, *why);
        }
        stats.penalties += std::count(s->host.messages.begin(), s->host.messages.end(), penalty_message);
    }
    ++stats.closed;
    ++stats.duels;
    open(a_);
    open(b_);
    return std::nullopt;
}

// The menu: A proposes, B accepts, both press Start.
std::optional<lockstep_failure> lockstep_duels::start_from_menu(duel_run& run) {
    a_.menu().Button1Click();
    b_.menu().Button2Click();
    for (side* s : {&a_, &b_}) {
        if (!s->host.messages.empty()) {
            return failure(run, s->label + "'s menu refused the duel: " + s->host.messages.back());
        }
    }
    for (side* s : {&a_, &b_}) {
        s->menu().Button4Click();
        snapshot& b = before(run, *s);
        for (int k = 1; k <= 3; ++k) {
            b.drawn[k] = s->duel().st.units[k].card_no;
        }
    }
    if (any_closed()) {
        return finish_closed(run);
    }
    return std::nullopt;
}

// Warrior numbers, each typed from the other's screen.
std::optional<lockstep_failure> lockstep_duels::exchange_warrior_numbers(duel_run& run) {
    for (side* s : {&a_, &b_}) {
        side& o = other(*s);
        const std::string& shown = o.duel().screen.num_l2.text;
        say(o, shown);
        const auto numbers = duel_pair::read_warrior_number(shown);
        if (!numbers) {
            return failure(run, o.label + " shows no warrior number: \"" + shown + "\"");
        }
        for (int i = 1; i <= 5; ++i) {
            duel_pair::type_number(s->duel(), i, (*numbers)[i - 1]);
        }
        s->duel().Button1Click();
        if (any_closed()) {
            return finish_closed(run);
        }
    }
    return std::nullopt;
}

// Verification IDs, each typed from the other's screen; then the duel has started on both sides.
std::optional<lockstep_failure> lockstep_duels::exchange_verification_ids(duel_run& run) {
    for (side* s : {&a_, &b_}) {
        side& o = other(*s);
        const std::string shown = o.duel().screen.kensyou_l.text;
        say(o, shown);
        const std::string entry = typed_id(shown, verification_prefix, run.with_prefix);
        s->duel().screen.kensyou_l2.text = entry;
        s->duel().input_bClick();
        if (any_closed()) {
            return finish_closed(run);
        }
        if (!started(s->duel())) {
            return failure(run, s->label + " refused the verification ID \"" + entry + "\"");
        }
    }
    for (int first : {1, 4}) {
        const std::string& lead = a_.duel().st.units[first].name;
        stats.fusions += lead == "ゴッド" || lead == "ハデス";
    }
    if (on_check) {
        on_check(0);
    }
    if (auto why = mirrored()) {
        return failure(run, "after the duel start: " + *why);
    }
    return std::nullopt;
}

// Battle phases: the acting side chooses and shows its BATTLE NUMBER, both resolve it.
std::optional<lockstep_failure> lockstep_duels::fight_battle_phases(duel_run& run) {
    while (a_.duel().st.duel_phase != phase_set_id) {
        if (auto f = play_battle_phase(run); f || run.over) {
            return f;
        }
    }
    return std::nullopt;
}

std::optional<lockstep_failure> lockstep_duels::play_battle_phase(duel_run& run) {
    side& actor = a_.duel().st.duel_phase == phase_pick_attacker ? a_ : b_;
    side& receiver = other(actor);
    const std::string shown = actor.player.play_turn(actor.duel());
    if (any_closed()) {
        return finish_closed(run);
    }
    const battle_number_read bn = parse_battle_number_text(shown);
    if (!bn.ok()) {
        return failure(run, actor.label + " shows no BATTLE NUMBER: \"" + shown + "\" (" +
                                std::string(refusal_text(bn.refusal)) + ")");
    }
    const std::string digits(bn.digits);
    say(actor, shown);
    const int32_t code = technique_code(actor.duel().st.waza_no, actor.duel().st.waza_sub);
    actor.duel().ba_bClick();
    if (any_closed()) {
        return finish_closed(run);
    }
    const int32_t turn = receiver.duel().st.turn_no;
    receiver.duel().screen.battle_num_l.text = digits;
    receiver.duel().ba_bClick();
    if (any_closed()) {
        return finish_closed(run);
    }
    if (receiver.duel().st.duel_phase == phase_enemy_action && receiver.duel().st.turn_no == turn) {
        return failure(run, receiver.label + " refused the BATTLE NUMBER \"" + digits + "\"");
    }
    ++phase_count_;
    ++stats.battle_phases;
    if (code >= 0 && code < static_cast<int32_t>(stats.techniques.size())) {
        ++stats.techniques[static_cast<size_t>(code)];
    }
    if (on_check) {
        on_check(phase_count_);
    }
    if (auto why = mirrored()) {
        return failure(run, *why);
    }
    if (phase_count_ > most_battle_phases) {
        return failure(run, "the duel goes on after " + std::to_string(phase_count_) + " battle phases");
    }
    return std::nullopt;
}

// The game set: set IDs both ways.
std::optional<lockstep_failure> lockstep_duels::exchange_set_ids(duel_run& run) {
    run.final_turn = a_.duel().st.turn_no;
    run.judged = run.final_turn >= 9;
    run.drawn = side_wiped(a_.duel().st, 1) && side_wiped(a_.duel().st, 4);
    phase_count_ = -1;
    for (side* s : {&a_, &b_}) {
        side& o = other(*s);
        const std::string shown = o.duel().screen.kensyou_l.text;
        say(o, shown);
        const std::string entry = typed_id(shown, set_id_prefix, run.with_prefix);
        s->duel().screen.kensyou_l2.text = entry;
        s->duel().input_bClick();
        if (any_closed()) {
            return finish_closed(run);
        }
        if (s->duel().st.duel_phase != phase_idle || !s->duel().screen.end_box.visible) {
            return failure(run, s->label + " refused the set ID \"" + entry + "\" (expects " +
                                    std::to_string(s->duel().st.aite_id) + ")");
        }
    }
    return std::nullopt;
}

// Each confirms the reward card and goes back to the menu with the records settled.
std::optional<lockstep_failure> lockstep_duels::confirm_rewards(duel_run& run) {
    const tmy& ra = a_.prog->data.save_data;
    const tmy& rb = b_.prog->data.save_data;
    if (ra.last_result + rb.last_result != 1) {
        return failure(
            run, std::string("both programs count the duel as ") + (ra.last_result == 1 ? "won" : "lost"));
    }
    for (side* s : {&a_, &b_}) {
        s->duel().end_bClick();
        if (!s->menu().screen.window.visible) {
            return failure(run, s->label + " did not return to the menu");
        }
        if (s->host.messages.empty() || s->host.messages.back() != farewell_message) {
            return failure(
                run, s->label + ": " + (s->host.messages.empty() ? "no message" : s->host.messages.back()));
        }
    }
    for (side* s : {&a_, &b_}) {
        if (auto why = settled(*s, before(run, *s))) {
            return failure(run, *why);
        }
        if (run.saving) {
            if (auto why = saved_as_held(*s)) {
                return failure(run, *why);
            }
        }
    }
    return std::nullopt;
}

void lockstep_duels::count_result(const duel_run& run) {
    const tmy& ra = a_.prog->data.save_data;
    const tmy& rb = b_.prog->data.save_data;
    ++stats.duels;
    ++stats.final_turn[static_cast<size_t>(std::clamp(run.final_turn, 0, 9))];
    (ra.last_result == 1 ? stats.a_wins : stats.b_wins) += 1;
    if (run.drawn) {
        ++stats.draws;
    } else if (run.judged) {
        ++stats.judgements;
    } else {
        ++stats.wipe_outs;
    }
    for (const tmy* r : {&ra, &rb}) {
        stats.hundredth_losses += r->losses == 100 && r->owned_cards[101] >= 1 &&
                                  (r == &ra ? run.before_a : run.before_b).record.losses == 99;
    }
}

std::optional<lockstep_failure> lockstep_duels::play(uint32_t seed) {
    duel_run run = plan_duel(seed);
    if (auto f = maybe_start_afresh(run)) {
        return f;
    }
    take_records(run);
    // Each step ends the duel early on a failed check or a closed duel window.
    if (auto f = start_from_menu(run); f || run.over) {
        return f;
    }
    if (auto f = exchange_warrior_numbers(run); f || run.over) {
        return f;
    }
    if (auto f = exchange_verification_ids(run); f || run.over) {
        return f;
    }
    if (auto f = fight_battle_phases(run); f || run.over) {
        return f;
    }
    if (auto f = exchange_set_ids(run); f || run.over) {
        return f;
    }
    if (auto f = confirm_rewards(run)) {
        return f;
    }
    count_result(run);
    return std::nullopt;
}

}  // namespace lumare
