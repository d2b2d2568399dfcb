// The verifier's report, for a reader and for a program.
#include <cstdio>
#include <string>

#include "verify/replay.h"

namespace lumare {
namespace {

// Codes 0 to 5 pick an entry of the table: 2 gives <眠>, and 0 gives an empty mark, so a fighter
// without an ailment gets nothing after the numbers. The views point at string literals, so they
// stay valid after the return.
std::string_view ailment_mark(int32_t code) {
    static constexpr std::string_view marks[] = {"", "<毒>", "<眠>", "<呪>", "<↓>", "<石>"};
    // The range test has to come before the indexing. A negative code or one above 5 yields no
    // mark instead of a read outside the table.
    return code >= 0 && code <= 5 ? marks[code] : "";
}

std::string_view blessing_mark(int32_t code) {
    static constexpr std::string_view marks[] = {"", "<癒>", "<↑>", "<盾>", "<雲>", "<約>"};
    return code >= 0 && code <= 5 ? marks[code] : "";
}

// The marks follow the numbers without a space, ailment first. A fighter named A with hp 120, mp
// 30, bad_st 1 and good_st 3 reads "A 120/30<毒><盾>".
std::string fighter_text(const fighter_view& f) {
    std::string s = f.name + " " + std::to_string(f.hp) + "/" + std::to_string(f.mp);
    s += ailment_mark(f.bad_st);
    s += blessing_mark(f.good_st);
    return s;
}

// All three fighters are written in slot order whatever their state, so the position in the line
// tells the slot.
std::string side_text(const std::array<fighter_view, 3>& side) {
    return fighter_text(side[0]) + ", " + fighter_text(side[1]) + ", " + fighter_text(side[2]);
}

std::string at_line(int line) {
    return line > 0 ? "line " + std::to_string(line) + ": " : std::string();
}

std::string numbers_text(const std::array<int32_t, 5>& n) {
    return std::to_string(n[0]) + " / " + std::to_string(n[1]) + " / " + std::to_string(n[2]) + " / " +
           std::to_string(n[3]) + " / " + std::to_string(n[4]);
}

// --- JSON ---------------------------------------------------------------------------------------

std::string json_string(std::string_view s) {
    // The surrounding quotes are added here, so callers join the result as a finished JSON value
    // and must not quote it again.
    std::string out = "\"";
    for (char c : s) {
        // Plain char may be signed. Without the cast, a byte of 0x80 or more, as in Japanese text,
        // could be negative, pass the "below 0x20" test and be written as a control character.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            // Every other byte is copied unchanged, which keeps multi-byte characters whole.
            // Nothing is converted here, so the text has to be UTF-8 already for the output to be
            // valid JSON.
            out += c;
        }
    }
    out += '"';
    return out;
}

// Ailment and blessing are written as their raw codes, not as the marks of the text report, so a
// code outside 0 to 5 still shows here.
std::string fighter_json(const fighter_view& f) {
    return "{\"name\":" + json_string(f.name) + ",\"card\":" + std::to_string(f.card_no) +
           ",\"hp\":" + std::to_string(f.hp) + ",\"mp\":" + std::to_string(f.mp) +
           ",\"element\":" + std::to_string(f.element) + ",\"ailment\":" + std::to_string(f.bad_st) +
           ",\"blessing\":" + std::to_string(f.good_st) + "}";
}

std::string side_json(const std::array<fighter_view, 3>& side) {
    return "[" + fighter_json(side[0]) + "," + fighter_json(side[1]) + "," + fighter_json(side[2]) + "]";
}

std::string numbers_json(const std::array<int32_t, 5>& n) {
    std::string s = "[";
    for (int k = 0; k < 5; ++k) {
        // The comma goes before each number except the first, so none trails at the end: 1, 2, 3,
        // 4, 5 becomes [1,2,3,4,5].
        s += (k ? "," : "") + std::to_string(n[k]);
    }
    return s + "]";
}

std::string part_json(const part_point& p) {
    return "{\"action\":" + std::to_string(p.action) + ",\"line\":" + std::to_string(p.line) +
           ",\"why\":" + json_string(p.why) + "}";
}

// Joins the items in the vector's order, and an empty vector gives []. What `each` returns goes in
// unescaped, so it must be a std::string holding one complete JSON value.
template <typename T, typename F>
std::string list_json(const std::vector<T>& items, F each) {
    std::string s = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        s += (i ? "," : "") + each(items[i]);
    }
    return s + "]";
}

