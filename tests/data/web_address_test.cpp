// Which addresses may reach a browser: one rule for the settings and the chat button.

#include "data/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace lumare {
namespace {

struct address_case {
    std::string url;
    bool web;
};

const address_case address_cases[] = {
    {"https://web.libera.chat/#lumare", true},
    {"http://chat.example.net/lumare", true},
    {"HTTPS://example.org/", true},
    {"Http://example.org/", true},
    {"hTtPs://example.org/チャット", true},
    {"https://", false},
    {"HTTP://", false},
    {"http:/example.org", false},
    {"https:example.org", false},
    {"", false},
    {"ftp://example.org/", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"calc.exe", false},
    {" https://example.org", false},
    {"https://example.org/a b", false},
    {"https://example.org/\t", false},
    {"https://example.org/\x7f", false},
    {std::string("https://example.org/\0x", 22), false},
    {"https://example.org/\xc2\x85", false},       // NEXT LINE
    {"https://example.org/\xc2\xa0x", false},      // no-break space
    {"https://example.org/\xe3\x80\x80x", false},  // ideographic space
    {"https://example.org/\xe2\x80\xa8x", false},  // line separator
    {"https://example.org/\xff", false},           // not UTF-8
    {"https://example.org/\xe3\x81", false},       // cut off
};

TEST(web_address, only_http_and_https_in_any_case_without_spaces) {
    for (const address_case& c : address_cases) {
        EXPECT_EQ(is_web_address(c.url), c.web) << c.url;
    }
}

}  // namespace
}  // namespace lumare
