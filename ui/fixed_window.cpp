#include "ui/fixed_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QMargins>
#include <QPalette>
#include <QScreen>
#include <algorithm>

namespace lumare {

void apply_form_look(QWidget& window, int size, bool in_pixels) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    if (in_pixels) {
        f.setPixelSize(size);
    } else {
        f.setPointSize(size);
    }
    f.setBold(true);
    f.setItalic(true);
    window.setFont(f);
    const QColor text_grey(0x80, 0x80, 0x80);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, text_grey);
    pal.setColor(QPalette::Text, text_grey);
    pal.setColor(QPalette::ButtonText, text_grey);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
}

namespace {

// The frame the desktop puts around a window, once it has been seen around one: both windows get
// the same decoration, so the second is given its size and place right from its first show.
QMargins known_frame;

// The frame around `window`: as seen once the desktop has reported it, else the last one seen
// around a window (nothing on the offscreen platform, and nothing for a screen drawn inside another
// window).
QMargins frame_of(const QWidget& window) {
    if (!window.isWindow()) {
        return {};
    }
    if (window.isVisible()) {
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        const QMargins seen(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
        // A window just mapped may not know its frame yet (none): the last frame seen stands in,
        // so the window never grows by its frame and shrinks back at the next screen change.
        if (!seen.isNull()) {
            known_frame = seen;
            return seen;
        }
    }
    return known_frame;
}

}  // namespace

void fit_outer_size(QWidget& window, const rect& outer_size) {
    const QMargins frame = frame_of(window);
    const QSize client = (QSize(outer_size.w, outer_size.h) -
                          QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
                             .expandedTo(QSize(1, 1));
    if (window.size() != client || window.minimumSize() != client || window.maximumSize() != client) {
        window.setFixedSize(client);
    }
}

QPoint on_screen(const QWidget& window, QPoint corner) {
    const QMargins around = frame_of(window);
    const QRect frame = QRect(corner, window.size()).marginsAdded(around);
    QScreen* best = window.screen();
    int best_area = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const int area = common.isEmpty() ? 0 : common.width() * common.height();
        if (area > best_area) {
            best_area = area;
            best = screen;
        }
    }
    if (best == nullptr) {
        return corner;
    }
    const QRect room = best->availableGeometry();
    const int x = std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() - frame.width() + 1));
    const int y = std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1));
    return QPoint(x + around.left(), y + around.top());
}

QPoint centred_corner(const QWidget& window) {
    const QMargins around = frame_of(window);
    QRect frame = QRect(window.geometry().topLeft(), window.size()).marginsAdded(around);
    if (QScreen* screen = window.screen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    return frame.topLeft() + QPoint(around.left(), around.top());
}

void place_window(QWidget& window, QPoint corner) {
    // The inside's corner, whether or not the frame is known yet: moving the frame's corner before
    // the desktop has reported the frame would put the inside there instead.
    window.setGeometry(QRect(corner, window.size()));
}

void keep_fixed_and_centred(QWidget& window, const rect& outer, QEvent* e, bool& centred,
                            const show_place& place) {
    // The frame may become known only after the show (the desktop reports it late): every paint
    // checks, so that the outer size holds from the first picture on.
    if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Paint) {
        fit_outer_size(window, outer);
    }
    if (e->type() != QEvent::Show || !window.isWindow()) {
        return;  // inside another window, its place is that window's to give
    }
    if (const auto corner = place ? place() : std::nullopt) {
        centred = true;
        place_window(window, on_screen(window, *corner));
        return;
    }
    if (!centred) {
        centred = true;
        place_window(window, centred_corner(window));
    }
}

}  // namespace lumare
