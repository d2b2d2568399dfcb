// The techniques, abilities and icons as a table: (field, icons, attacker, target, technique, digit)
// -> resulting field. Every row runs twice: as the own action (duel_phase 3) and, on the mirrored
// field with the icons exchanged, as the opponent's action (duel_phase 4); both must give the same
// result seen from either side. No row may draw from the random generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/battle/battle_fixture.h"

namespace lumare::test {
namespace {

// Runs one action of a duel per row and compares all six fighters with a hand-written result. A
// row starts from the base field, swaps in the fighters of `setup`, and `run_case` plays `code`
// from `atk` to `tgt` on `digit`; the result must be the starting field with only the fighters of
// `changed` replaced. A slot left out of `changed` is therefore a claim too: it must come out
// exactly as it went in. The tests further down use the same fixture to check the texts, the
// sounds and the link between card names and abilities.
struct technique_case {
    // Put on the failure trace by each test, because the generated tests are otherwise known only
    // by their number in the table.
    const char* what;
    // An entry replaces the whole fighter, so a row that only wants other HP must still restate
    // MP, element, ailment, blessing and card.
    std::vector<std::pair<int, tchar>> setup;  // slots that differ from the base field
    // The first two places belong to the attacker's side and the last two to the defender's, with
    // -1 for an empty place: {-1, -1, 4, 4} gives the defender two icons 4.
    icon_set icons;
    // Field slots, 1 to 3 for the own side and 4 to 6 for the opponent's. Rows are written with
    // the attacker on the own side; `run_case` does the exchange for the other direction.
    int atk, tgt;
    // `code` holds the technique's number in its tens and its sub number in its units, so 52 is
    // waza_no 5 with waza_sub 2. `digit` is the chance digit that decides hits, criticals and
    // replacing abilities.
    int32_t code, digit;
    // Whole fighters again, laid over the field after `setup`. An empty list says that the action
    // changes nobody, as in the rows where an icon stops the technique.
    std::vector<std::pair<int, tchar>> changed;  // slots whose result differs from the start
};

// Base field for reference:
//   1 甲 hp6 mp4 光   2 乙 hp5 mp3 火   3 丙 hp4 mp2 無
//   4 丁 hp9 mp5 闇   5 戊 hp8 mp2 水   6 己 hp7 mp6 無
const icon_set none{};

// clang-format off
const std::vector<technique_case> cases = {
    // --- でこぴん: modifiers, floor before the critical, miss, immunity, icons 37 / 38 / 4 ----------
    {"flick with element advantage", {}, none, 1, 4, 10, 0,
     {{1, F("甲", 0, 4, 1, 0, 0, 1)}, {4, F("丁", 2, 5, 2, 0, 0, 2)}}},
    {"flick with every physical modifier in order",
     {{1, F("甲", 10, 4, 3, 0, 2, 1)}, {4, F("丁", 13, 5, 4, 4, 3, 2)}}, none, 1, 4, 10, 0,
     {{1, F("甲", 0, 4, 3, 0, 2, 1)}, {4, F("丁", 2, 5, 4, 4, 3, 2)}}},
    {"flick on the same element", {{1, F("甲", 10, 4, 2, 0, 0, 1)}}, none, 1, 4, 10, 0,
     {{1, F("甲", 1, 4, 2, 0, 0, 1)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}}},
    {"flick floors before its critical",
     {{1, F("甲", 1, 4, 2, 0, 0, 1)}, {4, F("丁", 9, 5, 2, 0, 3, 2)}}, none, 1, 4, 10, 3,
     {{1, F("甲", 0, 4, 2, 0, 0, 1)}, {4, F("丁", 7, 5, 2, 0, 3, 2)}}},
    {"flick misses on 4", {}, none, 1, 4, 10, 4, {{1, F("甲", 0, 4, 1, 0, 0, 1)}}},
    {"flick on a damage-immune target", {{4, F("ｵｸﾀﾋﾞｱﾝ妃", 9, 5, 2, 0, 0, 105)}}, none, 1, 4, 10, 0,
     {{1, F("甲", 0, 4, 1, 0, 0, 1)}}},
    {"flick on 堕ちるｶﾙﾛ", {{1, F("甲", 20, 4, 1)}, {4, F("堕ちるｶﾙﾛ", 9, 5, 2, 0, 0, 106)}}, none, 1, 4, 10, 0,
     {{1, F("甲", 11, 4, 1)}}},
    {"two icons 37 heal once", {{5, F("戊", 3, 2, 4, 0, 0, 4)}}, {37, 37, -1, -1}, 1, 5, 10, 0,
     {{1, F("甲", 4, 4, 1, 0, 0, 1)}, {5, F("戊", 0, 2, 4, 0, 0, 4)}}},
    {"two icons 38 floor the counter at 0", {{5, F("戊", 1, 2, 4, 0, 0, 4)}}, {38, 38, -1, -1}, 1, 5, 10, 0,
     {{5, F("戊", 0, 2, 4, 0, 0, 4)}}},
    {"icons 4 of the defender raise a 無 target's counter", {{1, F("甲", 20, 4, 1)}}, {-1, -1, 4, 4},
     1, 6, 10, 0,
     {{1, F("甲", 11, 4, 1)}, {6, F("己", 0, 6, 0, 0, 0, 5)}}},
    {"icons 4 of the attacker do nothing for it", {{1, F("甲", 20, 4, 1)}}, {4, 4, -1, -1}, 1, 6, 10, 0,
     {{1, F("甲", 13, 4, 1)}, {6, F("己", 0, 6, 0, 0, 0, 5)}}},
    {"タキオニアン takes no counter", {{1, F("タキオニアン", 6, 4, 1, 0, 0, 122)}}, none, 1, 4, 10, 0,
     {{4, F("丁", 2, 5, 2, 0, 0, 2)}}},

    // --- 弓矢狼: the floor after the critical, the ring, icon 36, the archer bonus -----------------
    {"arrows floor after their critical",
     {{1, F("甲", 1, 4, 2, 0, 0, 1)}, {4, F("丁", 9, 5, 2, 0, 3, 2)}}, none, 1, 4, 11, 7,
     {{1, F("甲", 0, 4, 2, 0, 0, 1)}, {5, F("戊", 7, 2, 4, 0, 0, 4)}}},
    {"second arrow from slot 3 of a side flies to slot 1, which is dead",
     {{1, F("甲", 10, 4, 1)}, {4, dead(2)}}, {-1, -1, 4, 4}, 1, 6, 11, 0,
     {{1, F("甲", 4, 4, 1)}, {6, F("己", 1, 6, 0, 0, 0, 5)}}},
    {"魔矢 with icons 36 and its bonus on 6", {{1, F("魔矢", 10, 4, 3, 0, 0, 98)}}, {36, 36, -1, -1}, 1, 4, 11, 6,
     {{1, F("魔矢", 0, 4, 3, 0, 0, 98)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}, {5, F("戊", 2, 2, 4, 0, 0, 4)}}},
    {"魔矢 without its digit", {{1, F("魔矢", 10, 4, 3, 0, 0, 98)}}, none, 1, 4, 11, 5,
     {{1, F("魔矢", 0, 4, 3, 0, 0, 98)}, {4, F("丁", 3, 5, 2, 0, 0, 2)}, {5, F("戊", 4, 2, 4, 0, 0, 4)}}},

    // --- 占星術 and 赤い風: overflow, magic modifiers, icons 5, immunity --------------------------------
    {"astrology spills into HP", {{1, F("甲", 6, 8, 1)}}, none, 1, 4, 20, 0,
     {{1, F("甲", 6, 3, 1)}, {4, F("丁", 5, 0, 2, 0, 0, 2)}}},
    {"astrology's counter spills into the attacker's HP", {}, none, 1, 4, 20, 0,
     {{1, F("甲", 5, 0, 1, 0, 0, 1)}, {4, F("丁", 9, 0, 2, 0, 0, 2)}}},
    {"astrology with every magic modifier and icons 5",
     {{1, F("甲", 6, 8, 1, 0, 2)}, {6, F("己", 7, 6, 0, 4, 4, 5)}}, {-1, -1, 5, 5}, 1, 6, 20, 0,
     {{1, F("甲", 6, 0, 1, 0, 2)}, {6, F("己", 6, 0, 0, 4, 4, 5)}}},
    {"astrology on 閻魔", {{1, F("甲", 6, 8, 1)}, {4, F("閻魔", 9, 5, 2, 0, 0, 102)}}, none, 1, 4, 20, 0,
     {{1, F("甲", 6, 3, 1)}}},
    {"red wind over the whole side", {{1, F("甲", 6, 8, 1)}}, none, 1, 4, 50, 0,
     {{1, F("甲", 1, 0, 1)}, {4, F("丁", 8, 0, 2, 0, 0, 2)}, {5, F("戊", 8, 0, 4, 0, 0, 4)}}},

    // --- シルヴィア剣, 吸血, タマネギ斬り ----------------------------------------------------------------
    {"sylvia sword over the whole side", {{1, F("甲", 20, 4, 1)}}, none, 1, 5, 30, 0,
     {{1, F("甲", 9, 4, 1)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}, {5, F("戊", 0, 2, 4, 0, 0, 4)},
      {6, F("己", 1, 6, 0, 0, 0, 5)}}},
    {"sylvia sword misses everyone on 5", {{1, F("甲", 20, 4, 1)}}, none, 1, 5, 30, 5, {{1, F("甲", 9, 4, 1)}}},
    {"sylvia sword skips the dead", {{1, F("甲", 20, 4, 1)}, {5, dead(4)}}, none, 1, 4, 30, 0,
     {{1, F("甲", 13, 4, 1)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}, {6, F("己", 0, 6, 0, 0, 0, 5)}}},
    {"drain", {}, none, 1, 4, 40, 0, {{1, F("甲", 2, 0, 1, 0, 0, 1)}, {4, F("丁", 4, 5, 2, 0, 0, 2)}}},
    {"drain on 悪魔 spends the MP for nothing", {{4, F("悪魔", 9, 5, 2, 0, 0, 47)}}, none, 1, 4, 40, 0,
     {{1, F("甲", 0, 0, 1, 0, 0, 1)}}},
    {"icon 34 stops the drain before the MP is spent", {}, {-1, -1, 34, -1}, 1, 4, 40, 0, {}},
    {"onion cut", {{1, F("甲", 20, 4, 1)}}, none, 1, 4, 90, 2,
     {{1, F("甲", 11, 4, 1)}, {4, F("丁", 5, 5, 2, 0, 0, 2)}}},
    {"onion cut critical on 5", {{1, F("甲", 20, 4, 1)}}, none, 1, 4, 90, 5,
     {{1, F("甲", 11, 4, 1)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}}},
    {"onion cut misses on 6", {{1, F("甲", 20, 4, 1)}}, none, 1, 4, 90, 6, {{1, F("甲", 11, 4, 1)}}},

    // --- いたずら and the full swap, Ｍ法 and icons 35 ----------------------------------------------
    {"prank swaps HP and MP", {}, none, 1, 4, 60, 0, {{4, F("丁", 5, 9, 2, 0, 0, 2)}}},
    {"icon 33 stops the prank", {}, {-1, -1, 33, -1}, 1, 4, 60, 0, {}},
    {"じすﾁｬﾝ swaps with its target", {{1, F("じすﾁｬﾝ", 6, 4, 1, 0, 0, 104)}}, none, 1, 4, 60, 3,
     {{1, F("じすﾁｬﾝ", 9, 5, 1, 0, 0, 104)}, {4, F("丁", 6, 4, 2, 0, 0, 2)}}},
    {"じすﾁｬﾝ against icon 33 changes nothing", {{1, F("じすﾁｬﾝ", 6, 4, 1, 0, 0, 104)}}, {-1, -1, -1, 33}, 1, 4,
     60, 3, {}},
    {"M method halves", {}, none, 1, 4, 70, 0, {{4, F("丁", 4, 2, 2, 0, 0, 2)}}},
    {"M method with one icon 35 divides by 3", {}, {35, -1, -1, -1}, 1, 4, 70, 0,
     {{4, F("丁", 3, 1, 2, 0, 0, 2)}}},
    {"M method with two icons 35 divides by 4", {}, {35, 35, -1, -1}, 1, 4, 70, 0,
     {{4, F("丁", 2, 1, 2, 0, 0, 2)}}},
    {"the defender's icons 35 do nothing", {}, {-1, -1, 35, 35}, 1, 4, 70, 0,
     {{4, F("丁", 4, 2, 2, 0, 0, 2)}}},

    // --- healing, statuses, revivals ----------------------------------------------------------------
    {"rosary heals the living", {{3, dead(0)}}, none, 1, 4, 80, 0,
     {{1, F("甲", 7, 5, 1, 0, 0, 1)}, {2, F("乙", 6, 4, 3, 0, 0, 3)}}},
    {"doppelganger copies HP and hands over the ailment", {{1, F("甲", 6, 4, 1, 1)}}, none, 1, 4, 21, 0,
     {{1, F("甲", 6, 4, 1, 0, 0, 0)}, {4, F("丁", 6, 5, 2, 1, 0, 2)}}},
    {"self-destruct", {}, none, 1, 4, 31, 0, {{1, F("甲", 0, 4, 1, 0, 0, 1)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}}},
    {"self-destruct on light under a wall", {{4, F("丁", 9, 5, 1, 0, 3, 2)}}, none, 1, 4, 31, 0,
     {{1, F("甲", 0, 4, 1, 0, 0, 1)}, {4, F("丁", 3, 5, 1, 0, 3, 2)}}},
    {"self-destruct misses on 4", {}, none, 1, 4, 31, 4, {{1, F("甲", 0, 4, 1, 0, 0, 1)}}},
    {"poison butterfly misses position 2 on 2", {}, none, 1, 4, 41, 2,
     {{4, F("丁", 9, 5, 2, 1, 0, 2)}, {6, F("己", 7, 6, 0, 1, 0, 5)}}},
    {"icon 25 makes the butterfly miss everyone", {}, {-1, -1, -1, 25}, 1, 4, 41, 0, {}},
    {"usual cures the own side", {{1, F("甲", 6, 4, 1, 1)}, {2, F("乙", 5, 3, 3, 5)}, {4, F("丁", 9, 5, 2, 3)}},
     none, 1, 4, 51, 0, {{1, F("甲", 6, 4, 1)}, {2, F("乙", 5, 3, 3, 0, 0, 0)}}},
    {"mermaid song", {}, none, 1, 4, 61, 0, {{4, F("丁", 9, 5, 2, 2, 0, 2)}}},
    {"mermaid song misses on 7", {}, none, 1, 4, 61, 7, {}},
    {"icon 26 stops the song", {}, {-1, -1, 26, -1}, 1, 4, 61, 0, {}},
    {"curse sutra", {}, none, 1, 5, 71, 0, {{5, F("戊", 8, 2, 4, 3, 0, 4)}}},
    {"curse sutra misses on 6", {}, none, 1, 5, 71, 6, {}},
    {"icon 27 stops the sutra", {}, {-1, -1, 27, 27}, 1, 5, 71, 0, {}},
    {"healing wind misses position 2 on 5", {}, none, 1, 4, 81, 5,
     {{1, F("甲", 6, 4, 1, 0, 1, 1)}, {3, F("丙", 4, 2, 0, 0, 1, 0)}}},
    {"beast god misses position 3 on 7", {}, none, 1, 4, 91, 7,
     {{1, F("甲", 6, 4, 1, 0, 2, 1)}, {2, F("乙", 5, 3, 3, 0, 2, 3)}}},
    {"fairy king misses position 1 on 6", {}, none, 1, 4, 12, 6,
     {{5, F("戊", 8, 2, 4, 4, 0, 4)}, {6, F("己", 7, 6, 0, 4, 0, 5)}}},
    {"eris without icon 42 raises zombies", {{2, dead(3, 1, 5)}, {3, dead(0)}}, none, 1, 4, 22, 0,
     {{2, F("ゾンビ", 1, 1, 3, 0, 0, 103)}, {3, F("ゾンビ", 1, 1, 3, 0, 0, 103)}}},
    {"eris with icon 42 revives the cards", {{2, dead(3, 1, 5)}, {3, dead(0)}}, {-1, 42, -1, -1}, 1,
     4, 22, 0, {{2, F("乙", 1, 1, 3, 0, 0, 3)}, {3, F("丙", 1, 1, 0, 0, 0, 0)}}},
    {"eris misses position 2 on 7", {{2, dead(3)}, {3, dead(0)}}, {42, -1, -1, -1}, 1, 4, 22, 7,
     {{3, F("丙", 1, 1, 0, 0, 0, 0)}}},
    {"the defender's icon 42 does nothing", {{2, dead(3)}}, {-1, -1, 42, 42}, 1, 4, 22, 0,
     {{2, F("ゾンビ", 1, 1, 3, 0, 0, 103)}}},
    {"eris without dead", {}, none, 1, 4, 22, 0, {}},
    {"partena mirror", {}, none, 2, 4, 32, 0, {{2, F("乙", 5, 3, 3, 0, 3, 3)}}},
    {"oort cloud", {}, none, 2, 4, 42, 0, {{2, F("乙", 5, 3, 3, 0, 4, 3)}}},
    {"dragon words deal the lost HP", {}, none, 1, 4, 52, 0, {{4, F("丁", 7, 5, 2, 0, 0, 2)}}},
    {"dragon words strike twice with icon 40", {}, {40, -1, -1, -1}, 1, 4, 52, 0,
     {{4, F("丁", 5, 5, 2, 0, 0, 2)}}},
    {"dragon words of an unhurt attacker", {{1, F("甲", 8, 4, 1, 0,
     0, 1)}}, {40, 40, -1, -1}, 1, 4, 52, 0, {}},
    {"promise misses position 1 on 4", {}, none, 1, 4, 62, 4,
     {{2, F("乙", 5, 3, 3, 0, 5, 3)}, {3, F("丙", 4, 2, 0, 0, 5, 0)}}},
    {"promise misses position 3 on 1", {}, none, 1, 4, 62, 1,
     {{1, F("甲", 6, 4, 1, 0, 5, 1)}, {2, F("乙", 5, 3, 3, 0, 5, 3)}}},
    {"code 92 does nothing", {}, none, 1, 4, 92, 0, {}},

    // --- ビンタ: the three slap orders, the critical +1, the two misses, the dead ------------------
    {"slaps 1 2 3 1 on 6", {{1, F("甲", 20, 4, 0)}}, none, 1, 4, 82, 6,
     {{1, F("甲", 5, 4, 0)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}, {5, F("戊", 1, 2, 4, 0, 0, 4)},
      {6, F("己", 2, 6, 0, 0, 0, 5)}}},
    {"slaps 2 2 1 3 on 7", {{1, F("甲", 20, 4, 0)}}, none, 1, 4, 82, 7,
     {{1, F("甲", 5, 4, 0)}, {4, F("丁", 2, 5, 2, 0, 0, 2)}, {5, F("戊", 0, 2, 4, 0, 0, 4)},
      {6, F("己", 3, 6, 0, 0, 0, 5)}}},
    {"slaps 3 2 1 3 on 8", {{1, F("甲", 20, 4, 0)}}, none, 1, 4, 82, 8,
     {{1, F("甲", 5, 4, 0)}, {4, F("丁", 4, 5, 2, 0, 0, 2)}, {5, F("戊", 0, 2, 4, 0, 0, 4)},
      {6, F("己", 0, 6, 0, 0, 0, 5)}}},
    {"every slap misses on 3", {{1, F("甲", 20, 4, 0)}}, none, 1, 4, 82, 3, {{1, F("甲", 1, 4, 0)}}},
    {"every slap is critical +1 on 4", {{1, F("甲", 20, 4, 0)}}, none, 1, 4, 82, 4,
     {{1, F("甲", 5, 4, 0)}, {4, F("丁", 1, 5, 2, 0, 0, 2)}, {5, F("戊", 0, 2, 4, 0, 0, 4)},
      {6, F("己", 2, 6, 0, 0, 0, 5)}}},
    {"every slap is zeroed on 5", {{1, F("甲", 20, 4, 0)}}, none, 1, 4, 82, 5, {{1, F("甲", 2, 4, 0)}}},
    {"slaps at the dead miss", {{1, F("甲", 20, 4, 0)}, {5, dead(4)}}, none, 1, 4, 82, 7,
     {{1, F("甲", 11, 4, 0)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}, {6, F("己", 0, 6, 0, 0, 0, 5)}}},

    // --- replacing abilities, on their digits only ------------------------------------------------
    {"毒使い poisons all on 3", {{1, F("毒使い", 6, 4, 3, 0, 0, 6)}, {5, dead(4)}}, none, 1, 4, 10, 3,
     {{4, F("丁", 9, 5, 2, 1, 0, 2)}, {6, F("己", 7, 6, 0, 1, 0, 5)}}},
    {"毒使い flicks on 2", {{1, F("毒使い", 6, 4, 3, 0, 0, 6)}}, none, 1, 4, 10, 2,
     {{1, F("毒使い", 0, 4, 3, 0, 0, 6)}, {4, F("丁", 3, 5, 2, 0, 0, 2)}}},
    {"ｴﾘｰﾄ毒使い is not 毒使い", {{1, F("ｴﾘｰﾄ毒使い", 6, 4, 3, 0, 0, 117)}}, none, 1, 4, 10, 3,
     {{1, F("ｴﾘｰﾄ毒使い", 0, 4, 3, 0, 0, 117)}, {4, F("丁", 1, 5, 2, 0, 0, 2)}}},
    {"ガーディアン awakens to 11 on 6", {{1, F("ガーディアン", 20, 0, 1, 0, 0, 86)}}, none, 1, 4, 10, 6,
     {{1, F("ガーディアン", 11, 0, 1, 0, 0, 86)}}},
    {"ガーディアン flicks on 5", {{1, F("ガーディアン", 20, 0, 1, 0, 0, 86)}}, none, 1, 4, 10, 5,
     {{1, F("ガーディアン", 11, 0, 1, 0, 0, 86)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}}},
    {"ロボット does nothing on 1", {{1, F("ロボット", 7, 0, 3, 0, 0, 28)}}, none, 1, 4, 10, 1, {}},
    {"ハジメロボ覚醒 does nothing on 5", {{1, F("ハジメロボ覚醒", 7, 7, 2, 0, 0, 82)}}, none, 1, 4, 10, 5, {}},
    {"ハジメロボ flicks on 2", {{1, F("ハジメロボ", 10, 0, 1, 0, 0, 91)}}, none, 1, 4, 10, 2,
     {{1, F("ハジメロボ", 1, 0, 1, 0, 0, 91)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}}},
    {"ｶｶｯﾃｺﾝｶｲ strikes through immunity on 1",
     {{1, F("ｶｶｯﾃｺﾝｶｲ", 6, 0, 0, 0, 0, 57)}, {4, F("ｵｸﾀﾋﾞｱﾝ妃", 20, 1, 0, 0, 0, 105)}}, none, 1, 4, 10, 1,
     {{1, F("ｶｶｯﾃｺﾝｶｲ", 0, 0, 0, 0, 0, 57)}, {4, F("ｵｸﾀﾋﾞｱﾝ妃", 4, 1, 0, 0, 0, 105)}}},
    {"ｶｶｯﾃｺﾝｶｲ has no critical on 3", {{1, F("ｶｶｯﾃｺﾝｶｲ", 30, 0, 0, 0, 0, 57)}}, none, 1, 4, 10, 3,
     {{1, F("ｶｶｯﾃｺﾝｶｲ", 21, 0, 0, 0, 0, 57)}, {4, F("丁", 0, 5, 2, 0, 0, 2)}}},
    {"ゴート兵 on 9 with the counter's icon 4", {{1, F("ゴート兵", 20, 0, 0, 0, 0, 56)}}, {-1, -1, 4, -1}, 1, 6,
     10, 9, {{1, F("ゴート兵", 12, 0, 0, 0, 0, 56)}, {6, F("己", 0, 6, 0, 0, 0, 5)}}},
    {"ぱと on 8", {{1, F("ぱと", 5, 2, 0, 0, 0, 120)}, {4, F("丁", 20, 5, 2)}}, none, 1, 4, 10, 8,
     {{1, F("ぱと", 0, 2, 0, 0, 0, 120)}, {4, F("丁", 12, 5, 2)}}},
    {"ガムっ子 on 9", {{1, F("ガムっ子", 2, 2, 3, 0, 0, 8)}, {4, F("丁", 20, 5, 4)}}, none, 1, 4, 10, 9,
     {{1, F("ガムっ子", 0, 2, 3, 0, 0, 8)}, {4, F("丁", 14, 5, 4)}}},
    {"死せる騎士 on 6", {{1, F("死せる騎士", 4, 0, 2, 0, 0, 97)}, {4, F("丁", 20, 5, 2)}}, none, 1, 4, 10, 6,
     {{1, F("死せる騎士", 0, 0, 2, 0, 0, 97)}, {4, F("丁", 15, 5, 2)}}},
    {"死せる騎士 flicks on 7", {{1, F("死せる騎士", 4, 0, 2, 0, 0, 97)}, {4, F("丁", 20, 5, 2)}}, none, 1, 4, 10, 7,
     {{1, F("死せる騎士", 0, 0, 2, 0, 0, 97)}, {4, F("丁", 17, 5, 2)}}},
    {"ﾈｸﾛﾏﾝｻｰ makes a zombie on 2", {{1, F("ﾈｸﾛﾏﾝｻｰ", 5, 4, 2, 0,
     0, 107)}, {4, F("丁", 9, 5, 2, 3, 2, 2)}}, none,
     1, 4, 10, 2, {{4, F("ゾンビ", 1, 1, 2, 3, 2, 103)}}},
    {"ﾈｸﾛﾏﾝｻｰ flicks on 5", {{1, F("ﾈｸﾛﾏﾝｻｰ", 5, 4, 2, 0, 0, 107)}}, none, 1, 5, 10, 5,
     {{1, F("ﾈｸﾛﾏﾝｻｰ", 0, 4, 2, 0, 0, 107)}, {5, F("戊", 3, 2, 4, 0, 0, 4)}}},
    {"ｳﾞｧﾝﾊﾟｲｱ bites on 2, icon 34 or not", {{1, F("ｳﾞｧﾝﾊﾟｲｱ", 3, 4, 2, 0,
     0, 100)}}, {-1, -1, 34, 34}, 1, 4, 40,
     2, {{4, F("ｳﾞｧﾝﾊﾟｲｱ", 8, 5, 2, 0, 0, 100)}}},
    {"the bite is not floored", {{1, F("ｳﾞｧﾝﾊﾟｲｱ", 3, 4, 2, 0,
     0, 100)}, {4, F("丁", 0, 5, 2)}}, none, 1, 4, 40, 5,
     {{4, F("ｳﾞｧﾝﾊﾟｲｱ", -1, 5, 2, 0, 0, 100)}}},
    {"ｳﾞｧﾝﾊﾟｲｱ drains on 4", {{1, F("ｳﾞｧﾝﾊﾟｲｱ", 3, 4, 2, 0, 0, 100)}}, none, 1, 4, 40, 4,
     {{1, F("ｳﾞｧﾝﾊﾟｲｱ", 0, 0, 2, 0, 0, 100)}, {4, F("丁", 6, 5, 2, 0, 0, 2)}}},
    {"死霊's wind on 5 ignores icons 4", {{1, F("死霊", 6, 8, 1, 0, 0, 99)}}, {-1, -1, 4, 4}, 1, 4, 50, 5,
     {{1, F("死霊", 7, 8, 1, 0, 0, 99)}, {4, F("丁", 5, 5, 2, 0, 0, 2)}, {5, F("戊", 4, 2, 4, 0, 0, 4)},
      {6, F("己", 3, 6, 0, 0, 0, 5)}}},
    {"死霊 blows an ordinary red wind on 7", {{1, F("死霊", 6, 8, 1, 0, 0, 99)}}, none, 1, 4, 50, 7,
     {{1, F("死霊", 1, 0, 1, 0, 0, 99)}, {4, F("丁", 8, 0, 2, 0, 0, 2)}, {5, F("戊", 8, 0, 4, 0, 0, 4)}}},
    {"Ｍ法継承者 halves every defender on 7", {{1, F("Ｍ法継承者", 3, 6, 3, 0, 0, 53)}, {6, dead(5)}}, {35, 35, -1, -1},
     1, 4, 70, 7, {{4, F("丁", 4, 2, 2, 0, 0, 2)}, {5, F("戊", 4, 1, 4, 0, 0, 4)}}},
    {"Ｍ法継承者 on 4 uses Ｍ法", {{1, F("Ｍ法継承者", 3, 6, 3, 0, 0, 53)}}, none, 1, 4, 70, 4,
     {{4, F("丁", 4, 2, 2, 0, 0, 2)}}},
    {"巫女 prays on 8", {{1, F("巫女", 1, 9, 4, 0, 0, 94)}, {2, dead(3)}}, none, 1, 4, 80, 8,
     {{1, F("巫女", 3, 11, 4, 0, 0, 94)}, {3, F("丙", 6, 4, 0, 0, 0, 0)}}},
    {"巫女 on 1 uses 数珠", {{1, F("巫女", 1, 9, 4, 0, 0, 94)}}, none, 1, 4, 80, 1,
     {{1, F("巫女", 2, 10, 4, 0, 0, 94)}, {2, F("乙", 6, 4, 3, 0, 0, 3)}, {3, F("丙", 5, 3, 0, 0, 0, 0)}}},
    {"ｷﾞｬﾝﾌﾞﾗｰ wins on 4", {{1, F("ｷﾞｬﾝﾌﾞﾗｰ", 6, 2, 3, 0, 0, 108)}}, none, 1, 4, 31, 4,
     {{4, F("丁", 0, 5, 2, 0, 0, 2)}}},
    {"ｷﾞｬﾝﾌﾞﾗｰ loses on 5", {{1, F("ｷﾞｬﾝﾌﾞﾗｰ", 6, 2, 3, 0, 0, 108)}}, none, 1, 4, 31, 5,
     {{1, F("ｷﾞｬﾝﾌﾞﾗｰ", 0, 2, 3, 0, 0, 108)}}},
    {"ガニュメート petrifies through icon 26 and digit 7", {{1, F("ガニュメート", 2, 1, 3, 0, 0, 123)}},
     {-1, -1, 26, 26}, 1, 4, 61, 7, {{4, F("丁", 9, 5, 2, 5, 0, 2)}}},
};
// clang-format on

// Slots 1..6 as a translation might show them, whatever their cards: the living too under the dead
// mark, others under names that carry abilities.
constexpr std::string_view translated_names[] = {
    "死亡", "ｵｸﾀﾋﾞｱﾝ妃", "", "ｳﾞｧﾝﾊﾟｲｱ", "Guardian", "タキオニアン",
};

// `renamed`: every fighter shows a translated name before the action; the rules' results must be the
// same.
void run_case(const technique_case& c, bool mirror, bool renamed = false) {
    // A new fixture for each run, so no HP, text or generator position carries over from one row
    // to the next.
    battle_fixture fx;
    field before = base_field();
    // The setup goes in before `expected` is copied below. The order matters because `changed` is
    // written relative to the field with the setup already in it.
    for (const auto& [slot, u] : c.setup) {
        before[slot] = u;
    }
    // Starting from the finished starting field lets a row leave out the fighters that stay as
    // they are. In the row where the second arrow flies to a dead slot 1, slot 4 is dead in
    // `setup` and missing from `changed`, so it is expected to be still dead afterwards.
    field expected = before;
    for (const auto& [slot, u] : c.changed) {
        expected[slot] = u;
    }
    // Local copies, since the mirrored run exchanges the sides and the row itself is shared by
    // three tests.
    icon_set icons = c.icons;
    int atk = c.atk, tgt = c.tgt;
    phase_code phase = phase_own_action;
    // Everything that names a side must be exchanged together: both fields, the icons, the two
    // slots and the phase. With one of them left out, the action would run with the wrong icons or
    // strike its own side. An attack from 1 to 4 becomes one from 4 to 1.
    if (mirror) {
        before = mirrored(before);
        // The result is read from the mirrored field too, so the expectation has to move with it;
        // slot 1's expected fighter is then looked for in slot 4.
        expected = mirrored(expected);
        icons = mirrored(icons);
        atk = mirror_slot(atk);
        tgt = mirror_slot(tgt);
        // The phase tells the rules which side is acting, so it has to agree with the attacker's
        // new slot.
        phase = phase_enemy_action;
    }
    fx.set(before, icons);
    // Renaming comes after the field is set and touches the shown name alone; the cards stay those
    // of the row. An ability looked up by the shown name would now go to the wrong fighter, and
    // the result would differ from the table.
    if (renamed) {
        // Slots count from 1 and the name list from 0. Slot 1, the attacker in nearly every row,
        // thus acts under the dead mark 死亡 while alive.
        for (int s = 1; s <= 6; ++s) {
            fx.form.st.units[s].name = translated_names[s - 1];
        }
    }
    // A copy of the generator from before the action, not a reference: it stays at this position
    // while the fixture's own generator is free to move. The two are compared after the action.
    rng untouched = fx.random;
    // Plays the action to its end, so the field read next is the final one and not a state between
    // two messages.
    fx.act(phase, atk, tgt, c.code, c.digit);
    const field after = fx.get();
    for (int s = 1; s <= 6; ++s) {
        // The expected field still carries the table's names while the fighters show translated
        // ones, so the full description cannot be compared here. Slot 1 may show 死亡 where the
        // table says 甲.
        if (renamed) {
            EXPECT_EQ(describe_rules(after[s]), describe_rules(expected[s])) << "slot " << s;
        } else {
            // The full description takes in the shown name as well, which matters for the rows
            // where a fighter turns into ゾンビ or ｳﾞｧﾝﾊﾟｲｱ.
            EXPECT_EQ(describe(after[s]), describe(expected[s])) << "slot " << s;
        }
    }
    // Draws one number from each generator. Both stood at the same position before the action, so
    // they give the same number unless the battle drew in between; the wide range of 1 << 30 makes
    // a chance match very unlikely. The check itself moves both generators, so it has to come
    // after the action and after anything that depends on their position.
    EXPECT_EQ(untouched.below(1 << 30), fx.random.below(1 << 30)) << "the battle drew a random number";
    // The busy count must be back at 0 once the action is over; a value left standing would mean
    // that some step was entered and not left again.
    EXPECT_EQ(fx.form.busy, 0);
}

// The parameter is an index into `cases`, not the row itself, so each row becomes a test of its
// own and one failing row does not hide the others. The generated names end in that index, which
// means that a row inserted in the middle renumbers the ones after it.
class techniques : public ::testing::TestWithParam<size_t> {};

// The row as it is written: attacker on the own side, names untouched.
TEST_P(techniques, OwnAction) {
    const technique_case& c = cases[GetParam()];
    SCOPED_TRACE(c.what);
    run_case(c, false);
}

// The same row seen from the other side. A rule that treats slots 1 to 3 differently from 4 to 6,
// or reads the wrong pair of icons, passes the test above and fails here.
TEST_P(techniques, MirroredOpponentsAction) {
    const technique_case& c = cases[GetParam()];
    SCOPED_TRACE(c.what);
    run_case(c, true);
}

// Runs on the own side only; the mirrored run and the renaming are not combined. It guards the
// rule that abilities, immunities and card lookups follow the card and not the text on the screen.
TEST_P(techniques, FightersUnderTranslatedNames) {
    const technique_case& c = cases[GetParam()];
    SCOPED_TRACE(c.what);
    run_case(c, false, true);
}

// Range leaves out its end, so the indices run from 0 to the last row. A row added to the table
// gets its three tests without a change here.
INSTANTIATE_TEST_SUITE_P(table, techniques, ::testing::Range<size_t>(0, cases.size()));

// --- what the scripts tell --------------------------------------------------------------------------

TEST(TechniqueTexts, FullSwapAgainstIcon33IsNullifiedUnderBothAnnouncements) {
    // The full swap and the ordinary prank are two attempts, each with its own announcement, and
    // the defender's icon 33 stops both. Four texts are therefore shown rather than two.
    battle_fixture fx;
    field f = base_field();
    f[1] = F("じすﾁｬﾝ", 6, 4, 1, 0, 0, 104);
    fx.set(f, {-1, -1, 33, -1});
    fx.act(phase_own_action, 1, 4, 60, 0);
    // Each text is the whole message window at that moment, with \r between its lines. The third
    // entry begins afresh because the second announcement replaces the text instead of adding to
    // it.
    const std::vector<std::string> expected = {"＞いたずらﾁｬﾝ", "＞いたずらﾁｬﾝ\r無効化した....", "＞いたずら",
                                               "＞いたずら\r無効化した...."};
    EXPECT_EQ(fx.shown, expected);
}

TEST(TechniqueTexts, FullSwapSaysTheSameWordsOnBothSides) {
    // Plays the swap once from slot 1 and once from slot 4, and holds both runs to one and the
    // same sentence.
    for (bool mirror : {false, true}) {
        battle_fixture fx;
        field f = base_field();
        f[1] = F("じすﾁｬﾝ", 6, 4, 1, 0, 0, 104);
        fx.set(mirror ? mirrored(f) : f, {});
        // Phase, attacker and target turn with the field: the mirrored run puts じすﾁｬﾝ in slot 4
        // and its target 丁 in slot 1.
        fx.act(mirror ? phase_enemy_action : phase_own_action, mirror ? 4 : 1, mirror ? 1 : 4, 60, 0);
        // ASSERT and not EXPECT, because the next line reads entry 1 and must not be reached when
        // fewer texts were shown.
        ASSERT_EQ(fx.shown.size(), 2u);
        // The sentence does not follow the side: in the mirrored run 丁 stands on the own side and
        // is still called 相手の.
        EXPECT_EQ(fx.shown[1], "相手の丁と、あなたのじすﾁｬﾝのHPとMPを入れ替えちゃった！！");
    }
}

TEST(TechniqueTexts, FlickTellsEveryStep) {
    battle_fixture fx;
    // One icon 37 on the attacker's side adds the healing line between the blow and the counter,
    // so the order of all three can be checked.
    fx.set(base_field(), {37, -1, -1, -1});
    // Digit 3 is a critical. 甲 strikes with its 6 HP, light against dark makes it 7 (the table's
    // row on digit 0 takes 丁 from 9 to 2), and the critical adds 2 for the 9 in the text. The
    // counter's 9 is a different figure: 丁's HP from before the blow.
    fx.act(phase_own_action, 1, 4, 10, 3);
    // Every step adds a line and is shown again with all the lines before it, so a step left out,
    // doubled or moved changes the list.
    const std::vector<std::string> expected = {
        "＞でこぴん",
        "＞でこぴん\rクリティカル!!",
        "＞でこぴん\rクリティカル!!\r9ダメージ与えた！",
        "＞でこぴん\rクリティカル!!\r9ダメージ与えた！\rHPが 1回復した！",
        "＞でこぴん\rクリティカル!!\r9ダメージ与えた！\rHPが 1回復した！\r反撃＞ 9ダメージ食らった！",
    };
    EXPECT_EQ(fx.shown, expected);
    // One sound for the blow and one for the counter; the critical and the healing line play none.
    const std::vector<std::pair<int, std::string>> sounds = {{3, "punch.wav"}, {3, "punch.wav"}};
    EXPECT_EQ(fx.host.sounds, sounds);
}

TEST(TechniqueTexts, ErisNamesTheRestoredCardThenBecomesAZombie) {
    battle_fixture fx;
    field f = base_field();
    // Slot 2 is 乙 in the base field. Filling it with a fallen card 4, which is 戊, shows that the
    // message takes its name from the card lying there and not from the slot's usual fighter.
    f[2] = dead(4);
    fx.set(f, {});
    // No icon 42 is set, so Eris raises the dead as a zombie instead of giving the card back.
    fx.act(phase_own_action, 1, 4, 22, 0);
    ASSERT_EQ(fx.shown.size(), 2u);
    // The text names 戊, the card that was lying in the slot, although the fighter is called ゾンビ by
    // the time the action is over.
    EXPECT_EQ(fx.shown[1], "＞エリス\r戊はゾンビとなって蘇った!!");
    // Card 103 is the zombie. Picture and name have to change with the fighter, or the screen
    // would go on showing the fallen card.
    EXPECT_EQ(fx.form.screen.my_cg[2].picture, fx.form.picture_of_card(103));
    EXPECT_EQ(fx.form.st.units[2].name, "ゾンビ");
}

TEST(TechniqueTexts, ErisWithoutDeadHasNoEffect) {
    battle_fixture fx;
    fx.set(base_field(), {});
    fx.act(phase_own_action, 1, 4, 22, 0);
    // With all six fighters alive there is nobody to raise. The technique still tells the player
    // so, once, instead of ending without a word.
    EXPECT_EQ(fx.waits_ending_in("効果が無かった...."), 1);
}

TEST(TechniqueTexts, SecondArrowAtTheDead) {
    battle_fixture fx;
    field f = base_field();
    // The first arrow is aimed at slot 6 and the second goes one slot further, round from 6 to 4.
    // With 4 dead, the second has nobody to hit and must say so.
    f[4] = dead(2);
    fx.set(f, {});
    fx.act(phase_own_action, 1, 6, 11, 0);
    EXPECT_EQ(fx.waits_ending_in("２発目は外れた...."), 1);
}

TEST(TechniqueTexts, SlapsAtTheDeadAnnounceAMiss) {
    battle_fixture fx;
    field f = base_field();
    f[5] = dead(4);
    fx.set(f, {});
    // Digit 7 slaps positions 2, 2, 1, 3, which are slots 5, 5, 4 and 6. Slot 5 is dead, so the
    // first two slaps miss and the text is expected exactly twice.
    fx.act(phase_own_action, 1, 4, 82, 7);
    EXPECT_EQ(fx.waits_ending_in("Miss...."), 2);
}

TEST(TechniqueTexts, DragonWordsSecondStrike) {
    battle_fixture fx;
    fx.set(base_field(), {40, -1, -1, -1});
    // The damage is the HP the attacker has lost: 甲 is at full strength with 8 (the table's unhurt
    // attacker) and has 6 here, so each strike deals 2. Icon 40 adds the second strike and with it
    // the third text.
    fx.act(phase_own_action, 1, 4, 52, 0);
    ASSERT_EQ(fx.shown.size(), 3u);
    EXPECT_EQ(fx.shown[1], "＞龍言語魔法\r甲のダメージ分2を与えた！");
    EXPECT_EQ(fx.shown[2], "＞龍言語魔法\r甲のダメージ分2を与えた！\r追加ダメージ 2を与えた！");
}

// The abilities of a card of this name, wherever the table has it.
ability_set abilities_of_card_named(std::string_view name) {
    // One table is kept for all calls, and each call overwrites the name of card 140. The facts
    // must be worked out again after the name is set and before the abilities are read; otherwise
    // the answer would belong to the name of the call before. Placing the names on a number other
    // than their own also shows that abilities come from the name and not from the card's number.
    static tables defs;
    defs.card_table[140].name = std::string(name);
    work_out_facts(defs);
    return card_abilities(defs, 140);
}

// Which flick ability replaces "でこぴん" for each card name on each chance digit, and that a digit
// outside 0..9 (which no BATTLE NUMBER carries) replaces nothing.
TEST(FlickAbilities, EachNameOnExactlyItsDigits) {
    // `digits` lists the chance digits on which the ability replaces the flick, and `kind` is what
    // it does on them. On any other digit the answer must be replacing::none.
    struct row {
        std::string_view name;
        std::vector<int32_t> digits;
        replacing kind;
    };
    // ハジメロボ is the beginning of ハジメロボ覚醒, and both have to be found in their own right. The last
    // row is an ordinary name with no digits, so it expects none throughout.
    const std::vector<row> rows = {
        {"毒使い", {3}, replacing::poison_blade},
        {"ガーディアン", {6, 7}, replacing::awakening},
        {"ハジメロボ覚醒", {1, 5}, replacing::malfunction},
        {"ハジメロボ", {1, 5}, replacing::malfunction},
        {"ロボット", {1, 5}, replacing::malfunction},
        {"ｶｶｯﾃｺﾝｶｲ", {1, 3, 4}, replacing::ability_strike},
        {"ゴート兵", {8, 9}, replacing::ability_strike},
        {"ぱと", {8, 9}, replacing::ability_strike},
        {"ガムっ子", {8, 9}, replacing::ability_strike},
        {"死せる騎士", {6, 8}, replacing::ability_strike},
        {"ﾈｸﾛﾏﾝｻｰ", {1, 2, 3, 4}, replacing::necromancy},
        {"甲", {}, replacing::none},
    };
    for (const row& r : rows) {
        // Goes beyond 0 to 9 on both ends. Since unlisted digits are checked as well, an ability
        // that fires too often fails just like one that does not fire: ガーディアン must awaken on 6 and
        // 7 and do nothing special on 5 and 8.
        for (int32_t digit = -2; digit <= 12; ++digit) {
            const bool listed = std::find(r.digits.begin(), r.digits.end(), digit) != r.digits.end();
            EXPECT_EQ(find_replacing(abilities_of_card_named(r.name), technique::flick, digit).kind,
                      listed ? r.kind : replacing::none)
                << r.name << " on " << digit;
        }
    }
    // Five names share ability_strike, so the kind alone cannot tell them apart; the bonus and the
    // message are what differ. In the technique table this card's strike on digit 1 turns 6 HP
    // into 16 damage, the same bonus of 10.
    EXPECT_EQ(find_replacing(abilities_of_card_named("ｶｶｯﾃｺﾝｶｲ"), technique::flick, 4).bonus, 10);
    EXPECT_EQ(find_replacing(abilities_of_card_named("ぱと"), technique::flick, 9).message, msg::kurukku);
}

// The immunities and the counter exemption go by the card's exact name: the same bytes, nothing more
// or less.
TEST(CardAbilities, ExactCardNamesOnly) {
    struct name_case {
        std::string_view name;
        // `exempt` stands for no_flick_counter, the ability to flick without being struck back.
        bool damage, magic, drain, exempt;
    };
    // The first eight names carry abilities. The rest carry none, and many are near misses: a name
    // cut short, doubled, with a space or a mark added, or in full-width instead of half-width
    // letters. A comparison by prefix, by substring or by width-folded text would fail on one of
    // them.
    const name_case cases[] = {
        {"ｵｸﾀﾋﾞｱﾝ妃", true, true, false, false},
        {"堕ちるｶﾙﾛ", true, false, false, false},
        {"閻魔", false, true, false, false},
        {"ｳﾞｧﾝﾊﾟｲｱ", false, false, true, false},
        {"ｻｲﾚﾝﾄ･ｱｻｼﾝ", false, false, true, false},
        {"ﾌﾞﾗｯﾃﾞｨｰ･ｽﾀｰ", false, false, true, false},
        {"悪魔", false, false, true, false},
        {"タキオニアン", false, false, false, true},
        {"", false, false, false, false},
        {"死亡", false, false, false, false},
        {"閻", false, false, false, false},
        {"閻魔 ", false, false, false, false},
        {"悪魔悪魔", false, false, false, false},
        {"ヴァンパイア", false, false, false, false},
        {"ｵｸﾀﾋﾞｱﾝ", false, false, false, false},
        {"タキオニア", false, false, false, false},
        {"タキオニアン!", false, false, false, false},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const ability_set a = abilities_of_card_named(c.name);
        // All four abilities are checked for each name, so a name must not only have its own but
        // also lack the others: 閻魔 resists magic and nothing else.
        EXPECT_EQ(a.has(ability::damage_immune), c.damage);
        EXPECT_EQ(a.has(ability::magic_immune), c.magic);
        EXPECT_EQ(a.has(ability::drain_immune), c.drain);
        EXPECT_EQ(a.has(ability::no_flick_counter), c.exempt);
    }
}

// A fighter has its card's abilities whatever it shows, and none while fallen or fused.
TEST(CardAbilities, TheCardsNotTheShownName) {
    battle_fixture fx;
    // Card 105 under the shown name 甲, so the name and the card disagree and the next check can
    // tell which of them counts.
    tchar u = F("甲", 1, 1, 0, 0, 0, 105);  // ｵｸﾀﾋﾞｱﾝ妃
    EXPECT_TRUE(has_ability(fx.form.rules, u, ability::damage_immune));
    // Copies, so that falling and fusing are tried separately and `u` keeps its ability.
    tchar fallen = u;
    mark_fallen(fallen);
    tchar fused = u;
    fused.fused = true;
    // Three ways to have no ability: the right name without the card given, the right card and
    // name on a fallen fighter, and the right card on a fused one.
    for (const tchar& none : {F("ｵｸﾀﾋﾞｱﾝ妃", 1, 1, 0), shown_as(fallen, "ｵｸﾀﾋﾞｱﾝ妃"), fused}) {
        // Compares with the empty set rather than asking for damage_immune alone, because the card
        // has a second immunity, to magic, which must be gone as well.
        EXPECT_EQ(abilities_of(none, *fx.data.defs), ability_set{}) << describe(none);
    }
}

}  // namespace
}  // namespace lumare::test
