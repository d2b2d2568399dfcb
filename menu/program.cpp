#include "menu/program.h"

#include <utility>

namespace lumare {

program::program(host& platform, std::filesystem::path data_dir, std::filesystem::path home_dir,
                 std::string chat_url)
    : form1(data, random, platform),
      form2(data, random, platform,
            main_window_link{&form1.screen.rank_l.text, [this] { form1.show_menu(); }, std::move(chat_url),
                             [this](int32_t role) { form1.invite(role); },
                             [this] { form1.offer_deck_fill(); }}) {
    data.data_dir = std::move(data_dir);
    data.home_dir = std::move(home_dir);
    form1.duel = &form2;
}

void program::start() {
    // The main window first, so that it is the application's main window; then the duel screen.
    form1.FormCreate();
    form2.FormCreate();
}

}  // namespace lumare
