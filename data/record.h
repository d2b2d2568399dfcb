#pragma once
// The player's standing as one line (the rank line) and the record export 記録.txt.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumare {

struct tmy;

// "≪ビギナー≫" .. "≪さよなら≫" for the standing d = duel_count - losses; empty outside -9999..9999.
std::string_view rank_title(int32_t standing);
// duel_count + "戦" + wins + "勝・" + title + " 得点" + score + "点"
std::string rank_line(const tmy& save);
// The same over `line`, in the room it has.
void write_rank_line(std::string& line, const tmy& save);
// Positive owned_cards entries 0..255 plus the filled deck slots.
int32_t collection_count(const tmy& save);
// The three lines of 記録.txt, each ending in CR LF (UTF-8, before conversion), with the rank line
// as given.
std::string record_export_text(std::string_view rank_l, int32_t collection);
// The bytes of 記録.txt for `save`: record_export_text of its rank line and collection, converted to
// Shift-JIS.
std::string record_export_sjis(const tmy& save);

}  // namespace lumare
