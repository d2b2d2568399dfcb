// Every button and list of the main window has its handler in the table every front end shares,
// but the settings, which are the front end's own; Enter on a list does what its button does.
#include "menu/menu_handlers.h"

#include <gtest/gtest.h>

#include <string>

namespace lumare {
namespace {

TEST(MenuHandlers, EveryButtonAndListHasOneButTheFrontEndsSettings) {
    for (const auto& row : menu_controls) {
        const bool pressed = row.kind == control_kind::button || row.kind == control_kind::list;
        const bool own = row.id == menu_control::settings_b;
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(menu_handlers.pressed[index_of(row.id)] != nullptr, pressed && !own);
        EXPECT_EQ(menu_handlers.activated[index_of(row.id)] != nullptr, row.kind == control_kind::list);
    }
    EXPECT_EQ(menu_handlers.activated[index_of(menu_control::card_list)],
              menu_handlers.pressed[index_of(menu_control::Button8)]);
}

}  // namespace
}  // namespace lumare
