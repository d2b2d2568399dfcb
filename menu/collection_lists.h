#pragma once
// The two lists the deck screen and the icon screen share in shape: on the left the collection,
// an item per number that names what the player owns and shows "????" for the rest; on the right
// the slots (the deck's ten, the two equipped icons), the name of what each holds or dots.

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/controls.h"

namespace lumare {

inline constexpr std::string_view unknown_item = "????";
inline constexpr std::string_view empty_slot_item = "･････････";

// The collection item that a list selection stands for, or -1 for none, "????" or an empty item.
inline int selected_known_item(const list_control& list) {
    const int i = list.selected;
    if (i < 0 || i >= static_cast<int>(list.items.size())) {
        return -1;
    }
    const std::string& item = list.items[i];
    return (item.empty() || item == unknown_item) ? -1 : i;
}

// Items 0..count-1 of the collection list: the row's name where a copy is owned, else "????".
template <typename Owned, typename Rows>
void write_collection_items(list_control& list, const Owned& owned, const Rows& rows, int count) {
    list.items.resize(count);
    for (int i = 0; i < count; ++i) {
        list.items[i] = owned[i] >= 1 ? rows[i].name : std::string(unknown_item);
    }
}

// The items of owned numbers show their names again; the others keep what they show.
template <typename Owned, typename Rows>
void name_owned_items(list_control& list, const Owned& owned, const Rows& rows, int count) {
    for (int i = 0; i < count; ++i) {
        if (owned[i] >= 1) {
            list.items[i] = rows[i].name;
        }
    }
}

// Slot item k: the name of the row that slot k holds, or the dots when it holds no row's number.
template <typename Slots, typename Rows>
void write_slot_items(list_control& list, const Slots& slots, const Rows& rows) {
    list.items.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const int32_t n = slots[k];
        list.items[k] =
            (n >= 0 && n < static_cast<int32_t>(rows.size())) ? rows[n].name : std::string(empty_slot_item);
    }
}

}  // namespace lumare
