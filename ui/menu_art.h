#pragma once
// The menu's own art (a crescent moon over a night sea, with the name) and the application icon cut
// from it. Qt Gui only, so that the build-time icon generator draws exactly what the window shows.

#include <QIcon>
#include <QImage>
#include <QPainter>

namespace lumare {

inline constexpr int menu_art_width = 97;
inline constexpr int menu_art_height = 145;

// Paints the picture at 0,0 in menu_art_width x menu_art_height units; without the name band and
// the frame when `framed_and_named` is false (the icon).
void paint_menu_art(QPainter& p, bool framed_and_named);

// The picture beside the START box, `ratio` device pixels per unit (the screen's pixel ratio).
QImage menu_art(qreal ratio = 1.0);

// The icon, `size` pixels square: the moon and its path on the sea, drawn at that size.
QImage app_icon_image(int size);

// The icon at the sizes that window decorations and task bars ask for.
QIcon app_icon();

}  // namespace lumare