// Writes one duel from top to bottom: players, actions, outcome, copies and readings, IDs, then
// the verdict. It takes the base type, so report_text can hand it either an entry of `duels` or
// the whole report, whose own fields are the first duel's.
std::string duel_text(const duel_report& r) {
    std::string s;
    // A line of 0 means that no warrior number was found. The proposer's line decides for the
    // whole block, the accepter's numbers, the roles and the verification IDs included.
    if (r.proposer_number_line > 0) {
        s += "Proposer" + (r.proposer_speaker.empty() ? std::string() : " " + r.proposer_speaker) +
             ": 戦士No. " + numbers_text(r.proposer_number) + " (line " +
             std::to_string(r.proposer_number_line) + ")\n";
        s += "Accepter" + (r.accepter_speaker.empty() ? std::string() : " " + r.accepter_speaker) +
             ": 戦士No. " + numbers_text(r.accepter_number) + " (line " +
             std::to_string(r.accepter_number_line) + ")\n";
        s += "Roles from " + r.roles_from + "\n";
        s += "Verification IDs by the rules: proposer 検証ＩＤ：" +
             std::to_string(r.proposer_verification_id) + ", accepter 検証ＩＤ：" +
             std::to_string(r.accepter_verification_id) + "\n";
    }
    for (const bystander_report& b : r.bystanders) {
        s += "Bystander " + b.speaker + " (from line " + std::to_string(b.first_line) +
             "): " + std::to_string(b.texts) + (b.texts == 1 ? " text" : " texts") + " not followed\n";
    }
    for (const action_report& a : r.actions) {
        // The chance digit is the fourth of the five, at index 3: for 24130 it is 3. substr throws
        // std::out_of_range on a string shorter than three characters, so this relies on `digits`
        // holding the full number.
        s += "\nAction " + std::to_string(a.index) + " (line " + std::to_string(a.line) + "), turn " +
             std::to_string(a.turn) + ", " + a.actor + ": " + a.digits + " = slot " +
             std::to_string(a.attacker) + " on slot " + std::to_string(a.target) + ", " +
             (a.technique.empty() ? "no technique" : a.technique) + ", chance " + a.digits.substr(3, 1) +
             "\n";
        s += "  proposer: " + side_text(a.proposer) + "\n";
        s += "  accepter: " + side_text(a.accepter) + "\n";
    }
    s += "\n";
    // Winner, manner and set IDs mean something only once the duel has ended. Before that their
    // fields hold just defaults, so they are left out.
    if (r.ended) {
        s += "Outcome: the " + r.winner + " wins (" + r.how + ") after action " +
             std::to_string(r.ended_after_action) + "\n";
        s += "Set IDs by the rules: proposer セットID：" + std::to_string(r.proposer_set_id) +
             ", accepter セットID：" + std::to_string(r.accepter_set_id) + "\n";
    } else {
        s += "Outcome: the duel did not end\n";
    }
    // Any kind other than "echo" is worded as a repeat, so a new kind of copy would need its own
    // case here.
    for (const copy_report& c : r.copies) {
        s += "Not played: line " + std::to_string(c.line) + ": " + c.digits +
             (c.speaker.empty() ? std::string() : " from " + c.speaker) +
             (c.kind == "echo" ? " echoes" : " repeats") + " action " + std::to_string(c.action) + " (line " +
             std::to_string(c.of_line) + ")\n";
    }
    // "action" is worded as "an action", while "echo" and "repeat" become "a copy (echo)" and "a
    // copy (repeat)". The closing remark appears only when the first reading was given up for this
    // one.
    for (const reading_report& g : r.readings) {
        s += "Read either way: line " + std::to_string(g.line) + ": " + g.digits +
             (g.speaker.empty() ? std::string() : " from " + g.speaker) + ", the digits of action " +
             std::to_string(g.same_as_action) + ", read as " +
             (g.read_as == "action" ? std::string("an action") : "a copy (" + g.read_as + ")") +
             (g.turned ? ": the other reading does not agree with the rules, this one does\n" : "\n");
    }
    if (!r.ids.empty()) {
        s += "IDs in the log:\n";
        for (const id_report& id : r.ids) {
            s += "  line " + std::to_string(id.line) + ": " + id.kind + " ID " + id.logged;
            if (!id.side.empty()) {
                s += " (" + id.side + ")";
            }
            s += id.ok ? " ok"
                       : (" WRONG" +
                          (id.expected ? ", the rules give " + std::to_string(*id.expected) : std::string()));
            s += "\n";
        }
    }
    // The verdict is taken from ids_ok and not worked out from the list above, because that list
    // may be cut at the report's bounds.
    s += std::string("Every ID in the log is the one the rules give: ") + (r.ids_ok ? "yes" : "no") + "\n";
    for (const part_point& c : r.conflicts) {
        s += "Conflict: " + at_line(c.line) + "action " + std::to_string(c.action) + ": " + c.why + "\n";
    }
    // Three cases: a known parting point is printed with the changes that would mend it; with
    // neither a parting point nor errors, the agreement is stated; with errors alone, nothing is
    // said here and the lines below explain.
    if (r.first_part) {
        s += "Log and rules part at action " + std::to_string(r.first_part->action) + " (line " +
             std::to_string(r.first_part->line) + "): " + r.first_part->why + "\n";
        if (!r.change.empty()) {
            s += "Changes that make the whole log agree: " + r.change + "\n";
        }
    } else if (r.errors.empty()) {
        s += "Log and rules agree throughout\n";
    }
    for (const log_problem& e : r.errors) {
        s += "Cannot follow the log: " + at_line(e.line) + e.message + "\n";
    }
    for (const std::string& n : r.notes) {
        s += "Note: " + n + "\n";
    }
    return s;
}

