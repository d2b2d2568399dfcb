// Stand-ins until the battle rules arrive: the duel screen links and a turn can be shown.
#include "duel/tform2.h"

namespace lumare {

void Tform2::my_cgMouseDown(int) {}
void Tform2::e_cgMouseDown(int) {}
void Tform2::show_techniques() {}
void Tform2::mClick(int) {}
void Tform2::pass_bClick() {}
void Tform2::show_battle_number() {}
bool Tform2::read_battle_number() { return false; }
void Tform2::ba_bClick() {}

}  // namespace lumare
