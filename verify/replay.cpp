#include "verify/replay.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "duel/ids.h"
#include "menu/program.h"
#include "rules/battle.h"
#include "rules/choices.h"
#include "rules/flow.h"
#include "sim/pair.h"
#include "sim/pair_checks.h"
#include "verify/watch.h"

namespace lumare {
namespace {

constexpr int proposer = 0;
constexpr int accepter = 1;
constexpr int highest_card = 254;
constexpr int highest_icon = icon_count - 1;

const char* role_name(int role) {
    return role == proposer ? "proposer" : "accepter";
}

std::string line_ref(int line) {
    return "line " + std::to_string(line);
}

// Who is who and with which warrior number; found once from the log, shared by every replay.
struct duel_plan {
    std::array<std::array<int32_t, 5>, 2> number{};
    std::array<int, 2> number_line{};
    std::map<std::string, int> role_of_speaker;
    // The duel's texts that count, in log order: its two players', and those of lines that name
    // nobody. A bystander's are left out.
    std::vector<const log_token*> tokens;
};

// How much of each kind a report lists; what is beyond is counted. A log of a million repeated
// texts gives a report of the same size as one with a hundred.
constexpr size_t listed_at_most = 100;

template <typename T>
void add_bounded(duel_report& r, std::vector<T>& list, T item) {
    if (list.size() < listed_at_most) {
        list.push_back(std::move(item));
    } else {
        ++r.left_off;
    }
}

void add_note(duel_report& r, std::string note) {
    add_bounded(r, r.notes, std::move(note));
}

// One program of the replay: a headless host that keeps its records in memory, and the program on
// the shipped tables and the check's home.
struct replay_side {
    pair_host host;
    std::unique_ptr<program> prog;

    Tform2& f() { return prog->form2; }
    duel_state& st() { return prog->form2.st; }

    // The program on `platform` (this side's host when null), started as every program of a
    // replay starts: on the shipped tables and `home`, with the side's own fixed seed.
    void start(int role, const verify_options& options, const std::filesystem::path& home,
               watch_host* platform = nullptr) {
        host.record_sounds = false;
        host.keep = false;
        prog = std::make_unique<program>(platform != nullptr ? static_cast<lumare::host&>(*platform) : host,
                                         options.runtime_dir, home);
        if (platform != nullptr) {
            platform->duel = &prog->form2;
        } else {
            host.duel = &prog->form2;
        }
        const uint32_t seed = 20240501u + static_cast<uint32_t>(role);
        prog->form1.seed_source = [seed] { return seed; };
        prog->start();
        // Only a watched side's screen is looked at; the others play no events.
        prog->form2.presenter.shows = platform != nullptr;
    }
};

// --- putting a program back --------------------------------------------------------------------
// A replay changes few of the thousand texts of a program's screens. Putting back only what differs
// keeps the storage and spares copying the rest.

void put_back(std::string& to, const std::string& from) {
    if (to.size() != from.size() || std::char_traits<char>::compare(to.data(), from.data(), to.size()) != 0) {
        to = from;
    }
}

void put_back(std::filesystem::path& to, const std::filesystem::path& from) {
    if (to.native() != from.native()) {
        to = from;
    }
}

void put_back(picture_file& to, const picture_file& from) {
    put_back(to.path, from.path);
    put_back(to.stand_in, from.stand_in);
}

void put_back(control& to, const control& from) {
    // Every field by its place: a field added to control makes these bindings fail to compile until
    // it is put back here too.
    auto& [kind, visible, text, read_only, picture, geometry, color, ink, font_size, font_pixels, upright,
           wraps, ends_wait, click_through, takes_focus, accessible_name, value, minimum, maximum] = to;
    const auto& [kind0, visible0, text0, read_only0, picture0, geometry0, color0, ink0, font_size0,
                 font_pixels0, upright0, wraps0, ends_wait0, click_through0, takes_focus0, accessible_name0,
                 value0, minimum0, maximum0] = from;
    kind = kind0;
    visible = visible0;
    put_back(text, text0);
    read_only = read_only0;
    put_back(picture, picture0);
    geometry = geometry0;
    color = color0;
    ink = ink0;
    font_size = font_size0;
    font_pixels = font_pixels0;
    upright = upright0;
    wraps = wraps0;
    ends_wait = ends_wait0;
    click_through = click_through0;
    takes_focus = takes_focus0;
    put_back(accessible_name, accessible_name0);
    value = value0;
    minimum = minimum0;
    maximum = maximum0;
}

void put_back(game_data& to, const game_data& from) {
    // Every field by its place, as for control.
    auto& [data_dir, home_dir, defs, save_data, unreadable_save, damaged_save, unsaved_result, backup_notice,
           backup_told, written_save, written_save_file, cg_folder_of, cg_folder_text, home_paths_of,
           save_path_text, record_path_text] = to;
    const auto& [data_dir0, home_dir0, defs0, save_data0, unreadable_save0, damaged_save0, unsaved_result0,
                 backup_notice0, backup_told0, written_save0, written_save_file0, cg_folder_of0,
                 cg_folder_text0, home_paths_of0, save_path_text0, record_path_text0] = from;
    put_back(data_dir, data_dir0);
    put_back(home_dir, home_dir0);
    if (!defs.same_rows_as(defs0) || !defs.shared()) {
        defs = defs0;
    }
    save_data = save_data0;
    unreadable_save = unreadable_save0;
    damaged_save = damaged_save0;
    unsaved_result = unsaved_result0;
    backup_notice = backup_notice0;
    put_back(backup_told, backup_told0);
    put_back(written_save, written_save0);
    put_back(written_save_file, written_save_file0);
    put_back(cg_folder_of, cg_folder_of0);
    put_back(cg_folder_text, cg_folder_text0);
    put_back(home_paths_of, home_paths_of0);
    put_back(save_path_text, save_path_text0);
    put_back(record_path_text, record_path_text0);
}

// Whether the byte ranges (offset, size) of the members named make up the whole of an object of
// `size` bytes aligned to `align`: one after the other without a gap, and nothing after the last
// but the padding to the object's alignment.
bool whole_object(std::vector<std::pair<size_t, size_t>> ranges, size_t size, size_t align) {
    std::sort(ranges.begin(), ranges.end());
    size_t end = 0;
    for (const auto& [offset, bytes] : ranges) {
        if (offset != end) {
            return false;
        }
        end = offset + bytes;
    }
    return (end + align - 1) / align * align == size;
}

// A screen put back control by control: every control its walk (for_each_control) visits, and the
// members the walk leaves out, named with `others`. Should the two not make up the whole screen (a
// member added that neither covers), the whole screen is copied instead.
template <typename screen>
class screen_put_back {
  public:
    // `others(visit)` calls visit(member) for every member of a screen that the walk leaves out.
    template <typename members>
    screen_put_back(screen& live, screen& kept, members others) {
        std::vector<std::pair<size_t, size_t>> ranges;
        const auto* base = reinterpret_cast<const char*>(&kept);
        auto at = [&](const auto& member) {
            ranges.emplace_back(static_cast<size_t>(reinterpret_cast<const char*>(&member) - base),
                                sizeof(member));
        };
        kept.for_each_control([&](std::string_view, std::string_view, control& c) {
            kept_.push_back(&c);
            at(c);
        });
        live.for_each_control([&](std::string_view, std::string_view, control& c) { live_.push_back(&c); });
        others(at);
        whole_ =
            kept_.size() != live_.size() || !whole_object(std::move(ranges), sizeof(screen), alignof(screen));
    }

    // The walk's controls; the caller puts back the others.
    void put_back_walked(screen& live, const screen& kept) const {
        if (whole_) {
            live = kept;
            return;
        }
        for (size_t i = 0; i < live_.size(); ++i) {
            put_back(*live_[i], *kept_[i]);
        }
    }
    bool whole() const { return whole_; }

  private:
    std::vector<control*> live_;
    std::vector<const control*> kept_;
    bool whole_ = true;
};

// A side's program and host as they stood right after the program started: every field a duel may
// change, of the program's data and generator, of both windows' screens and rules, and of the host.
struct side_at_start {
    pair_host host;
    std::string clipboard;
    game_data data;
    rng random;

    main_screen menu;
    bool tables_loaded = false;
    size_t help_page = 0;
    int selected_card = -1, selected_icon = -1;

    main_window_link link;
    duel_state st;
    duel_screen screen;
    bool sent_number_open = false;
    int copy_note_ticks = 0;
    std::string field_code;
    int32_t agreed_turn = 0;
    std::string sent_line;
    Tform2::entry_point before_entry;
    bool can_correct = false;
    bool auto_advance = false;
    int auto_pause_ms = 0;
    std::function<void(bool)> remember_auto;
    bool next_duel = false;
    tmy saved_record;
    int busy = 0;
    bool closed = false;
    duel_stats* stats = nullptr;