// The fields of one duel, without the braces around them.
std::string duel_json(const duel_report& r) {
    // The first field has no comma before it and each later one brings its own. The caller can
    // therefore put fields of its own in front, and must supply the braces and the joining comma.
    std::string s;
    // set_id is null until the duel has ended, so that the default 0 can't be taken for a real ID.
    // The accepter's object follows the same rule.
    s += "\"proposer\":{\"speaker\":" + json_string(r.proposer_speaker) +
         ",\"warrior_number\":" + numbers_json(r.proposer_number) +
         ",\"line\":" + std::to_string(r.proposer_number_line) +
         ",\"verification_id\":" + std::to_string(r.proposer_verification_id) +
         ",\"set_id\":" + (r.ended ? std::to_string(r.proposer_set_id) : "null") + "}";
    s += ",\"accepter\":{\"speaker\":" + json_string(r.accepter_speaker) +
         ",\"warrior_number\":" + numbers_json(r.accepter_number) +
         ",\"line\":" + std::to_string(r.accepter_number_line) +
         ",\"verification_id\":" + std::to_string(r.accepter_verification_id) +
         ",\"set_id\":" + (r.ended ? std::to_string(r.accepter_set_id) : "null") + "}";
    s += ",\"roles_from\":" + json_string(r.roles_from);
    // The battle number is written as a string because a JSON number may not start with a zero,
    // and 02130 would lose its first digit. A negative logged_turn, the default, becomes null,
    // which keeps it apart from a logged 0.
    s += ",\"actions\":" + list_json(r.actions, [](const action_report& a) {
             return "{\"index\":" + std::to_string(a.index) + ",\"line\":" + std::to_string(a.line) +
                    ",\"battle_number\":" + json_string(a.digits) + ",\"actor\":" + json_string(a.actor) +
                    ",\"turn\":" + std::to_string(a.turn) +
                    ",\"logged_turn\":" + (a.logged_turn >= 0 ? std::to_string(a.logged_turn) : "null") +
                    ",\"attacker\":" + std::to_string(a.attacker) +
                    ",\"target\":" + std::to_string(a.target) + ",\"technique\":" + json_string(a.technique) +
                    ",\"proposer\":" + side_json(a.proposer) + ",\"accepter\":" + side_json(a.accepter) +
                    ",\"mirrored\":" + (a.mirrored ? "true" : "false") + "}";
         });
    // The key is present in either case: an object once the duel has ended, null before. A reader
    // can test this one value instead of looking at the winner.
    s += ",\"outcome\":";
    if (r.ended) {
        s += "{\"winner\":" + json_string(r.winner) + ",\"how\":" + json_string(r.how) +
             ",\"after_action\":" + std::to_string(r.ended_after_action) + "}";
    } else {
        s += "null";
    }
    // `logged` stays a string, exactly as written in the chat, while `expected` is a number, or
    // null when the side is unknown.
    s += ",\"ids\":" + list_json(r.ids, [](const id_report& id) {
             return "{\"kind\":" + json_string(id.kind) + ",\"line\":" + std::to_string(id.line) +
                    ",\"speaker\":" + json_string(id.speaker) + ",\"logged\":" + json_string(id.logged) +
                    ",\"side\":" + json_string(id.side) +
                    ",\"expected\":" + (id.expected ? std::to_string(*id.expected) : "null") +
                    ",\"ok\":" + (id.ok ? "true" : "false") + "}";
         });
    // The std::string around the choice is needed: adding two string literals directly would be
    // adding two pointers, which does not compile.
    s += ",\"ids_ok\":" + std::string(r.ids_ok ? "true" : "false");
    s += ",\"conflicts\":" + list_json(r.conflicts, part_json);
    s += ",\"first_part\":" + (r.first_part ? part_json(*r.first_part) : std::string("null"));
    // The inner list holds every replacement for one action, such as "24100" and "24110" for a
    // logged "24130". The one-line `change` of the text report is not repeated, since this list
    // carries the same facts in parts.
    s += ",\"changes\":" + list_json(r.changes, [](const duel_report::candidate_change& c) {
             return "{\"action\":" + std::to_string(c.action) + ",\"line\":" + std::to_string(c.line) +
                    ",\"logged\":" + json_string(c.logged) + ",\"replacements\":" +
                    list_json(c.replacements, [](const std::string& d) { return json_string(d); }) + "}";
         });
    s += ",\"bystanders\":" + list_json(r.bystanders, [](const bystander_report& b) {
             return "{\"speaker\":" + json_string(b.speaker) +
                    ",\"first_line\":" + std::to_string(b.first_line) +
                    ",\"texts\":" + std::to_string(b.texts) + "}";
         });
    // `line` is where the copy stands and `of_line` where the action it copies stands; `action` is
    // that action's 1-based index in "actions".
    s += ",\"copies\":" + list_json(r.copies, [](const copy_report& c) {
             return "{\"kind\":" + json_string(c.kind) + ",\"line\":" + std::to_string(c.line) +
                    ",\"speaker\":" + json_string(c.speaker) + ",\"battle_number\":" + json_string(c.digits) +
                    ",\"action\":" + std::to_string(c.action) + ",\"of_line\":" + std::to_string(c.of_line) +
                    "}";
         });
    s += ",\"readings\":" + list_json(r.readings, [](const reading_report& g) {
             return "{\"line\":" + std::to_string(g.line) + ",\"speaker\":" + json_string(g.speaker) +
                    ",\"battle_number\":" + json_string(g.digits) +
                    ",\"same_as_action\":" + std::to_string(g.same_as_action) +
                    ",\"read_as\":" + json_string(g.read_as) +
                    ",\"turned\":" + (g.turned ? "true" : "false") + "}";
         });
    s += ",\"errors\":" + list_json(r.errors, [](const log_problem& e) {
             return "{\"line\":" + std::to_string(e.line) + ",\"message\":" + json_string(e.message) + "}";
         });
    s += ",\"notes\":" + list_json(r.notes, [](const std::string& n) { return json_string(n); });
    // A value above 0 tells the reader that some lists above were shortened, so their lengths are
    // not the full counts.
    s += ",\"left_off\":" + std::to_string(r.left_off);
    return s;
}

}  // namespace

