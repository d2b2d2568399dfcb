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

// Where a window's frame goes when it is shown: a corner, or nullopt to stay where it is (centred on
// its screen at the first show).
using show_place = std::function<std::optional<QPoint>()>;

// Called from the window's event(); `centred` remembers that the first show has been placed.
void keep_fixed_and_centred(QWidget& window, const rect& outer, QEvent* e, bool& centred,
                            const show_place& place = {});

// A frame corner moved so that the window lies on the screen that holds most of it.
QPoint on_screen(const QWidget& window, QPoint corner);

}  // namespace lumare
