/*
 * Accepts a text as a web address by its http or https scheme alone, leaving what follows
 * unexamined.
 */
#include "duel/host.h"

#include <string_view>

namespace lumare {

bool is_web_address(const std::string& url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) {
            return false;
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != p[i]) {
                return false;
            }
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace lumare
