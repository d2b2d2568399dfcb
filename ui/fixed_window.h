#pragma once
// What both windows do alike: the look they are designed in (white, bold italic grey "ＭＳ Ｐゴシック"),
// keeping the outer size that their model gives (the frame the desktop adds
// is known only once a window is shown, and is nothing on the offscreen platform), and come up
// centred on the screen the first time they are shown.

#include <QEvent>
#include <QWidget>

#include "screen/controls.h"

namespace lumare {

// `size` in pixels when `in_pixels`, else in points.
void apply_form_look(QWidget& window, int size, bool in_pixels);

void fit_outer_size(QWidget& window, const rect& outer);

// Called from the window's event(); `centred` remembers that the first show has been centred.
void keep_fixed_and_centred(QWidget& window, const rect& outer, QEvent* e, bool& centred);

}  // namespace lumare
