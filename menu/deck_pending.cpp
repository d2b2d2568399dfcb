// Stand-ins until the deck and icon screens arrive: the deck screen opens empty.
#include "menu/tform1.h"

namespace lumare {

void TForm1::refresh_deck_lists() {}
void TForm1::card_listMouseDown() {}
void TForm1::dekki_listMouseDown() {}
void TForm1::show_card_detail() {}
void TForm1::Button8Click() {}
void TForm1::Button7Click() {}
void TForm1::Button9Click() {}
void TForm1::Button17Click() {}
void TForm1::refresh_icon_lists() {}
void TForm1::icon_listMouseDown() {}
void TForm1::icon_list2MouseDown() {}
void TForm1::show_icon_detail() {}
void TForm1::Button19Click() {}
void TForm1::Button18Click() {}
void TForm1::Button12Click() {}

}  // namespace lumare
