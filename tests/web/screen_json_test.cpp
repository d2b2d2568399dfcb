// The screen models as JSON for the page: every control of a screen's table once, in its order, with
// what it shows; texts escaped so that any name or message reads back as it was.
#include "web/screen_json.h"

#include <gtest/gtest.h>

#include <string>

#include "duel/duel_controls.h"
#include "sim/lone_duel.h"

namespace lumare {
namespace {

TEST(ScreenJson, EscapesWhatJsonReservesAndPassesUtf8) {
    struct row {
        std::string_view text, json;
    };
    const row rows[] = {
        {"", "\"\""},
        {"あいう", "\"あいう\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\rnext\n\t", "\"line\\rnext\\n\\t\""},
        {std::string_view("\x01\x1f", 2), "\"\\u0001\\u001f\""},
    };
    for (const row& r : rows) {
        std::string out;
        append_json_string(out, r.text);
        EXPECT_EQ(out, r.json);
    }
}

TEST(ScreenJson, TheDuelScreenHasEveryControlOnceInItsTablesOrder) {
    lone_duel d(3, "/lumare_test");
    d.form.FormCreate();
    d.form.screen.moji_l.text = "＜あなたの\"番\"＞\r次へ";
    const std::string json = screen_json(duel_controls, d.form.screen);
    ASSERT_TRUE(json.starts_with("{\"controls\":[{\"row\":0,"));
    ASSERT_TRUE(json.ends_with("}]}"));
    std::size_t at = 0;
    for (std::size_t row = 0; row < duel_control_count; ++row) {
        if (duel_controls[row].member == nullptr) {
            continue;
        }
        const std::string key = "{\"row\":" + std::to_string(row) + ",";
        const std::size_t found = json.find(key, at);
        ASSERT_NE(found, std::string::npos) << duel_controls[row].name;
        at = found + key.size();
        EXPECT_EQ(json.find(key, at), std::string::npos) << duel_controls[row].name;
    }
    EXPECT_NE(json.find("\"name\":\"moji_l\""), std::string::npos);
    EXPECT_NE(json.find("\"text\":\"＜あなたの\\\"番\\\"＞\\r次へ\""), std::string::npos);
    EXPECT_NE(json.find("\"kind\":\"picture\""), std::string::npos);
}

}  // namespace
}  // namespace lumare
