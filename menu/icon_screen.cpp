// The icon screen: the owned icons 0..42 on the left, the two equipped slots on the right. An
// equipped icon is not counted in owned_icons, so owned plus equipped always holds the same copies.
// Nothing is saved here; the deck screen's BACK saves.

#include <string>

#include "data/counters.h"
#include "data/tables.h"
#include "menu/collection_lists.h"
#include "menu/tform1.h"

namespace lumare {
namespace {

// Rows in the collection list. An icon number can pass is_icon and still have no row here, so list
// rows are indexed only after a test against this.
constexpr int owned_items = 43;

// Slots hold -1 when empty, and an edited save may hold any other number, so this test comes
// before a slot value indexes the icon table or the counts.
bool is_icon(int32_t i) {
    return i >= 0 && i < icon_count;
}

std::string detail_text(const ticon& icon, int32_t owned, std::string_view tag) {
    return "★" + icon.name + std::string(tag) + " \r" + icon.description + "\r所持：" +
           std::to_string(owned) + "個";
}

}  // namespace

void TForm1::Button17Click() {
    platform.play_sound(0, "4.wav");
    screen.dekki_box2.visible = false;
    screen.icon_box.visible = true;
    refresh_icon_lists();
}

void TForm1::refresh_icon_lists() {
    write_collection_items(screen.icon_list, data.save_data.owned_icons, data.defs->icon_table, owned_items);
    write_slot_items(screen.icon_list2, data.save_data.equipped_icon, data.defs->icon_table);
}

void TForm1::icon_listMouseDown() {
    platform.play_sound(0, "key2.wav");
    selected_icon = selected_known_item(screen.icon_list);
    if (selected_icon < 0) {
        screen.icon_l.text.clear();
        return;
    }
    show_icon_detail();
}

// Works from selected_icon, not from the list's selection, so it also serves an icon just
// unequipped that has no row.
void TForm1::show_icon_detail() {
    const int i = selected_icon;
    if (!is_icon(i)) {
        return;
    }
    auto& owned = data.save_data.owned_icons;
    screen.icon_l.text = detail_text(data.defs->icon_table[i], owned[i], "");
    if (owned[i] < 1 && i < owned_items) {
        screen.icon_list.items[i] = std::string(unknown_item);
    }
    write_slot_items(screen.icon_list2, data.save_data.equipped_icon, data.defs->icon_table);
    name_owned_items(screen.icon_list, owned, data.defs->icon_table, owned_items);
}

void TForm1::icon_list2MouseDown() {
    platform.play_sound(0, "key2.wav");
    const int slot = screen.icon_list2.selected;
    if (slot < 0 || slot >= static_cast<int>(data.save_data.equipped_icon.size())) {
        return;
    }
    const int32_t icon = data.save_data.equipped_icon[slot];
    if (!is_icon(icon)) {
        screen.icon_l.text.clear();
        return;
    }
    screen.icon_l.text = detail_text(data.defs->icon_table[icon], data.save_data.owned_icons[icon], "(装備)");
}

void TForm1::Button19Click() {
    auto& save = data.save_data;
    selected_icon = selected_known_item(screen.icon_list);
    if (selected_icon < 0 || save.owned_icons[selected_icon] < 1) {
        platform.play_sound(0, "no.wav");
        return;
    }
    auto& slots = save.equipped_icon;
    // Only -1 counts as free. A slot with another number that names no icon also shows dots, but
    // it is not overwritten.
    if (slots[0] != -1 && slots[1] != -1) {
        platform.play_sound(0, "no.wav");
        return;
    }
    (slots[0] == -1 ? slots[0] : slots[1]) = selected_icon;
    platform.play_sound(0, "soubi.wav");
    // Balances the copy now in the slot: 2 owned and 0 equipped become 1 and 1.
    save.owned_icons[selected_icon] = floored_dec(save.owned_icons[selected_icon]);
    show_icon_detail();
}

void TForm1::Button18Click() {
    auto& slots = data.save_data.equipped_icon;
    const int slot = screen.icon_list2.selected;
    if (slot < 0 || slot >= static_cast<int>(slots.size()) || !is_icon(slots[slot])) {
        platform.play_sound(0, "no.wav");
        return;
    }
    // Taken by value, because the shift below overwrites the slot.
    const int32_t icon = slots[slot];
    auto& owned = data.save_data.owned_icons[icon];
    if (!can_inc(owned, no_cap)) {
        // The count cannot hold one more copy: the icon stays equipped rather than being lost.
        platform.play_sound(0, "no.wav");
        return;
    }
    platform.play_sound(0, "at2.wav");
    // Selecting the returned icon's row lets Button19Click equip it again at once; -1 stands for
    // an icon without a row.
    screen.icon_list.selected = icon < owned_items ? icon : -1;
    selected_icon = icon;
    owned = saturating_inc(owned, no_cap);
    // Slots {5, 9} become {9, -1} when slot 0 is emptied, and {5, -1} when slot 1 is.
    if (slot == 0) {
        slots[0] = slots[1];  // the second icon moves up, so the filled slots stay together
    }
    slots[1] = -1;
    // Comes last because it redraws from the count and slots changed above.
    show_icon_detail();
}

void TForm1::Button12Click() {
    platform.play_sound(0, "1.wav");
    screen.icon_box.visible = false;
    screen.dekki_box2.visible = true;
    refresh_deck_lists();
}

}  // namespace lumare