// With at most one duel the report itself is passed as its duel_report base and `duels` is not
// read. A log without a duel therefore still gets the errors and notes held in those top fields.
std::string report_text(const verify_report& r) {
    std::string s = "Chat log: " + std::to_string(r.lines) + " lines, " + r.encoding;
    if (r.duel_count <= 1) {
        return s + "\n" + duel_text(r);
    }
    s += ", " + std::to_string(r.duel_count) + " duels\n";
    for (const duel_report& d : r.duels) {
        s += "\n=== Duel " + std::to_string(d.index) + " (lines " + std::to_string(d.first_line) + " to " +
             std::to_string(d.last_line) + ") ===\n" + duel_text(d);
    }
    // Listed duels and these counts together make up the whole log. With 12 unlisted and 11
    // agreeing, the last line says "no" even if every listed duel agrees.
    if (r.duels_unlisted > 0) {
        s += "\n" + std::to_string(r.duels_unlisted) +
             " further duels checked, not listed: " + std::to_string(r.duels_agreeing_unlisted) +
             " of them agree with the rules\n";
    }
    s += std::string("\nEvery duel of the log agrees with the rules: ") + (r.agrees() ? "yes" : "no") + "\n";
    return s;
}

// The top level holds the first duel's fields as a one-duel report always had them; "agrees" is the
// verdict on the whole log, and "duels" lists every duel, the first included.
std::string report_json(const verify_report& r) {
    std::string s = "{";
    s += "\"encoding\":" + json_string(r.encoding) + ",\"lines\":" + std::to_string(r.lines);
    // agrees() is not virtual: called on a verify_report it judges all duels, but through a
    // duel_report reference it would judge only the first. That is why the verdict is written here
    // and not in duel_json.
    s += ",\"agrees\":" + std::string(r.agrees() ? "true" : "false");
    s += "," + duel_json(r);
    // Each entry puts its index, line span and own verdict before the shared fields of duel_json.
    // Here d is a duel_report, so agrees() speaks for that duel alone.
    s += ",\"duels\":" + list_json(r.duels, [](const duel_report& d) {
             return "{\"index\":" + std::to_string(d.index) +
                    ",\"first_line\":" + std::to_string(d.first_line) +
                    ",\"last_line\":" + std::to_string(d.last_line) +
                    ",\"agrees\":" + (d.agrees() ? "true" : "false") + "," + duel_json(d) + "}";
         });
    // The counts are written for a one-duel log too, so a reader can compare duel_count with the
    // length of "duels" without first checking that the keys exist.
    s += ",\"duel_count\":" + std::to_string(r.duel_count) +
         ",\"duels_unlisted\":" + std::to_string(r.duels_unlisted) +
         ",\"duels_agreeing_unlisted\":" + std::to_string(r.duels_agreeing_unlisted);
    s += "}\n";
    return s;
}

}  // namespace lumare
