#include "data/record.h"

#include "data/save.h"

namespace lumare {

namespace {

struct rank_range {
    int32_t from;
    int32_t to;
    std::string_view title;
};

constexpr rank_range rank_ranges[] = {
    {-9999, 10, "≪ビギナー≫"},  {11, 20, "≪ユーザー≫"},   {21, 30, "≪ニューフェイス≫"},
    {31, 40, "≪ウィーク≫"},     {41, 50, "≪ノーマル≫"},   {51, 60, "≪ストロンガー≫"},
    {61, 70, "≪フューチャー≫"}, {71, 80, "≪リスペクト≫"}, {81, 90, "≪マニア≫"},
    {91, 100, "≪ルマーレ≫"},    {101, 110, "≪ゴート≫"},   {111, 120, "≪カードマスター≫"},
    {121, 130, "≪ロード≫"},     {131, 140, "≪レイディ≫"}, {141, 150, "≪メンテナー≫"},
    {151, 9999, "≪さよなら≫"},
};

}  // namespace

std::string_view rank_title(int32_t standing) {
    for (const rank_range& range : rank_ranges) {
        if (standing >= range.from && standing <= range.to)
            return range.title;
    }
    return {};
}

std::string rank_line(const tmy& save) {
    // Widened: duel_count - losses of a damaged save must not overflow.
    const int64_t standing = int64_t{save.duel_count} - save.losses;
    const std::string_view title =
        standing >= INT32_MIN && standing <= INT32_MAX ? rank_title(static_cast<int32_t>(standing)) : "";
    std::string line = std::to_string(save.duel_count);
    line += "戦";
    line += std::to_string(save.wins);
    line += "勝・";
    line += title;
    line += " 得点";
    line += std::to_string(save.score);
    line += "点";
    return line;
}

int32_t collection_count(const tmy& save) {
    int64_t count = 0;
    for (int32_t copies : save.owned_cards) {
        if (copies > 0)
            count += copies;
    }
    for (int32_t slot : save.deck) {
        if (slot != -1)
            ++count;
    }
    // Only a damaged save could go past this; the count is a display figure, so it stops there.
    return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

std::string record_export_text(std::string_view rank_l, int32_t collection) {
    std::string text = "★ＬＵＭＡＲＥ3rdデータver1.0\r\n";
    text += rank_l;
    text += "\r\nカード所持総数：";
    text += std::to_string(collection);
    text += "枚\r\n";
    return text;
}

}  // namespace lumare
