// The deck screen: the collection (cards 0..123) on the left, the ten deck slots on the right.
// A card in the deck is not counted in owned_cards: moving it in takes a copy off, moving it out
// gives it back, so collection plus deck always holds the same copies.

#include <string>

#include "data/counters.h"
#include "data/tables.h"
#include "menu/collection_lists.h"
#include "menu/tform1.h"
#include "screen/card_picture.h"

namespace lumare {
namespace {

constexpr int collection_items = 124;

std::string detail_text(const tcard& card, int32_t card_no, int32_t owned, std::string_view suffix) {
    return "★" + card.name + " " + std::string(element_label(card_no)) + std::string(suffix) +
           "\rHP:" + std::to_string(card.hp) + "\rMP:" + std::to_string(card.mp) + "\r所持：" +
           std::to_string(owned) + "枚\rレア度:" + std::string(rarity_label(card.rarity));
}

}  // namespace

void TForm1::refresh_deck_lists() {
    write_collection_items(screen.card_list, data.save_data.owned_cards, data.defs->card_table,
                           collection_items);
    write_slot_items(screen.dekki_list, data.save_data.deck, data.defs->card_table);
}

void TForm1::card_listMouseDown() {
    platform.play_sound(0, "key2.wav");
    selected_card = selected_known_item(screen.card_list);
    if (selected_card < 0) {
        screen.dekki_cg.picture.clear();
        screen.dekki_cg.accessible_name.clear();
        screen.dekki_l.text.clear();
        return;
    }
    show_card_detail();
}

void TForm1::show_card_detail() {
    const int n = selected_card;
    if (n < 0 || n >= card_count) {
        return;
    }
    auto& save = data.save_data;
    show_card_picture(screen.dekki_cg.picture, data, n);
    screen.dekki_cg.accessible_name = data.defs->card_table[n].name;
    screen.dekki_l.text = detail_text(data.defs->card_table[n], n, save.owned_cards[n], "");
    if (save.owned_cards[n] < 1 && n < collection_items) {
        screen.card_list.items[n] = std::string(unknown_item);
    }
    // Deck items first, then the names of every owned collection card; items of cards not owned keep
    // what they show.
    write_slot_items(screen.dekki_list, save.deck, data.defs->card_table);
    name_owned_items(screen.card_list, save.owned_cards, data.defs->card_table, collection_items);
}

void TForm1::dekki_listMouseDown() {
    platform.play_sound(0, "key2.wav");
    const int slot = screen.dekki_list.selected;
    if (slot < 0 || slot >= static_cast<int>(data.save_data.deck.size())) {
        return;
    }
    const int32_t n = data.save_data.deck[slot];
    if (n < 0 || n >= card_count) {
        screen.dekki_cg.picture.clear();
        screen.dekki_l.text.clear();
        return;
    }
    show_card_picture(screen.dekki_cg.picture, data, n);
    screen.dekki_cg.accessible_name = data.defs->card_table[n].name;
    screen.dekki_l.text = detail_text(data.defs->card_table[n], n, data.save_data.owned_cards[n], "inデッキ");
}

void TForm1::Button8Click() {
    auto& save = data.save_data;
    selected_card = selected_known_item(screen.card_list);
    if (selected_card < 0 || save.owned_cards[selected_card] < 1) {
        platform.play_sound(0, "no.wav");
        return;
    }
    for (auto& slot : save.deck) {
        if (slot == -1) {
            platform.play_sound(0, "at1.wav");
            slot = selected_card;
            save.owned_cards[selected_card] = floored_dec(save.owned_cards[selected_card]);
            show_card_detail();
            return;
        }
    }
    platform.play_sound(0, "no.wav");
}

void TForm1::Button7Click() {
    auto& deck = data.save_data.deck;
    const int slot = screen.dekki_list.selected;
    // Only cards 0..254 have a count that is saved: a card 255 (from an edited save) taken out of
    // the deck would be gone at the next save, so it stays where it is.
    if (slot < 0 || slot >= static_cast<int>(deck.size()) || deck[slot] < 0 || deck[slot] >= card_count - 1) {
        platform.play_sound(0, "no.wav");
        return;
    }
    // The card that goes back is the number the slot holds (looking it up by its shown name would swap
    // two cards that share a name).
    const int32_t card = deck[slot];
    auto& owned = data.save_data.owned_cards[card];
    if (!can_inc(owned, no_cap)) {
        // The count cannot hold one more copy: the card stays in its slot rather than being lost.
        platform.play_sound(0, "no.wav");
        return;
    }
    screen.card_list.selected = card < collection_items ? card : -1;
    selected_card = card;
    owned = saturating_inc(owned, no_cap);
    for (std::size_t k = slot; k + 1 < deck.size(); ++k) {
        deck[k] = deck[k + 1];
    }
    deck.back() = -1;
    platform.play_sound(0, "at2.wav");
    show_card_detail();
}

void TForm1::Button9Click() {
    if (auto error = save_player(data, screen.rank_l.text)) {
        platform.message_box(*error);
        // A failed save keeps the screen so that BACK can try again; but a save refused because my.dat
        // could not be read at start is refused every time, and the player must not be kept here.
        if (!data.unreadable_save)
            return;
    } else if (data.backup_notice) {
        platform.message_box(*data.backup_notice);  // saved, but my.dat.bak could not be kept as usual
    }
    platform.play_sound(0, "3.wav");
    screen.dekki_box2.visible = false;
    screen.start_box.visible = true;
}

}  // namespace lumare