    // What the walks of the two screens leave out: the windows, the lists' own fields, the unused
    // first control of each numbered row, the record of the duel's texts.
    static void menu_others(main_screen& m, auto&& visit) {
        visit(m.window);
        for (list_control* l : {&m.card_list, &m.dekki_list, &m.icon_list, &m.icon_list2}) {
            visit(l->items);
            visit(l->selected);
            visit(l->item_height);
        }
    }
    static void duel_others(duel_screen& d, auto&& visit) {
        visit(d.window);
        for (control* c :
             {&d.my_cg[0], &d.e_cg[0], &d.my_l[0], &d.e_l[0], &d.num[0], &d.num_sep[0], &d.m[0]}) {
            visit(*c);
        }
        visit(d.texts);
        visit(d.log_first);
    }
    screen_put_back<main_screen> menu_walk;
    screen_put_back<duel_screen> duel_walk;

    explicit side_at_start(replay_side& s)
        : host(s.host),
          clipboard(*s.host.clipboard),
          data(s.prog->data),
          random(s.prog->random),
          menu(s.prog->form1.screen),
          tables_loaded(s.prog->form1.tables_loaded),
          help_page(s.prog->form1.help_page),
          selected_card(s.prog->form1.selected_card),
          selected_icon(s.prog->form1.selected_icon),
          link(s.prog->form2.link),
          st(s.prog->form2.st),
          screen(s.prog->form2.screen),
          sent_number_open(s.prog->form2.sent_number_open),
          copy_note_ticks(s.prog->form2.copy_note_ticks),
          field_code(s.prog->form2.field_code),
          agreed_turn(s.prog->form2.agreed_turn),
          sent_line(s.prog->form2.sent_line),
          before_entry(s.prog->form2.before_entry),
          can_correct(s.prog->form2.can_correct),
          auto_advance(s.prog->form2.auto_advance),
          auto_pause_ms(s.prog->form2.auto_pause_ms),
          remember_auto(s.prog->form2.remember_auto),
          next_duel(s.prog->form2.next_duel),
          saved_record(s.prog->form2.saved_record),
          busy(s.prog->form2.busy),
          closed(s.prog->form2.closed),
          stats(s.prog->form2.rules.stats),
          menu_walk(s.prog->form1.screen, menu, [this](auto&& visit) { menu_others(menu, visit); }),
          duel_walk(s.prog->form2.screen, screen, [this](auto&& visit) { duel_others(screen, visit); }) {
        // What the data works out once from its folders, worked out here rather than after every
        // put_back: the same folders give the same paths.
        data.cg_folder();
        data.save_path();
        // The generator just seeded makes its first words at its first draw: made here once, it
        // draws from the same place exactly what the one just seeded draws.
        const rng::position seeded = random.where();
        if (seeded.seed_pending) {
            random.go_to({seeded.seed, false, 1, 0});
        }
    }
    side_at_start(const side_at_start&) = delete;
    side_at_start& operator=(const side_at_start&) = delete;

    // The side as it stood.
    void put_back(replay_side& s) const {
        const std::shared_ptr<std::string> own_clipboard = s.host.clipboard;
        s.host = host;
        s.host.clipboard = own_clipboard;
        lumare::put_back(*own_clipboard, clipboard);
        program& p = *s.prog;
        lumare::put_back(p.data, data);
        p.random = random;
        menu_walk.put_back_walked(p.form1.screen, menu);
        if (!menu_walk.whole()) {
            p.form1.screen.window = menu.window;
            for (auto [to, from] : {std::pair{&p.form1.screen.card_list, &menu.card_list},
                                    std::pair{&p.form1.screen.dekki_list, &menu.dekki_list},
                                    std::pair{&p.form1.screen.icon_list, &menu.icon_list},
                                    std::pair{&p.form1.screen.icon_list2, &menu.icon_list2}}) {
                to->items = from->items;
                to->selected = from->selected;
                to->item_height = from->item_height;
            }
        }
        // Every member by its place, as below for the duel screen's rules: a member added to the main
        // window's rules stops the build here until it is put back too.
        [[maybe_unused]] auto& [m_data, m_random, m_platform, m_duel, m_screen, m_tables_loaded, m_help_page,
                                m_selected_card, m_selected_icon, m_seed_source] = p.form1;
        p.form1.tables_loaded = tables_loaded;
        p.form1.help_page = help_page;
        p.form1.selected_card = selected_card;
        p.form1.selected_icon = selected_icon;
        Tform2& f = p.form2;
        // Every member by its place, as for control: a member added to the duel screen's rules stops
        // the build here until it is put back below too.
        [[maybe_unused]] auto& [data_, random_, platform_, link_, st_, screen_, presenter_, rules_,
                                sent_number_open_, copy_note_ticks_, field_code_, agreed_turn_, sent_line_,
                                before_entry_, can_correct_, auto_advance_, auto_pause_ms_, remember_auto_,
                                next_duel_, saved_record_, busy_, closed_] = f;
        f.presenter.typed_since_wait = 0;
        f.link = link;
        f.st = st;
        duel_walk.put_back_walked(f.screen, screen);
        if (!duel_walk.whole()) {
            duel_screen& d = f.screen;
            lumare::put_back(d.window, screen.window);
            for (auto [to, from] :
                 {std::pair{&d.my_cg[0], &screen.my_cg[0]}, std::pair{&d.e_cg[0], &screen.e_cg[0]},
                  std::pair{&d.my_l[0], &screen.my_l[0]}, std::pair{&d.e_l[0], &screen.e_l[0]},
                  std::pair{&d.num[0], &screen.num[0]}, std::pair{&d.num_sep[0], &screen.num_sep[0]},
                  std::pair{&d.m[0], &screen.m[0]}}) {
                lumare::put_back(*to, *from);
            }
            d.texts = screen.texts;
            d.log_first = screen.log_first;
        }
        f.sent_number_open = sent_number_open;
        f.copy_note_ticks = copy_note_ticks;
        lumare::put_back(f.field_code, field_code);
        f.agreed_turn = agreed_turn;
        lumare::put_back(f.sent_line, sent_line);
        f.before_entry = before_entry;
        f.can_correct = can_correct;
        f.auto_advance = auto_advance;
        f.auto_pause_ms = auto_pause_ms;
        f.remember_auto = remember_auto;
        f.next_duel = next_duel;
        f.saved_record = saved_record;
        f.busy = busy;
        f.closed = closed;
        f.rules.stats = stats;
    }
};

// The two headless programs that every replay of a check plays on. A program start reads the
// tables and my.dat and lays out both screens, and a check replays many duels (a duel that parts
// from the rules many times over), so each side's program starts once, at its first replay, and is
// put back to how it then stood before each later one: every replay plays on programs just
// started, as a player's program is at its start.
class replay_programs {
  public:
    replay_programs(const verify_options& options, const std::filesystem::path& home)
        : options_(options), home_(home) {}
    replay_programs(const replay_programs&) = delete;
    replay_programs& operator=(const replay_programs&) = delete;

    // The side's program as it stood once started.
    replay_side& started(int role) {
        replay_side& s = side_[role];
        if (!at_start_[role]) {
            s.start(role, options_, home_);
            at_start_[role].emplace(s);
        } else {
            at_start_[role]->put_back(s);
        }
        return s;
    }

    const std::filesystem::path& home() const { return home_; }

  private:
    const verify_options& options_;
    std::filesystem::path home_;
    replay_side side_[2];
    std::optional<side_at_start> at_start_[2];
};

fighter_view view_of(const tchar& u) {
    return {u.name, u.card_no, u.hp, u.mp, number_of(u.element), number_of(u.bad_st), number_of(u.good_st)};
}

std::string describe(const tchar& u) {
    return u.name + " (card " + std::to_string(u.card_no) + ", hp " + std::to_string(u.hp) + ", mp " +
           std::to_string(u.mp) + ")";
}

// Why the receiving side refuses a BATTLE NUMBER, in the report's words.
std::string refusal_reason(const read_entry& r) {
    switch (r.reason) {
        case entry_reason::none:
            break;
        case entry_reason::empty:
        case entry_reason::not_digits:
        case entry_reason::out_of_range:
            return "it is not five digits";
        case entry_reason::target_not_own:
            return "its second digit must be 4, 5 or 6";
        case entry_reason::target_dead:
            return "its target, its own slot " + std::to_string(r.tgt_slot) + ", is dead";
        case entry_reason::attacker_not_opponent:
            return "its first digit must be 1, 2 or 3";
        case entry_reason::attacker_dead:
            return "its attacker, the opponent's slot " + std::to_string(r.atk_slot) + ", is dead";
        case entry_reason::no_technique:
            return "its third digit must be 1 to 9";
        case entry_reason::page_too_high:
            return "its fifth digit must be 0, 1 or 2";
    }
    return "it does not pass the checks";
}

// One replay of the whole log; `override_action` (1-based) replaces that action's digits.
class replay {
  public:
    replay(const duel_plan& plan, const verify_options& options, replay_programs& programs, duel_report& r)
        : plan_(plan), options_(options), programs_(programs), r_(r) {}

