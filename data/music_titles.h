#pragma once
// The titles of the eleven duel tunes dat/0.mid .. dat/10.mid, indexed by bgm_no: each is the
// tune's title followed by "from" and the work it belongs to, without spaces. They name the tunes
// that tools/gen_media/gen_music.cpp composes, in the same order.

#include <array>
#include <string_view>

namespace lumare {

inline constexpr std::array<std::string_view, 11> music_titles = {
    "蒼き剣の誓いfrom風の王国記",      // 0: a march with trumpet and snare
    "炎獄の円舞from紅蓮の魔導書",      // 1: a fast waltz in a harmonic minor
    "月影の迷宮from白銀の塔",          // 2: slow vibraphone and harp, no drums
    "雷鳴の砦from鋼鉄の騎士団",        // 3: driving guitars and rock drums
    "深淵より来たるものfrom冥府の門",  // 4: choir and organ over slow toms
    "光の翼の凱歌from天空の聖域",      // 5: an anthem for brass and choir
    "砂漠の蜃気楼from黄金の砂時計",    // 6: sitar over toms and tambourine
    "氷晶の森from凍てつく北の大地",    // 7: a music box waltz
    "古代竜の咆哮from竜骨の峡谷",      // 8: brass and strings over war drums
    "黄昏の決闘場from失われた王冠",    // 9: harmonica, guitar and a walking bass
    "最後の札を切れfrom白と黒の盤上",  // 10: fast synthesizers in a harmonic minor
};

}  // namespace lumare
