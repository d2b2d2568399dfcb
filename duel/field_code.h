#pragma once
// The field code: four letters from the field as a turn begins, the same in both programs while
// their fields agree. Both screens show it, and the copy of an own BATTLE NUMBER carries it, so
// that a number mistyped on one side is caught at the next line it sends instead of turns later.

#include <cstdint>
#include <string>

#include "rules/duel_state.h"

namespace lumare {

// The proposer's side first, so that both programs read the mirrored field in one order:
// `proposer` is whether this program proposed the duel.
std::string field_code(const duel_state& st, bool proposer);
// The same written over `out`, reusing its storage.
void write_field_code(std::string& out, const duel_state& st, bool proposer);

}  // namespace lumare
