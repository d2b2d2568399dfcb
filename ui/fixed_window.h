#pragma once
// What both windows do alike: the look they are designed in (white, bold italic grey "ＭＳ Ｐゴシック"),
// keeping the outer size that their model gives (the frame the desktop adds is known only once a
// window is shown, and is nothing on the offscreen platform), and come up where they are told to,
// else centred on the screen, the first time they are shown.

#include <QEvent>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

#include "screen/controls.h"

namespace lumare {

// `size` in pixels when `in_pixels`, else in points.
void apply_form_look(QWidget& window, int size, bool in_pixels);

void fit_outer_size(QWidget& window, const rect& outer);

// Where a window goes when it is shown: the top left corner of its inside (the frame's is known only
// once the desktop has framed it, and moves with the decoration), or nullopt to stay where it is
// (centred on its screen at the first show).
using show_place = std::function<std::optional<QPoint>()>;

// Called from the window's event(); `centred` remembers that the first show has been placed.
void keep_fixed_and_centred(QWidget& window, const rect& outer, QEvent* e, bool& centred,
                            const show_place& place = {});

// The inside's corner moved so that the window with its frame lies on the screen that holds most of it.
QPoint on_screen(const QWidget& window, QPoint corner);
// The inside's corner that centres the window with its frame on its screen.
QPoint centred_corner(const QWidget& window);
// Puts the inside's top left corner at `corner` (desktop coordinates).
void place_window(QWidget& window, QPoint corner);

}  // namespace lumare