    int override_action = 0;
    std::string override_digits;
    // A trial only asks whether the log agrees: it stops at the first place where it does not.
    bool stop_at_first_conflict = false;
    // The side a player watches (-1: none): its program runs on `shown` instead of a headless host,
    // reading its shipped files from its own folder too (the pictures linked in).
    int watched_role = -1;
    watch_host* shown = nullptr;

    void run() {
        if (!start()) {
            return;
        }
        while (next_action()) {
        }
    }

    bool start() { return started_ = set_up(); }
    // The log's texts up to and including its next action; at the end of the log, the duel's close
    // (finish). False when no action was played.
    bool next_action() {
        if (!started_ || finished_) {
            return false;
        }
        const size_t before = r_.actions.size();
        while (r_.actions.size() == before && next_token()) {
        }
        if (r_.actions.size() != before) {
            return true;
        }
        finished_ = true;
        finish();
        return false;
    }
    bool finished() const { return finished_ || !started_; }
    program* program_of(int role) { return side_[role] != nullptr ? side_[role]->prog.get() : nullptr; }

  private:
    const duel_plan& plan_;
    const verify_options& options_;
    replay_programs& programs_;
    duel_report& r_;
    // Each side's program: the check's own, or, for the watched side, one on the shown host.
    std::array<replay_side*, 2> side_{};
    std::unique_ptr<replay_side> shown_side_;
    std::array<int32_t, 2> verification_{}, set_id_{};
    enum class stage { setup, duel, end } stage_ = stage::setup;
    bool stopped_ = false;
    bool after_end_reported_ = false;
    std::array<bool, 2> id_seen_{};
    int last_line_ = 0;
    // The last action played: its token and who played it.
    const log_token* last_token_ = nullptr;
    int last_actor_ = -1;
    size_t next_ = 0;  // the next token of the walk
    bool started_ = false, finished_ = false;

    void error(int line, std::string message) {
        r_.errors.push_back({line, std::move(message)});
        stopped_ = true;
    }
    void conflict(int action, int line, std::string why) {
        add_bounded(r_, r_.conflicts, part_point{action, line, std::move(why)});
        stopped_ = stopped_ || stop_at_first_conflict;
    }

