#include "sim/lockstep.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "duel/ids.h"
#include "rules/battle.h"
#include "rules/flow.h"
#include "text/catalogue.h"

namespace lumare {
namespace {

constexpr int most_battle_phases = 8;  // four turns a side, then the judgement
constexpr int latest_close_wait = 70;  // a duel has about this many waits on each side

// Icons that act at the duel start or in battle; equipped more often than the rest so that their
// rules come up in most runs.
constexpr std::array<int32_t, 26> lively_icons = {4,  5,  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                                  30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};

constexpr std::string_view ability_mark = "＞";
constexpr std::string_view reward_verb = "】を手に入れた！！";  // the end screen shows a reward card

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

template <size_t n>
int32_t random_named(plan_rng& r, const std::array<bool, n>& named, int32_t below) {
    int32_t c = 0;
    do {
        c = r.below(below);
    } while (!named[static_cast<size_t>(c)]);
    return c;
}

pair_config pair_for(const lockstep_config& config) {
    pair_config c;
    c.runtime_dir = config.runtime_dir;
    c.work_dir = config.work_dir;
    return c;
}

}  // namespace

lockstep_duels::lockstep_duels(lockstep_config config)
    : config_(std::move(config)), pair_(pair_for(config_)), a_(pair_.a), b_(pair_.b) {
    pair_.on_say = [this](const side& from, const std::string& text) { say(from, text); };
    for (side* s : {&a_, &b_}) {
        open(*s);
        const tables& defs = *s->prog->data.defs;
        named_numbers& named = named_[s == &a_ ? 0 : 1];
        for (int32_t t = 0; t < card_count; ++t) {
            named.cards[static_cast<size_t>(t)] = named_card(defs, t);
        }
        for (int32_t i = 0; i < icon_count; ++i) {
            named.icons[static_cast<size_t>(i)] = named_icon(defs, i);
        }
    }
}

lockstep_duels::~lockstep_duels() = default;

void lockstep_duels::open(side& s) {
    // Thousands of duels read only the message boxes: a dialog or a sound kept would be a string
    // made and dropped each time.
    s.host.record_sounds = false;
    s.host.record_dialogs = false;
    s.seed = 1;  // every duel seeds again
    s.open();
    ++stats.table_reads;
    if (auto why = tables_.check(s.prog->data.defs, s.dir / "dat")) {
        if (stats.tables_short++ == 0) {
            stats.first_tables_short = s.label + ": " + *why;
        }
    }
    seeded_[&s == &a_ ? 0 : 1] = false;
    if (&s == &a_) {
        s.duel().rules.stats = &stats.rule_events;
    }
    s.duel().presenter.shows = config_.shows_duels;
}

void lockstep_duels::prepare(side& s, uint32_t seed, uint32_t salt) {
    plan_rng r(mix(seed, salt));
    const named_numbers& named = named_[&s == &a_ ? 0 : 1];
    auto random_named_icon = [&] { return random_named(r, named.icons, highest_enterable + 1); };
    tmy& my = s.prog->data.save_data;

    // A collection: now and then ten kinds or more, so that some closes cost the penalty card.
    my.owned_cards.fill(0);
    // Each draw in a statement of its own: the order of a sum's operands is the compiler's. The
    // copies are drawn before their card, as the runs have always been dealt.
    const int few = r.below(14);
    const int kinds = few + (r.below(3) == 0 ? 10 : 0);
    for (int i = 0; i < kinds; ++i) {
        const int copies = 1 + r.below(3);
        my.owned_cards[static_cast<size_t>(random_named(r, named.cards, card_count - 1))] += copies;
    }
    // A deck of ten named cards the number fields can take; now and then one that can only draw
    // three of a kind, for the fusions.
    const int deck_kind = r.below(16);
    if (deck_kind == 0 && named.cards[62]) {
        my.deck.fill(62);
    } else if (deck_kind == 1 && named.cards[52]) {
        my.deck.fill(52);
    } else {
        for (int32_t& card : my.deck) {
            card = random_named(r, named.cards, highest_enterable + 1);
        }
    }
    for (int32_t& icon : my.equipped_icon) {
        const int kind = r.below(8);
        if (kind == 0) {
            icon = -1;
        } else if (kind <= 4) {
            icon = lively_icons[static_cast<size_t>(r.below(static_cast<int32_t>(lively_icons.size())))];
        } else {
            icon = random_named_icon();
        }
    }
    my.owned_icons.fill(0);
    for (int i = r.below(5); i > 0; --i) {
        const int copies = 1 + r.below(2);
        my.owned_icons[static_cast<size_t>(random_named_icon())] += copies;
    }
    if (r.below(10) == 0) {
        my.owned_icons[static_cast<size_t>(random_named_icon())] = icon_cap;  // a find that cannot add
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
    s.host.music.clear();
    s.plan_close(0);
}

// The program's generator and the player's choices are seeded once per program, by the first duel
// it plays, and run on from duel to duel like the rest of the program; seeding an mt19937 for every
// duel would cost more than a tenth of the run.
void lockstep_duels::seed_generators(side& s, uint32_t seed, uint32_t salt) {
    if (!seeded_[&s == &a_ ? 0 : 1]) {
        s.prog->random.seed(mix(seed, salt + 1));
        s.player.choices.seed(mix(seed, salt + 2));
        seeded_[&s == &a_ ? 0 : 1] = true;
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

// The abilities program A's rules counted, under their names as the player reads them: the
// announcement without its "＞", the archer's bonus line as it stands.
void lockstep_duels::fold_abilities() {
    std::array<int64_t, msg_count>& counted = stats.rule_events.abilities;
    for (std::size_t i = 0; i < counted.size(); ++i) {
        if (counted[i] == 0) {
            continue;
        }
        std::string_view name = message_pattern(static_cast<msg>(i));
        if (name.starts_with(ability_mark)) {
            name.remove_prefix(ability_mark.size());
        }
        stats.abilities[std::string(name)] += std::exchange(counted[i], 0);
    }
}

// The reward card as the player sees it: its number stands in for its picture.
void lockstep_duels::count_reward(const side& s) {
    const duel_screen& screen = s.duel().screen;
    const std::string& number = screen.end_cg.picture.stand_in;
    if (!s.closed_with_reward() || screen.end_l2.text.find(reward_verb) == std::string::npos) {
        return;
    }
    int32_t t = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), t);
    if (error != std::errc{} || end != number.data() + number.size()) {
        return;
    }
    stats.reward_takes.drawn(tables_.reward_candidates(*s.prog->data.defs, t), t);
}

void lockstep_duels::say(const side& from, const std::string& text) {
    chat_log_ += from.label;
    chat_log_ += &from == &a_ ? "→B " : "→A ";
    chat_log_ += text;
    chat_ends_.push_back(chat_log_.size());
}

std::vector<std::string> lockstep_duels::chat() const {
    std::vector<std::string> lines;
    lines.reserve(chat_ends_.size());
    size_t begin = 0;
    for (size_t end : chat_ends_) {
        lines.push_back(chat_log_.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

// What one duel carries from step to step: the plan drawn from its seed and, at the game set, how
// the duel was decided. The records both players began with are their sides' `before`.
struct lockstep_duels::duel_run {
    uint32_t seed = 0;
    bool closing = false;
    bool with_prefix = false;
    bool saving = false;
    int32_t final_turn = 0;
    bool judged = false;
    bool drawn = false;
    bool over = false;  // ended by a closed duel window, both players gone back to the menu
};

std::optional<lockstep_failure> lockstep_duels::failure(const duel_run& run, std::string what) const {
    lockstep_failure f;
    f.seed = run.seed;
    f.battle_phase = phase_count_;
    f.what = std::move(what);
    f.chat = chat();
    f.setup = {record_line("A", a_.before.record), record_line("B", b_.before.record)};
    return std::optional<lockstep_failure>(std::move(f));
}

lockstep_duels::duel_run lockstep_duels::plan_duel(uint32_t seed) {
    duel_run run;
    run.seed = seed;
    phase_count_ = 0;
    chat_log_.clear();
    chat_ends_.clear();
    prepare(a_, seed, 10);
    prepare(b_, seed, 20);
    plan_rng plan(mix(seed, 30));
    run.closing = plan.below(100) < config_.close_percent;
    if (run.closing) {
        side& closer = plan.below(2) == 0 ? a_ : b_;
        closer.plan_close(1 + plan.below(latest_close_wait));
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
            a_.before.record = a_.prog->data.save_data;
            b_.before.record = b_.prog->data.save_data;
            return failure(run, *why);
        }
    }
    return std::nullopt;
}

// Both players leave: the one whose window closed, then the other.
std::optional<lockstep_failure> lockstep_duels::finish_closed(duel_run& run) {
    run.over = true;
    for (side* s : {&a_, &b_}) {
        if (!s->duel().closed) {
            s->close();
        }
    }
    for (side* s : {&a_, &b_}) {
        if (auto why = duel_pair::closed_cleanly(*s)) {
            return failure(run, *why);
        }
        stats.penalties += std::count(s->host.messages.begin(), s->host.messages.end(), penalty_message);
        if (s->penalty_card >= 0) {
            stats.penalty_takes.drawn(penalty_candidates(s->owned_at_close), s->penalty_card);
        }
    }
    ++stats.closed;
    ++stats.duels;
    open(a_);
    open(b_);
    return std::nullopt;
}

// The menu: A proposes, B accepts, both press Start.
std::optional<lockstep_failure> lockstep_duels::start_from_menu(duel_run& run) {
    if (auto why = pair_.invite_and_start()) {
        return failure(run, *why);
    }
    if (pair_.any_closed()) {
        return finish_closed(run);
    }
    return std::nullopt;
}

// Warrior numbers, each typed from the other's screen.
std::optional<lockstep_failure> lockstep_duels::exchange_warrior_numbers(duel_run& run) {
    for (side* s : {&a_, &b_}) {
        if (auto why = pair_.enter_warrior_number(*s)) {
            return failure(run, *why);
        }
        if (pair_.any_closed()) {
            return finish_closed(run);
        }
    }
    return std::nullopt;
}

// Verification IDs, each typed from the other's screen; then the duel has started on both sides.
std::optional<lockstep_failure> lockstep_duels::exchange_verification_ids(duel_run& run) {
    for (side* s : {&a_, &b_}) {
        const std::string entry = pair_.enter_id(*s, verification_prefix, run.with_prefix);
        if (pair_.any_closed()) {
            return finish_closed(run);
        }
        if (!s->started()) {
            return failure(run, s->label + " refused the verification ID \"" + entry + "\"");
        }
    }
    for (int first : {1, 4}) {
        stats.fusions += a_.duel().st.units[first].fused;
    }
    if (on_check) {
        on_check(0);
    }
    if (auto why = pair_.mirror_difference()) {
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
    // The actor's screen shows it until its BATTLE PHASE is pressed, which resolve_action does only
    // after it has read it.
    const std::string& shown = duel_pair::choose_action(actor, actor.player);
    if (pair_.any_closed()) {
        return finish_closed(run);
    }
    const int32_t code = number_of(technique_code(actor.duel().st.waza_no, actor.duel().st.waza_sub));
    const std::optional<std::string> refused = pair_.resolve_action(actor, shown);
    if (pair_.any_closed()) {
        return finish_closed(run);
    }
    if (refused) {
        return failure(run, *refused);
    }
    ++phase_count_;
    ++stats.battle_phases;
    if (code >= 0 && code < static_cast<int32_t>(stats.techniques.size())) {
        ++stats.techniques[static_cast<size_t>(code)];
    }
    if (on_check) {
        on_check(phase_count_);
    }
    if (auto why = pair_.mirror_difference()) {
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
    run.drawn = side_wiped(a_.duel().st, own_first_slot) && side_wiped(a_.duel().st, enemy_first_slot);
    phase_count_ = -1;
    for (side* s : {&a_, &b_}) {
        const std::string entry = pair_.enter_id(*s, set_id_prefix, run.with_prefix);
        if (pair_.any_closed()) {
            return finish_closed(run);
        }
        if (!duel_pair::set_id_taken(*s)) {
            return failure(run, s->label + " refused the set ID \"" + entry + "\" (expects " +
                                    std::to_string(s->duel().st.aite_id) + ")");
        }
    }
    return std::nullopt;
}

// Each confirms the reward card and goes back to the menu with the records settled.
std::optional<lockstep_failure> lockstep_duels::confirm_rewards(duel_run& run) {
    if (auto why = pair_.opposite_outcomes()) {
        return failure(run, *why);
    }
    for (side* s : {&a_, &b_}) {
        count_reward(*s);
        // The loser is offered to fill the deck's hole on the deck screen; these duels decline, since
        // the next duel deals its decks afresh (the pair tests take the offer). They plan no other
        // answer, and the answers' room stays from duel to duel.
        s->host.confirm_answers.assign(1, false);
        auto why = duel_pair::confirm_reward(*s);
        s->host.confirm_answers.clear();
        if (why) {
            return failure(run, *why);
        }
    }
    for (side* s : {&a_, &b_}) {
        if (auto why = duel_pair::settled(*s, run.saving)) {
            return failure(run, *why);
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
        stats.hundredth_losses +=
            r->losses == 100 && r->owned_cards[101] >= 1 && (r == &ra ? a_ : b_).before.record.losses == 99;
    }
}

std::optional<lockstep_failure> lockstep_duels::play_steps(uint32_t seed) {
    duel_run run = plan_duel(seed);
    if (auto f = maybe_start_afresh(run)) {
        return f;
    }
    pair_.take_records(run.closing);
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

std::optional<lockstep_failure> lockstep_duels::play(uint32_t seed) {
    auto failure = play_steps(seed);
    fold_abilities();
    return failure;
}

namespace {

// A tally's line: what was drawn, what was judged, and any card due often enough and never taken.
run_finding reach(std::string_view what, std::string_view verb, const take_tally& tally, const tables& defs) {
    run_finding f;
    f.line = std::string(what) + ": " + std::to_string(tally.draws()) + " drawn, " +
             std::to_string(tally.judged()) + " cards due " +
             std::to_string(static_cast<int>(take_tally::judged_after)) + " times or more";
    const std::vector<int32_t> missed = tally.never_taken();
    if (missed.empty() && tally.strays() == 0) {
        f.line += ", each " + std::string(verb);
        return f;
    }
    f.holds = false;
    if (!missed.empty()) {
        f.line += "; never " + std::string(verb) + ":";
        for (int32_t c : missed) {
            f.line += " " + std::to_string(c) + " " + card_at(defs.card_table, c).name;
        }
    }
    if (tally.strays() > 0) {
        f.line += "; " + std::to_string(tally.strays()) + " cards it may not take";
    }
    return f;
}

}  // namespace

std::vector<run_finding> run_findings(const lockstep_stats& s, const tables& defs) {
    std::vector<run_finding> found;
    found.push_back(reach("penalty cards", "taken", s.penalty_takes, defs));
    found.push_back(reach("reward cards", "given", s.reward_takes, defs));
    run_finding t;
    t.line = "tables: " + std::to_string(s.table_reads) + " program starts";
    if (s.tables_short == 0) {
        t.line += ", each holding card.dat, icon.dat and name.dat whole";
    } else {
        t.holds = false;
        t.line += ", " + std::to_string(s.tables_short) + " not holding their files whole, first " +
                  s.first_tables_short;
    }
    found.push_back(std::move(t));
    return found;
}

}  // namespace lumare
