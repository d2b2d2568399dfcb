#include "data/record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "data/save.h"
#include "data/sjis.h"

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

constexpr int rank_count = static_cast<int>(std::size(rank_ranges));

// The most characters add_number writes for a record's figure (an int32_t with its sign).
constexpr std::size_t most_figure_digits = 11;

// The fixed words of the rank line and of 記録.txt, in one encoding.
struct record_words {
    std::string_view battles = "戦";
    std::string_view wins = "勝・";
    std::string_view score = " 得点";
    std::string_view points = "点";
    std::string_view header = "★ＬＵＭＡＲＥ3rdデータver1.0\r\n";
    std::string_view collection = "\r\nカード所持総数：";
    std::string_view cards = "枚\r\n";
    std::array<std::string_view, rank_count> titles{};
    // The most bytes a rank line takes in these words (three figures and the longest title): reserved first,
    // the line is written without growing its storage piece by piece.
    std::size_t rank_line_bound = 0;

    void work_out_rank_line_bound() {
        std::size_t longest_title = 0;
        for (std::string_view title : titles) longest_title = std::max(longest_title, title.size());
        rank_line_bound = 3 * most_figure_digits + battles.size() + wins.size() + score.size() +
                          points.size() + longest_title;
    }
};

const record_words& utf8_words() {
    static const record_words words = [] {
        record_words w;
        for (int i = 0; i < rank_count; ++i) w.titles[i] = rank_ranges[i].title;
        w.work_out_rank_line_bound();
        return w;
    }();
    return words;
}

// The same words in Shift-JIS, converted once. Shift-JIS has no state from one character to the
// next, so a text put together from them and from ASCII digits is the conversion of the whole text.
struct sjis_record_words : record_words {
    std::array<std::string, 7 + rank_count> storage;

    sjis_record_words() : record_words(utf8_words()) {
        std::size_t next = 0;
        auto convert = [&](std::string_view& word) {
            storage[next] = utf8_to_sjis(word);
            word = storage[next++];
        };
        for (std::string_view* word : {&battles, &wins, &score, &points, &header, &collection, &cards})
            convert(*word);
        for (std::string_view& title : titles) convert(title);
        work_out_rank_line_bound();
    }
};

// Which of rank_ranges holds the standing d = duel_count - losses; -1 for none.
int rank_index(const tmy& save) {
    // Widened: duel_count - losses of a damaged save must not overflow.
    const int64_t standing = int64_t{save.duel_count} - save.losses;
    for (int i = 0; i < rank_count; ++i) {
        if (standing >= rank_ranges[i].from && standing <= rank_ranges[i].to)
            return i;
    }
    return -1;
}

void add_number(std::string& text, int64_t value) {
    char digits[24];
    text.append(digits,
                static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

void add_rank_line(std::string& line, const tmy& save, const record_words& words) {
    line.reserve(line.size() + words.rank_line_bound);
    const int title = rank_index(save);
    add_number(line, save.duel_count);
    line += words.battles;
    add_number(line, save.wins);
    line += words.wins;
    if (title >= 0)
        line += words.titles[title];
    line += words.score;
    add_number(line, save.score);
    line += words.points;
}

void add_record_export(std::string& text, std::string_view rank_l, int32_t collection,
                       const record_words& words) {
    text.reserve(text.size() + words.header.size() + rank_l.size() + words.collection.size() +
                 most_figure_digits + words.cards.size());
    text += words.header;
    text += rank_l;
    text += words.collection;
    add_number(text, collection);
    text += words.cards;
}

}  // namespace

std::string_view rank_title(int32_t standing) {
    for (const rank_range& range : rank_ranges) {
        if (standing >= range.from && standing <= range.to)
            return range.title;
    }
    return {};
}

std::string rank_line(const tmy& save) {
    std::string line;
    add_rank_line(line, save, utf8_words());
    return line;
}

void write_rank_line(std::string& line, const tmy& save) {
    line.clear();
    add_rank_line(line, save, utf8_words());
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
    std::string text;
    add_record_export(text, rank_l, collection, utf8_words());
    return text;
}

std::string record_export_sjis(const tmy& save) {
    static const sjis_record_words words;
    std::string line;
    add_rank_line(line, save, words);
    std::string text;
    add_record_export(text, line, collection_count(save), words);
    return text;
}

}  // namespace lumare
