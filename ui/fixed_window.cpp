#include "ui/fixed_window.h"

#include <QFont>
#include <QGuiApplication>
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
// the same decoration, so the second is given its size right from its first show.
QSize known_frame(0, 0);

}  // namespace

void fit_outer_size(QWidget& window, const rect& outer_size) {
    const QSize outer(outer_size.w, outer_size.h);
    // A screen drawn inside another window (a replay's duel screen) has no frame of its own.
    QSize frame = window.isWindow() ? known_frame : QSize(0, 0);
    if (window.isVisible()) {
        const QSize seen = window.frameGeometry().size() - window.geometry().size();
        // A window just mapped may not know its frame yet (0 × 0): the last frame seen stands in,
        // so the window never grows by its frame and shrinks back at the next screen change.
        if (seen.width() > 0 || seen.height() > 0) {
            frame = seen;
            known_frame = seen;
        }
    }
    const QSize client = (outer - frame).expandedTo(QSize(1, 1));
    if (window.size() != client || window.minimumSize() != client || window.maximumSize() != client) {
        window.setFixedSize(client);
    }
}

QPoint on_screen(const QWidget& window, QPoint corner) {
    const QRect frame(corner, window.frameGeometry().size());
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
    const int x =
        std::clamp(corner.x(), room.left(), std::max(room.left(), room.right() - frame.width() + 1));
    const int y =
        std::clamp(corner.y(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1));
    return QPoint(x, y);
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
        window.move(on_screen(window, *corner));
        return;
    }
    if (!centred) {
        centred = true;
        if (QScreen* screen = window.screen()) {
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
}

}  // namespace lumare