    std::optional<int> role_of(const log_token& t) const {
        if (t.speaker.empty()) {
            return std::nullopt;
        }
        auto it = plan_.role_of_speaker.find(t.speaker);
        if (it == plan_.role_of_speaker.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    bool set_up() {
        for (int role : {proposer, accepter}) {
            if (role == watched_role && shown != nullptr) {
                shown_side_ = std::make_unique<replay_side>();
                shown_side_->start(role, options_, programs_.home(), shown);
                side_[role] = shown_side_.get();
            } else {
                side_[role] = &programs_.started(role);
            }
            replay_side& s = *side_[role];
            if (!s.prog->form1.tables_loaded) {
                error(0, "the program's data in " + options_.runtime_dir.string() + "/dat cannot be loaded" +
                             (messages(role).empty() ? std::string() : ": " + messages(role).back()));
                return false;
            }
            const auto& n = plan_.number[role];
            tmy& my = s.prog->data.save_data;
            // Any full deck will do: the drawn cards are replaced by the logged ones below.
            my.deck.fill(n[0]);
            my.equipped_icon = {n[3], n[4]};
            my.checksum = compute_checksum(my);
            if (role == proposer) {
                s.prog->form1.Button1Click();
            } else {
                s.prog->form1.Button2Click();
            }
            if (!messages(role).empty()) {
                error(plan_.number_line[role], std::string("the ") + role_name(role) +
                                                   "'s program refuses the duel: " + messages(role).back());
                return false;
            }
            s.prog->form1.Button4Click();
            // The draw is the program's own; the cards it must have drawn are the logged ones.
            Tform2& f = s.f();
            for (int k = 1; k <= 3; ++k) {
                tchar& u = f.st.units[k];
                place_card(u, *s.prog->data.defs, n[k - 1]);
                f.screen.my_cg[k].picture = f.picture_of_card(u.card_no);
            }
            f.screen.num_l2.text = f.warrior_number();
        }
        for (int role : {proposer, accepter}) {
            const int other = 1 - role;
            Tform2& f = side_[role]->f();
            const auto& n = plan_.number[other];
            for (int i = 1; i <= 5; ++i) {
                duel_pair::type_number(f, i, n[i - 1]);
            }
            f.Button1Click();
            for (int k = 0; k < 3; ++k) {
                if (f.st.units[4 + k].card_no != n[k]) {
                    add_note(r_, std::string("the ") + role_name(role) + " cannot enter card " +
                                     std::to_string(n[k]) + " of the " + role_name(other) +
                                     "'s warrior number (its fields stop at 199); it holds card " +
                                     std::to_string(f.st.units[4 + k].card_no));
                }
            }
            const auto id = parse_shown_id(f.screen.kensyou_l.text, verification_prefix);
            verification_[role] = id.value_or(0);
        }
        r_.proposer_verification_id = verification_[proposer];
        r_.accepter_verification_id = verification_[accepter];
        // Each program is given the other's ID as the rules make it; a wrong ID in the log is reported
        // when the walk meets it.
        for (int role : {proposer, accepter}) {
            Tform2& f = side_[role]->f();
            f.screen.kensyou_l2.text = std::to_string(verification_[1 - role]);
            f.input_bClick();
        }
        for (int role : {proposer, accepter}) {
            const duel_state& st = side_[role]->st();
            if (st.turn_no < 1 || st.duel_phase == phase_idle) {
                error(plan_.number_line[1 - role], std::string("the duel cannot start: the ") +
                                                       role_name(role) + "'s program refuses the " +
                                                       role_name(1 - role) +
                                                       "'s verification ID even as the rules make it (a card "
                                                       "number its fields cannot take?)");
                return false;
            }
        }
        return true;
    }

    // The message boxes a side's program has shown.
    const std::vector<std::string>& messages(int role) {
        return role == watched_role && shown != nullptr ? shown->messages : side_[role]->host.messages;
    }

    // --- the walk over the log ------------------------------------------------------------------

    // One token of the walk; false when none is left or the walk stopped.
    bool next_token() {
        if (stopped_ || next_ >= plan_.tokens.size()) {
            return false;
        }
        const int setup_line = std::max(plan_.number_line[0], plan_.number_line[1]);
        const size_t i = next_++;
        {
            const log_token& t = *plan_.tokens[i];
            switch (t.kind) {
                case token_kind::propose:
                case token_kind::accept:
                case token_kind::refuse:
                    break;
                case token_kind::unreadable:
                    add_note(r_, line_ref(t.line) + ": \"" + t.text + "\" cannot be read: " + t.why);
                    break;
                case token_kind::warrior_number: {
                    bool known = false;
                    for (int role : {proposer, accepter}) {
                        bool same = true;
                        for (int k = 0; k < 5; ++k) {
                            same = same && t.numbers[k] == plan_.number[role][k];
                        }
                        known = known || same;
                    }
                    if (!known) {
                        add_note(r_, line_ref(t.line) + ": a third warrior number (" + t.text +
                                         ") is not followed");
                    }
                    break;
                }
                case token_kind::verification_id:
                    check_id("verification", t);
                    break;
                case token_kind::set_id:
                    if (stage_ == stage::end) {
                        check_id("set", t);
                    } else {
                        conflict(static_cast<int>(r_.actions.size()), t.line,
                                 "a set ID, but by the rules the duel has not ended");
                    }
                    break;
                case token_kind::battle_number:
                    if (copy_of_last(i)) {
                        break;
                    }
                    if (stage_ == stage::end) {
                        after_end(t);
                    } else {
                        stage_ = stage::duel;
                        action(t);
                    }
                    break;
                case token_kind::bare_number:
                    bare_number(t, setup_line, i);
                    break;
            }
        }
        return true;
    }

    void bare_number(const log_token& t, int setup_line, size_t i) {
        if (t.line <= setup_line) {
            return;  // before both warrior numbers: talk, not an ID
        }
        const bool five = t.digits.size() == 5 && t.digits[0] != '-';
        if (stage_ == stage::setup) {
            const bool known_id = t.value && (*t.value == verification_[0] || *t.value == verification_[1]);
            const std::optional<int> role = role_of(t);
            const bool ids_done = role ? id_seen_[*role] : (id_seen_[0] && id_seen_[1]);
            if (!known_id && five && ids_done) {
                stage_ = stage::duel;
                action(t);
            } else {
                check_id("verification", t);
            }
        } else if (stage_ == stage::duel) {
            if (five) {
                if (!copy_of_last(i)) {
                    action(t);
                }
            } else {
                add_note(r_, line_ref(t.line) + ": the number " + t.digits +
                                 " during the duel is no BATTLE NUMBER; not followed");
            }
        } else if (!(five && copy_of_last(i))) {
            check_id("set", t);
        }
    }

    // The role of the next named BATTLE NUMBER after token i (one that may be an action), -1 when none.
    int next_action_role(size_t i) const {
        for (size_t j = i + 1; j < plan_.tokens.size(); ++j) {
            const log_token& t = *plan_.tokens[j];
            const bool five = t.kind == token_kind::bare_number && t.digits.size() == 5 && t.digits[0] != '-';
            if (t.kind != token_kind::battle_number && !five) {
                continue;
            }
            if (const std::optional<int> role = role_of(t)) {
                return *role;
            }
        }
        return -1;
    }

    // Whether token i, five digits, is a copy of the action just played rather than an action: the
    // same digits from its sender again (turns alternate, so nobody acts twice in a row), or from the
    // receiver who sends them back to confirm them, which its own action then follows. A copy is
    // listed and never played. Where the line could be either (the other player's own action may
    // have the same digits, a line naming nobody may be anyone's), the first reading is the one
    // below and `other_readings` turns it round.
    bool copy_of_last(size_t i) {
        const log_token& t = *plan_.tokens[i];
        if (last_token_ == nullptr || t.digits != last_token_->digits || r_.actions.empty()) {
            return false;
        }
        if (t.turn >= 0 && t.turn != r_.actions.back().turn) {
            return false;  // written as another turn's
        }
        const std::optional<int> role = role_of(t);
        std::string kind;
        if (role ? *role == last_actor_ : t.turn >= 0) {
            kind = "repeat";
        } else if (role) {
            if (t.turn >= 0 || stage_ == stage::end || next_action_role(i) == *role) {
                kind = "echo";
            }
        } else if (stage_ == stage::end) {
            kind = "repeat";  // nothing is played after the end; a line naming nobody cannot say whose
        }
        // Its sender acting twice in a row, or an action after the end, never agrees with the rules:
        // only the other lines can be read either way.
        const bool either = stage_ != stage::end && !(role && *role == last_actor_);
        if (either) {
            const bool turned = other_readings.count(i) > 0;
            if (turned) {
                kind = kind.empty() ? (role ? "echo" : "repeat") : std::string();
            }
            either_way.push_back({i, !kind.empty(), turned});
        }
        if (kind.empty()) {
            return false;
        }
        add_bounded(r_, r_.copies,
                    copy_report{kind, t.line, t.speaker, t.digits, static_cast<int>(r_.actions.size()),
                                last_token_->line});
        return true;
    }

  public:
    // The positions of plan_.tokens read against their first reading.
    std::set<size_t> other_readings;
    // The lines met that could be read either way, in order.
    struct either_reading {
        size_t token = 0;
        bool as_copy = false;
        bool turned = false;  // read against the first reading
    };
    std::vector<either_reading> either_way;

  private:
    void check_id(const std::string& kind, const log_token& t) {
        const bool set = kind == "set";
        const std::array<int32_t, 2>& own = set ? set_id_ : verification_;
        id_report ir;
        ir.kind = kind;
        ir.line = t.line;
        ir.speaker = t.speaker;
        ir.logged = t.digits.empty() ? t.text : t.digits;
        const std::optional<int> role = role_of(t);
        if (role) {
            ir.side = role_name(*role);
            ir.expected = own[*role];
            ir.ok = t.value && *t.value == own[*role];
        } else if (t.value && *t.value == own[proposer]) {
            ir.side = role_name(proposer);
            ir.expected = own[proposer];
            ir.ok = true;
        } else if (t.value && *t.value == own[accepter]) {
            ir.side = role_name(accepter);
            ir.expected = own[accepter];
            ir.ok = true;
        }
        if (!set && (role || ir.ok)) {
            id_seen_[role ? *role : (ir.side == role_name(proposer) ? proposer : accepter)] = true;
        }
        if (!ir.ok) {
            r_.ids_ok = false;
            const std::string name = set ? "set ID " : "verification ID ";
            std::string why = name + ir.logged + " is not the one the rules give: ";
            if (role) {
                why += std::string("the ") + role_name(*role) + "'s is " + std::to_string(own[*role]);
            } else {
                why += "the proposer's is " + std::to_string(own[proposer]) + ", the accepter's " +
                       std::to_string(own[accepter]);
            }
            if (!set) {
                why += "; the receiving side would refuse it";
            }
            conflict(set ? r_.ended_after_action : 0, t.line, why);
        }
        add_bounded(r_, r_.ids, std::move(ir));
    }

    void after_end(const log_token& t) {
        if (!after_end_reported_) {
            conflict(r_.ended_after_action + 1, t.line,
                     "BATTLE NUMBER " + t.digits + ", but by the rules the duel ended after action " +
                         std::to_string(r_.ended_after_action));
            after_end_reported_ = true;
        }
    }

    void action(const log_token& t) {
        const int index = static_cast<int>(r_.actions.size()) + 1;
        const std::string digits = index == override_action ? override_digits : t.digits;
        last_line_ = t.line;
        int actor = -1;
        for (int role : {proposer, accepter}) {
            if (own_turn(side_[role]->st().duel_phase)) {
                actor = role;
            }
        }
        if (actor < 0 || side_[1 - actor]->st().duel_phase != phase_enemy_action) {
            error(t.line, "the programs are not at a turn where BATTLE NUMBER " + digits + " can be played");
            return;
        }
        replay_side& a = *side_[actor];
        replay_side& b = *side_[1 - actor];
        action_report ar;
        ar.index = index;
        ar.line = t.line;
        ar.digits = digits;
        ar.actor = role_name(actor);
        ar.turn = a.st().turn_no;
        ar.logged_turn = t.turn;
        if (t.turn >= 0 && t.turn != ar.turn) {
            conflict(index, t.line,
                     "the log says turn " + std::to_string(t.turn) + ", the rules count turn " +
                         std::to_string(ar.turn));
        }
        if (const std::optional<int> role = role_of(t); role && *role != actor) {
            conflict(index, t.line,
                     "BATTLE NUMBER " + digits + " comes from " + t.speaker + ", the " + role_name(*role) +
                         ", but by the rules it is the " + role_name(actor) + "'s turn");
        }
        // The receiving side's checks come first: what it refuses cannot be followed.
        const read_entry entry = parse_battle_number(digits, b.st());
        if (entry.verdict != entry_verdict::accepted) {
            const std::string why = std::string("the ") + role_name(1 - actor) +
                                    " (receiving side) would refuse BATTLE NUMBER " + digits + ": " +
                                    refusal_reason(entry);
            conflict(index, t.line, why);
            error(t.line, why);
            return;
        }
        const int d1 = digits[0] - '0', d2 = digits[1] - '0', d3 = digits[2] - '0', d4 = digits[3] - '0',
                  d5 = digits[4] - '0';
        const technique code = technique_code(d3, d5);
        ar.technique = std::string(technique_caption(code));
        ar.attacker = d1;
        ar.target = d2;
        play_acting_side(a, index, t.line, d1, d2, d3, d4, d5);
        if (stopped_) {
            return;
        }
        b.f().screen.battle_num_l.text = digits;
        b.f().ba_bClick();
        if (b.st().duel_phase == phase_enemy_action && b.st().turn_no == ar.turn) {
            error(t.line,
                  std::string("the ") + role_name(1 - actor) + "'s program did not resolve " + digits);
            return;
        }
        const duel_state& p = side_[proposer]->st();
        const duel_state& q = side_[accepter]->st();
        for (int k = 1; k <= 3; ++k) {
            ar.proposer[k - 1] = view_of(p.units[k]);
            ar.accepter[k - 1] = view_of(q.units[k]);
        }
        if (const int k = first_unmirrored_slot(p, q); k != 0) {
            ar.mirrored = false;
            error(t.line, "after action " + std::to_string(index) +
                              " the two programs hold different fields (the proposer's slot " +
                              std::to_string(k) + " " + describe(p.units[k]) + ", the accepter's slot " +
                              std::to_string(mirror_slot(k)) + " " + describe(q.units[mirror_slot(k)]) +
                              "): a fault of the rules, not of the log");
        }
        r_.actions.push_back(ar);
        last_token_ = &t;
        last_actor_ = actor;
        if (!own_turn(p.duel_phase) && p.duel_phase != phase_enemy_action) {
            stage_ = stage::end;
            r_.ended = true;
            r_.ended_after_action = index;
            settle();
        }
    }

    // The acting side chooses the logged action through its own handlers where its screen offers
    // it; what the screen would not offer is a conflict, and is then set directly so that the
    // replay can go on as the receiving side saw it.
    void play_acting_side(replay_side& s, int index, int line, int d1, int d2, int d3, int d4, int d5) {
        Tform2& f = s.f();
        duel_state& st = f.st;
        const technique code = technique_code(d3, d5);
        const int32_t turn = st.turn_no;
        // The watched screen shows the logged BATTLE NUMBER from its first picture on, not the chance
        // digit (or, for a pass, the slots) the program drew for itself.
        const std::string logged = format_battle_number(turn, d1, d2, d3, d4, d5);
        struct logged_on_screen {
            watch_host* shown;
            ~logged_on_screen() {
                if (shown != nullptr) {
                    shown->before_picture = nullptr;
                }
            }
        } on_screen{watched_role >= 0 && &s == side_[watched_role] ? shown : nullptr};
        if (on_screen.shown != nullptr) {
            on_screen.shown->before_picture = [&f, &logged] {
                if (f.screen.battle_num_l.visible && f.st.duel_phase == phase_own_action) {
                    f.screen.battle_num_l.text = logged;
                }
            };
        }
        if (code == pass_code) {
            f.pass_bClick();
        } else {
            const tchar& u = st.units[d1];
            // The receiving side has taken the number, so the attacker lives; its own screen may
            // still refuse to let it act.
            const act_refusal bar = why_cannot_act(u);
            if (bar == act_refusal::asleep || bar == act_refusal::stone) {
                conflict(index, line,
                         std::string("the acting side cannot choose its slot ") + std::to_string(d1) + ", " +
                             u.name + ": it is " +
                             (bar == act_refusal::asleep ? "asleep" : "turned to stone"));
            }
            const int button = button_of_code(code);
            if (button == 0) {
                conflict(index, line,
                         "technique code " + std::to_string(number_of(code)) + " belongs to no button");
            } else if (!buttons_of_card(u.card_no).offers(button)) {
                conflict(index, line,
                         u.name + " (card " + std::to_string(u.card_no) + ") has no button \"" +
                             std::string(technique_caption(code)) + "\"");
            }
            f.my_cgMouseDown(d1);
            if (st.duel_phase != phase_pick_target) {
                st.atk_slot = d1;
                st.duel_phase = phase_pick_target;
            }
            f.e_cgMouseDown(d2);
            if (st.duel_phase != phase_own_action) {
                st.tgt_slot = d2;
                st.duel_phase = phase_own_action;
                f.show_techniques();
            }
            if (button != 0) {
                // The four cards with random buttons drew their own; the logged one is shown.
                f.screen.m[button].visible = true;
                f.mClick(button);
            } else {
                st.waza_no = d3;
                st.waza_sub = d5;
                f.show_battle_number();
            }
        }
        if (!f.screen.ba_b.visible || st.duel_phase != phase_own_action) {
            error(line, "the acting side's program did not show a BATTLE NUMBER for " + std::to_string(d1) +
                            std::to_string(d2) + std::to_string(d3) + std::to_string(d4) +
                            std::to_string(d5));
            return;
        }
        // The program drew its own chance digit (and, for a pass, its own slots); the log says which
        // it drew.
        st.atk_slot = d1;
        st.tgt_slot = d2;
        st.waza_no = d3;
        st.waza_sub = d5;
        st.bn_rand = d4;
        f.screen.battle_num_l.text = logged;
        f.ba_bClick();
        if (own_turn(st.duel_phase) && st.turn_no == turn) {
            error(line, "the acting side's program did not resolve its action");
        }
    }

    void settle() {
        const tmy& p = side_[proposer]->prog->data.save_data;
        const tmy& q = side_[accepter]->prog->data.save_data;
        const duel_state& st = side_[proposer]->st();
        const bool own = side_wiped(st, own_first_slot), opp = side_wiped(st, enemy_first_slot);
        // The judgement at the turn limit runs in place of a turn start, so the turn counter has moved
        // past the last action's turn; a wipe-out ends the duel within that turn. (The judgement then
        // zeroes the loser's fighters, so the field alone looks like a wipe-out.)
        const bool judged = !r_.actions.empty() && st.turn_no != r_.actions.back().turn;
        r_.how = judged         ? "turn limit judgement"
                 : own && opp   ? "both wiped out: draw judgement"
                 : (own || opp) ? "wipe-out"
                                : "turn limit judgement";
        if (p.last_result == q.last_result) {
            error(0, "both programs give the same result: a fault of the rules, not of the log");
        }
        r_.winner = p.last_result == 1 ? role_name(proposer) : role_name(accepter);
        for (int role : {proposer, accepter}) {
            const auto id = parse_shown_id(side_[role]->f().screen.kensyou_l.text, set_id_prefix);
            set_id_[role] = id.value_or(0);
        }
        r_.proposer_set_id = set_id_[proposer];
        r_.accepter_set_id = set_id_[accepter];
    }

    void finish() {
        if (stopped_) {
            return;
        }
        if (!r_.ended) {
            const duel_state& p = side_[proposer]->st();
            const int turn_side = own_turn(p.duel_phase) ? proposer : accepter;
            const std::string why =
                "the duel does not reach its end: after " +
                (r_.actions.empty() ? std::string("the verification IDs")
                                    : "the last BATTLE NUMBER (" + line_ref(last_line_) + ")") +
                " it is turn " + std::to_string(p.turn_no) + ", the " + role_name(turn_side) + " to act";
            error(last_line_, why);
            conflict(static_cast<int>(r_.actions.size()) + 1, last_line_, why);
            return;
        }
        bool any_set = false;
        for (const id_report& ir : r_.ids) {
            any_set = any_set || ir.kind == "set";
        }
        if (!any_set) {
            add_note(r_, "the log shows no set ID");
        }
        // Both programs take each other's set ID and show the reward card, as players finish a duel.
        for (int role : {proposer, accepter}) {
            Tform2& f = side_[role]->f();
            f.screen.kensyou_l2.text = std::to_string(set_id_[1 - role]);
            f.input_bClick();
        }
    }
};

// Whether the two warrior numbers' texts are the same five numbers.
bool same_numbers(const log_token& a, const log_token& b) {
    return a.numbers == b.numbers;
}

// The players of the duel that begins at token `begin`: the speakers of its two warrior numbers.
// When both phrases come from speakers who also sent a warrior number, those two are the players,
// whoever else speaks; otherwise the first warrior number and the first after it from someone else
// (or, in a log naming nobody, with other numbers: a player may send the own one twice).
struct players {
    const log_token* w[2] = {nullptr, nullptr};
    int count = 0;                // warrior numbers seen
    std::set<std::string> names;  // empty: the log does not name both, and every line counts
    bool counts(const log_token& t) const {
        return names.empty() || t.speaker.empty() || names.count(t.speaker);
    }
};

players find_players(const std::vector<log_token>& tokens, size_t begin) {
    players p;
    // The warrior numbers of this duel come before its first BATTLE NUMBER or set ID.
    size_t window = tokens.size();
    for (size_t i = begin; i < tokens.size(); ++i) {
        if (tokens[i].kind == token_kind::battle_number || tokens[i].kind == token_kind::set_id) {
            window = i;
            break;
        }
    }
    std::map<std::string, const log_token*> first_number_of;
    for (size_t i = begin; i < window; ++i) {
        const log_token& t = tokens[i];
        if (t.kind == token_kind::warrior_number && !t.speaker.empty() && !first_number_of.count(t.speaker)) {
            first_number_of[t.speaker] = &t;
        }
    }
    // The phrases of the proposal that was not refused, from speakers who sent a warrior number.
    std::string phrase_speaker[2];
    for (size_t i = begin; i < window; ++i) {
        const log_token& t = tokens[i];
        if (!first_number_of.count(t.speaker)) {
            continue;
        }
        if (t.kind == token_kind::refuse) {
            phrase_speaker[proposer].clear();
            phrase_speaker[accepter].clear();
        } else if (t.kind == token_kind::propose && phrase_speaker[proposer].empty()) {
            phrase_speaker[proposer] = t.speaker;
        } else if (t.kind == token_kind::accept && phrase_speaker[accepter].empty() &&
                   !phrase_speaker[proposer].empty() && t.speaker != phrase_speaker[proposer]) {
            phrase_speaker[accepter] = t.speaker;
        }
    }
    for (size_t i = begin; i < window; ++i) {
        p.count += tokens[i].kind == token_kind::warrior_number ? 1 : 0;
    }
    if (!phrase_speaker[proposer].empty() && !phrase_speaker[accepter].empty()) {
        const log_token* a = first_number_of[phrase_speaker[proposer]];
        const log_token* b = first_number_of[phrase_speaker[accepter]];
        p.w[0] = a->line <= b->line ? a : b;
        p.w[1] = a->line <= b->line ? b : a;
    } else {
        for (size_t i = begin; i < window; ++i) {
            const log_token& t = tokens[i];
            if (t.kind != token_kind::warrior_number) {
                continue;
            }
            if (p.w[0] == nullptr) {
                p.w[0] = &t;
            } else if (p.w[1] == nullptr) {
                const bool other_speaker =
                    !t.speaker.empty() && !p.w[0]->speaker.empty() && t.speaker != p.w[0]->speaker;
                const bool same_speaker = !t.speaker.empty() && t.speaker == p.w[0]->speaker;
                if (other_speaker || (!same_speaker && !same_numbers(t, *p.w[0]))) {
                    p.w[1] = &t;
                }
            }
        }
    }
    if (p.w[0] != nullptr && p.w[1] != nullptr && !p.w[0]->speaker.empty() && !p.w[1]->speaker.empty()) {
        p.names = {p.w[0]->speaker, p.w[1]->speaker};
    }
    return p;
}

// Where the duel that begins at `begin` ends: at the first proposal, or the first warrior number
// that is neither player's, that one of its players sends after the duel has shown a BATTLE NUMBER,
// a set ID or a number after both warrior numbers.
size_t duel_end(const std::vector<log_token>& tokens, size_t begin, const players& p) {
    if (p.w[0] == nullptr) {
        return tokens.size();
    }
    const int setup_line = p.w[1] ? std::max(p.w[0]->line, p.w[1]->line) : p.w[0]->line;
    bool duel_seen = false;
    for (size_t i = begin; i < tokens.size(); ++i) {
        const log_token& t = tokens[i];
        if (!p.counts(t)) {
            continue;
        }
        if (duel_seen) {
            const bool new_number = t.kind == token_kind::warrior_number && !same_numbers(t, *p.w[0]) &&
                                    (p.w[1] == nullptr || !same_numbers(t, *p.w[1]));
            if (t.kind == token_kind::propose || new_number) {
                return i;
            }
        }
        if (t.kind == token_kind::battle_number || t.kind == token_kind::set_id ||
            (t.kind == token_kind::bare_number && t.line > setup_line)) {
            duel_seen = true;
        }
    }
    return tokens.size();
}

using phrase_speakers = std::array<std::string, 2>;
using warrior_numbers = std::array<const log_token*, 2>;

// The players' tokens of the duel go into the plan; everyone else's texts are reported as bystanders.
void take_player_tokens(const parsed_log& log, size_t begin, size_t end, const players& found,
                        duel_plan& plan, duel_report& r) {
    const auto& tokens = log.tokens;
    std::map<std::string, bystander_report> bystanders;
    std::vector<std::string> bystander_order;
    for (size_t i = begin; i < end; ++i) {
        const log_token& t = tokens[i];
        if (found.counts(t)) {
            plan.tokens.push_back(&t);
            continue;
        }
        auto [it, fresh] = bystanders.try_emplace(t.speaker, bystander_report{t.speaker, t.line, 0});
        ++it->second.texts;
        if (fresh) {
            bystander_order.push_back(t.speaker);
        }
    }
    for (const std::string& name : bystander_order) {
        add_bounded(r, r.bystanders, bystanders[name]);
    }
}

// Who said the invitation phrases; a refusal is noted where it stands.
phrase_speakers invitation_speakers(const duel_plan& plan, duel_report& r) {
    phrase_speakers phrase_speaker;
    for (const log_token* t : plan.tokens) {
        if (t->kind == token_kind::propose && phrase_speaker[proposer].empty()) {
            phrase_speaker[proposer] = t->speaker;
        } else if (t->kind == token_kind::accept && phrase_speaker[accepter].empty() &&
                   t->speaker != phrase_speaker[proposer]) {
            phrase_speaker[accepter] = t->speaker;
        } else if (t->kind == token_kind::refuse) {
            add_note(r, line_ref(t->line) + ": \"風はやんだ\": the duel is refused here");
        }
    }
    return phrase_speaker;
}

// Both warrior numbers of the duel; when the two are the same, the second is read from another line.
std::optional<warrior_numbers> both_warrior_numbers(const duel_plan& plan, const players& found,
                                                    duel_report& r) {
    warrior_numbers w = {found.w[0], found.w[1]};
    if (w[0] == nullptr) {
        r.errors.push_back({0, "the log holds no warrior number (\"戦士No. \" and five numbers)"});
        return std::nullopt;
    }
    if (w[1] == nullptr) {
        const bool anonymous_twice = found.count >= 2 && w[0]->speaker.empty();
        if (!anonymous_twice) {
            r.errors.push_back({w[0]->line, "only one warrior number (" + line_ref(w[0]->line) + ", " +
                                                w[0]->text + "): the other player's is missing"});
            return std::nullopt;
        }
        add_note(r, "both warrior numbers are the same; read from two lines");
        for (const log_token* t : plan.tokens) {
            if (t->kind == token_kind::warrior_number && t != w[0]) {
                w[1] = t;
                break;
            }
        }
    }
    return w;
}

// Every card and icon a warrior number names exists; an error for the first that does not.
bool names_known_cards(const warrior_numbers& w, duel_report& r) {
    for (const log_token* t : w) {
        for (int k = 0; k < 5; ++k) {
            const int64_t v = t->numbers[k];
            const bool card = k < 3;
            if ((card && (v < 0 || v > highest_card)) || (!card && (v < -1 || v > highest_icon))) {
                r.errors.push_back({t->line, line_ref(t->line) + ": warrior number " + t->text + " names " +
                                                 (card ? "card " : "icon ") + std::to_string(v) +
                                                 (card ? ", but cards are numbered 0 to 254"
                                                       : ", but icons are -1 (none) or 0 to 254")});
                return false;
            }
        }
    }
    return true;
}

std::array<int32_t, 5> numbers_of(const log_token* t) {
    std::array<int32_t, 5> n{};
    for (int k = 0; k < 5; ++k) {
        n[k] = static_cast<int32_t>(t->numbers[k]);
    }
    return n;
}

// The side of the first warrior number as its speaker said an invitation phrase; -1 when unknown.
int first_role_from_phrases(const warrior_numbers& w, const phrase_speakers& phrase_speaker) {
    int first_role = -1;
    for (int role : {proposer, accepter}) {
        if (!phrase_speaker[role].empty()) {
            if (w[0]->speaker == phrase_speaker[role]) {
                first_role = role;
            } else if (w[1]->speaker == phrase_speaker[role]) {
                first_role = 1 - role;
            }
        }
        if (first_role >= 0) {
            break;
        }
    }
    return first_role;
}

// The side of the first warrior number that the log's verification IDs agree with best, else the
// proposer's.
int first_role_from_ids(const duel_plan& plan, const warrior_numbers& w, const game_data& data,
                        duel_report& r) {
    std::array<tchar, 7> units{};
    const auto n0 = numbers_of(w[0]), n1 = numbers_of(w[1]);
    for (int k = 0; k < 3; ++k) {
        for (auto [slot, card] : {std::pair{1 + k, n0[k]}, std::pair{4 + k, n1[k]}}) {
            units[slot].hp = data.defs->card_table[card].hp;
            units[slot].mp = data.defs->card_table[card].mp;
        }
    }
    const int32_t sum = verification_sum(units);
    const int first_line = std::max(w[0]->line, w[1]->line);
    int score[2] = {0, 0};
    for (int role : {proposer, accepter}) {
        // role: the first warrior number's side under this assignment.
        const int32_t role_code = role == proposer ? proposer_code : accepter_code;
        const int32_t first_id = verification_id(sum, role_code, n0[3], n0[4]);
        const int32_t second_id = verification_id(sum, other_role(role_code), n1[3], n1[4]);
        for (const log_token* t : plan.tokens) {
            if (t->kind == token_kind::battle_number) {
                break;
            }
            const bool candidate = t->kind == token_kind::verification_id ||
                                   (t->kind == token_kind::bare_number && t->line > first_line);
            if (!candidate || !t->value) {
                continue;
            }
            if (*t->value == first_id && (t->speaker.empty() || t->speaker != w[1]->speaker)) {
                ++score[role];
            }
            if (*t->value == second_id && (t->speaker.empty() || t->speaker != w[0]->speaker)) {
                ++score[role];
            }
        }
    }
    if (score[proposer] != score[accepter]) {
        r.roles_from = "the verification IDs";
        return score[proposer] > score[accepter] ? proposer : accepter;
    }
    r.roles_from = "assumed: the first warrior number is the proposer's";
    add_note(r,
             "neither the phrases nor the verification IDs tell who proposed; the first warrior "
             "number is taken as the proposer's");
    return proposer;
}

// Each side's warrior number and speakers into the plan and the report.
void assign_roles(const warrior_numbers& w, int first_role, const phrase_speakers& phrase_speaker,
                  duel_plan& plan, duel_report& r) {
    const log_token* of_role[2] = {first_role == proposer ? w[0] : w[1],
                                   first_role == proposer ? w[1] : w[0]};
    for (int role : {proposer, accepter}) {
        plan.number[role] = numbers_of(of_role[role]);
        plan.number_line[role] = of_role[role]->line;
        std::string speaker = !of_role[role]->speaker.empty() ? of_role[role]->speaker : phrase_speaker[role];
        if (!speaker.empty() && !plan.role_of_speaker.count(speaker)) {
            plan.role_of_speaker[speaker] = role;
        }
        if (!phrase_speaker[role].empty() && !plan.role_of_speaker.count(phrase_speaker[role])) {
            plan.role_of_speaker[phrase_speaker[role]] = role;
        }
    }
    for (int role : {proposer, accepter}) {
        for (const auto& [name, who] : plan.role_of_speaker) {
            if (who == role) {
                (role == proposer ? r.proposer_speaker : r.accepter_speaker) = name;
            }
        }
    }
    r.proposer_number = plan.number[proposer];
    r.accepter_number = plan.number[accepter];
    r.proposer_number_line = plan.number_line[proposer];
    r.accepter_number_line = plan.number_line[accepter];
}

// Who proposed, who accepted, and their warrior numbers, for the duel of tokens [begin, end); a
// report with errors when the log lacks them.
std::optional<duel_plan> make_plan(const parsed_log& log, size_t begin, size_t end, const players& found,
                                   const game_data& data, duel_report& r) {
    duel_plan plan;
    take_player_tokens(log, begin, end, found, plan, r);
    const phrase_speakers phrase_speaker = invitation_speakers(plan, r);
    const std::optional<warrior_numbers> w = both_warrior_numbers(plan, found, r);
    if (!w || !names_known_cards(*w, r)) {
        return std::nullopt;
    }
    // Which warrior number is the proposer's: from the phrases' speakers, else from the verification
    // IDs of the log, else the first one.
    int first_role = first_role_from_phrases(*w, phrase_speaker);
    if (first_role >= 0) {
        r.roles_from = "the invitation phrases";
    } else {
        first_role = first_role_from_ids(plan, *w, data, r);
    }
    assign_roles(*w, first_role, phrase_speaker, plan, r);
    return plan;
}

// How many trial replays the search for the readings of lines that could be read either way may
// take; each trial stops at its first disagreement.
constexpr int reading_trials_at_most = 256;

// The readings under which the whole duel agrees with the rules, found depth first: the reading of
// the latest line met before the first disagreement is turned round first. nullopt when none agrees
// within the bound.
std::optional<std::set<size_t>> agreeing_readings(const duel_plan& plan, const verify_options& options,
                                                  replay_programs& programs, const std::set<size_t>& turned,
                                                  const std::set<size_t>& decided, int& trials) {
    if (trials >= reading_trials_at_most) {
        return std::nullopt;
    }
    ++trials;
    duel_report trial;
    replay walk(plan, options, programs, trial);
    walk.other_readings = turned;
    walk.stop_at_first_conflict = true;
    walk.run();
    if (trial.agrees()) {
        return turned;
    }
    // Each line not yet decided turned round, the lines before it keeping the readings this trial
    // took; the latest first, as the nearest to the disagreement.
    struct branch {
        std::set<size_t> turned, decided;
    };
    std::vector<branch> branches;
    std::set<size_t> settled = decided;
    for (const auto& e : walk.either_way) {
        if (settled.count(e.token) == 0) {
            branch b{turned, settled};
            b.turned.insert(e.token);
            b.decided.insert(e.token);
            branches.push_back(std::move(b));
        }
        settled.insert(e.token);
    }
    for (auto it = branches.rbegin(); it != branches.rend(); ++it) {
        if (auto found = agreeing_readings(plan, options, programs, it->turned, it->decided, trials)) {
            return found;
        }
    }
    return std::nullopt;
}

// The report's words on the lines read either way, from the replay that made the report.
void note_readings(const replay& walk, const duel_plan& plan, duel_report& r) {
    for (const auto& e : walk.either_way) {
        const log_token& t = *plan.tokens[e.token];
        reading_report rr;
        rr.line = t.line;
        rr.speaker = t.speaker;
        rr.digits = t.digits;
        rr.same_as_action = 0;
        for (const action_report& a : r.actions) {
            if (a.line < t.line && a.digits == t.digits) {
                rr.same_as_action = a.index;
            }
        }
        if (e.as_copy) {
            const auto role = plan.role_of_speaker.find(t.speaker);
            rr.read_as = role != plan.role_of_speaker.end() ? "echo" : "repeat";
            for (const copy_report& c : r.copies) {
                if (c.line == t.line) {
                    rr.read_as = c.kind;
                }
            }
        } else {
            rr.read_as = "action";
        }
        rr.turned = e.turned;
        add_bounded(r, r.readings, std::move(rr));
    }
    r.other_readings.assign(walk.other_readings.begin(), walk.other_readings.end());
}

// One duel followed on the rules: where lines can be read either way, with the readings under
// which it agrees; when it parts from the rules, the action whose change would make it agree.
void check_duel(const duel_plan& plan, const verify_options& options, replay_programs& programs,
                duel_report& r) {
    const duel_report blank = r;
    std::set<size_t> readings;
    {
        replay direct(plan, options, programs, r);
        direct.run();
        if (!r.agrees() && !direct.either_way.empty()) {
            int trials = 0;
            if (auto found = agreeing_readings(plan, options, programs, {}, {}, trials)) {
                readings = std::move(*found);
            }
        }
        if (readings.empty()) {
            note_readings(direct, plan, r);
        }
    }
    if (!readings.empty()) {
        r = blank;
        replay direct(plan, options, programs, r);
        direct.other_readings = readings;
        direct.run();
        note_readings(direct, plan, r);
    }
    if (!r.conflicts.empty()) {
        r.first_part = r.conflicts.front();
    }

    // A log that parts from the rules only by its consequences (a later refusal, a different end, a
    // set ID of another battle): find the earliest action whose change makes all of it agree.
    const bool data_fault = !r.errors.empty() && r.errors.front().line == 0 && r.actions.empty();
    const int first_conflict = r.conflicts.empty() ? 0 : r.conflicts.front().action;
    if (options.locate && !r.conflicts.empty() && first_conflict > 0 && !data_fault) {
        const int last = std::min<int>(first_conflict, static_cast<int>(r.actions.size()));
        for (int k = 1; k <= last; ++k) {
            const std::string original = r.actions[k - 1].digits;
            duel_report::candidate_change found{k, r.actions[k - 1].line, original, {}};
            for (int pos = 0; pos < 5; ++pos) {
                for (char c = '0'; c <= '9'; ++c) {
                    const bool possible = c != original[pos] && (pos != 0 || (c >= '1' && c <= '3')) &&
                                          (pos != 1 || (c >= '4' && c <= '6')) && (pos != 2 || c != '0') &&
                                          (pos != 4 || c <= '2');
                    if (!possible) {
                        continue;
                    }
                    std::string changed = original;
                    changed[pos] = c;
                    duel_report trial;
                    replay alternative(plan, options, programs, trial);
                    alternative.other_readings = readings;
                    alternative.override_action = k;
                    alternative.override_digits = changed;
                    alternative.stop_at_first_conflict = true;
                    alternative.run();
                    if (trial.agrees()) {
                        found.replacements.push_back(changed);
                    }
                }
            }
            if (!found.replacements.empty()) {
                r.changes.push_back(std::move(found));
            }
        }
        for (const auto& c : r.changes) {
            if (!r.change.empty()) {
                r.change += "; or ";
            }
            r.change += line_ref(c.line) + ": " + c.logged + " -> " + c.replacements.front();
            for (size_t i = 1; i < c.replacements.size(); ++i) {
                r.change += (i == 1 ? " (or " : ", ") + c.replacements[i];
            }
            if (c.replacements.size() > 1) {
                r.change += ")";
            }
        }
        if (!r.changes.empty()) {
            const auto& c = r.changes.front();
            std::string why = "BATTLE NUMBER " + c.logged + " is not what was played: with " +
                              c.replacements.front() +
                              " in its place the whole rest of the log follows the rules";
            if (r.changes.size() > 1) {
                why += "; a change at action";
                for (size_t i = 1; i < r.changes.size(); ++i) {
                    why += (i == 1 ? " " : ", ") + std::to_string(r.changes[i].action);
                }
                why += " would also do, so the log alone cannot tell which was altered";
            }
            r.first_part = part_point{c.action, c.line, why};
        }
    }
}

// How many duels a report lists in full; the duels beyond are checked all the same, and those
// that do not agree are listed too (up to the same bound again).
constexpr size_t listed_duels_at_most = 100;

// The check's home: the options' own, or one made for this check. An error when none can be made.
std::shared_ptr<const replay_home> home_of(const verify_options& options) {
    return options.home ? options.home : std::make_shared<const replay_home>();
}

// The tables of `runtime_dir`, loaded as a program loads them: beside a new player's save. An error
// when they cannot be.
std::optional<std::string> load_replay_tables(const verify_options& options, const replay_home& home,
                                              game_data& data) {
    if (home.problem()) {
        return *home.problem();
    }
    data.data_dir = options.runtime_dir;
    data.home_dir = home.dir();
    return load_tables(data);
}

std::string data_problem(const verify_options& options, const std::string& failure) {
    return "the program's data cannot be loaded from " + options.runtime_dir.string() + "/dat: " + failure +
           " (give the folder that holds dat/ with --data)";
}

// The duel of `span` checked on its own, numbered `index` (0-based).
duel_report check_span(const parsed_log& log, const duel_span& span, int index, const game_data& data,
                       const verify_options& options, replay_programs& programs) {
    duel_report d;
    d.index = index + 1;
    d.first_line = span.first_line;
    d.last_line = span.last_line;
    const players found = find_players(log.tokens, span.begin);
    if (const std::optional<duel_plan> plan = make_plan(log, span.begin, span.end, found, data, d)) {
        check_duel(*plan, options, programs, d);
    }
    return d;
}

void note_left_off(duel_report& d) {
    if (d.left_off > 0) {
        d.notes.push_back(std::to_string(d.left_off) +
                          " further entries of this duel's report are "
                          "counted, not listed");
    }
}

}  // namespace

replay_home::replay_home() {
    const std::filesystem::path parent = fast_work_dir();
    // A name nobody can guess or hold already: mkdtemp makes the folder for this check alone.
    std::string pattern = (parent / "lumare-check-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        const std::error_code ec(errno, std::generic_category());
        problem_ =
            "cannot make a folder for the replay's programs in " + parent.string() + ": " + ec.message();
        return;
    }
    dir_ = pattern;
    tmy fresh = default_save();
    const std::string bytes = save_file_bytes(fresh);
    std::ofstream out(dir_ / "my.dat", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        problem_ = "cannot write " + (dir_ / "my.dat").string();
    }
}

replay_home::~replay_home() {
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::vector<duel_span> find_duels(const parsed_log& log) {
    std::vector<duel_span> spans;
    const auto& tokens = log.tokens;
    size_t begin = 0;
    while (begin < tokens.size()) {
        const players found = find_players(tokens, begin);
        const size_t end = duel_end(tokens, begin, found);
        if (found.w[0] == nullptr && !spans.empty()) {
            // Talk after the last duel, perhaps a proposal nobody took up: no duel of its own.
            spans.back().end = end;
            spans.back().last_line = tokens[end - 1].line;
        } else {
            spans.push_back({begin, end, tokens[begin].line, tokens[end - 1].line});
        }
        begin = end;
    }
    if (spans.empty()) {
        spans.push_back({});  // a log without texts: one duel that will say what it lacks
    }
    return spans;
}

struct duel_follower::impl {
    parsed_log log;
    verify_options options;
    std::shared_ptr<const replay_home> home;
    std::unique_ptr<replay_programs> programs;
    duel_report r;
    std::optional<duel_plan> plan;
    std::unique_ptr<replay> walk;
};

duel_follower::duel_follower(const parsed_log& log, const verify_options& options, int watched_role,
                             watch_host* shown, int duel_index, const duel_report* checked)
    : impl_(std::make_unique<impl>()) {
    impl_->log = log;
    impl_->options = options;
    impl_->home = home_of(options);
    game_data data;
    if (const auto failure = load_replay_tables(options, *impl_->home, data)) {
        impl_->r.errors.push_back({0, data_problem(options, *failure)});
        return;
    }
    const std::vector<duel_span> spans = find_duels(impl_->log);
    const duel_span span =
        spans[std::clamp<size_t>(static_cast<size_t>(std::max(duel_index, 0)), 0, spans.size() - 1)];
    impl_->r.index = duel_index + 1;
    impl_->r.first_line = span.first_line;
    impl_->r.last_line = span.last_line;
    const players found = find_players(impl_->log.tokens, span.begin);
    impl_->plan = make_plan(impl_->log, span.begin, span.end, found, data, impl_->r);
    if (impl_->plan) {
        impl_->programs = std::make_unique<replay_programs>(impl_->options, impl_->home->dir());
        impl_->walk = std::make_unique<replay>(*impl_->plan, impl_->options, *impl_->programs, impl_->r);
        impl_->walk->watched_role = watched_role;
        impl_->walk->shown = shown;
        if (checked != nullptr) {
            impl_->walk->other_readings.insert(checked->other_readings.begin(),
                                               checked->other_readings.end());
        }
    }
}

duel_follower::~duel_follower() = default;

bool duel_follower::start() {
    return impl_->walk && impl_->walk->start();
}

bool duel_follower::next_action() {
    return impl_->walk && impl_->walk->next_action();
}

bool duel_follower::finished() const {
    return !impl_->walk || impl_->walk->finished();
}

int duel_follower::actions_played() const {
    return static_cast<int>(impl_->r.actions.size());
}

const duel_report& duel_follower::report() const {
    return impl_->r;
}

program* duel_follower::program_of(int role) {
    return impl_->walk ? impl_->walk->program_of(role) : nullptr;
}

duel_report verify_duel(const parsed_log& log, const verify_options& options, int index) {
    const std::shared_ptr<const replay_home> home = home_of(options);
    game_data data;
    if (const auto failure = load_replay_tables(options, *home, data)) {
        duel_report d;
        d.errors.push_back({0, data_problem(options, *failure)});
        return d;
    }
    const std::vector<duel_span> spans = find_duels(log);
    const size_t k = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, spans.size() - 1);
    replay_programs programs(options, home->dir());
    duel_report d = check_span(log, spans[k], static_cast<int>(k), data, options, programs);
    note_left_off(d);
    return d;
}

verify_report verify_log(const parsed_log& log, const verify_options& options) {
    verify_report r;
    r.encoding = log.encoding;
    r.lines = log.line_count;

    // The tables, loaded as a program loads them: beside a new player's save.
    const std::shared_ptr<const replay_home> home = home_of(options);
    game_data data;
    if (const std::optional<std::string> failure = load_replay_tables(options, *home, data)) {
        duel_report d;
        d.errors.push_back({0, data_problem(options, *failure)});
        r.duels.push_back(std::move(d));
        r.duel_count = 1;
        static_cast<duel_report&>(r) = r.duels.front();
        return r;
    }
    const std::vector<duel_span> spans = find_duels(log);
    // Beyond the listed duels only the verdict counts: the search for the action to blame, which
    // replays a disagreeing duel many times over, is left to the duels that are listed.
    verify_options verdict_only = options;
    replay_programs programs(options, home->dir());
    verdict_only.locate = false;
    size_t disagreeing_unlisted = 0;
    for (size_t k = 0; k < spans.size(); ++k) {
        const bool listed = k < listed_duels_at_most;
        duel_report d =
            check_span(log, spans[k], static_cast<int>(k), data, listed ? options : verdict_only, programs);
        ++r.duel_count;
        if (!listed) {
            ++r.duels_unlisted;
            if (d.agrees()) {
                ++r.duels_agreeing_unlisted;
                continue;
            }
            if (disagreeing_unlisted++ >= listed_duels_at_most) {
                continue;
            }
            // Listed after all: a duel that does not agree is what the reader looks for.
            --r.duels_unlisted;
            if (options.locate) {
                d = check_span(log, spans[k], static_cast<int>(k), data, options, programs);
            }
        }
        note_left_off(d);
        r.duels.push_back(std::move(d));
    }
    static_cast<duel_report&>(r) = r.duels.front();
    return r;
}

}  // namespace lumare
