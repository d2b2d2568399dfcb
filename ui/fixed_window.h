#pragma once
// What both windows do alike: keep the outer size that their model gives (the frame the desktop adds
// is known only once a window is shown, and is nothing on the offscreen platform), and come up
// centred on the screen the first time they are shown.

#include <QEvent>
#include <QWidget>

#include "duel/controls.h"

namespace lumare {

void fit_outer_size(QWidget& window, const rect& outer);

// Called from the window's event(); `centred` remembers that the first show has been centred.
void keep_fixed_and_centred(QWidget& window, const rect& outer, QEvent* e, bool& centred);

}  // namespace lumare
