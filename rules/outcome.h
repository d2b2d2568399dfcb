#pragma once
// Deaths, revivals and the end of a duel (rules/outcome.cpp).

#include "rules/duel_rules.h"

namespace lumare {

// Deaths and revivals in slot order, then the outcome when a side is wiped out: the record's
// changes, the stake, the icons found or broken, the draw judgement. True when a side is wiped out,
// so that the game set follows.
bool check_deaths(duel_rules& r);

}  // namespace lumare
