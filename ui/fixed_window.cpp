#include "ui/fixed_window.h"

#include <QFont>
#include <QPalette>
#include <QScreen>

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

void fit_outer_size(QWidget& window, const rect& outer_size) {
    const QSize outer(outer_size.w, outer_size.h);
    QSize frame(0, 0);
    if (window.isVisible()) {
        frame = window.frameGeometry().size() - window.geometry().size();
    }
    const QSize client = (outer - frame).expandedTo(QSize(1, 1));
    if (window.size() != client || window.minimumSize() != client || window.maximumSize() != client) {
        window.setFixedSize(client);
    }
}

void keep_fixed_and_centred(QWidget& window, const rect& outer, QEvent* e, bool& centred) {
    if (e->type() == QEvent::Show || e->type() == QEvent::Move) {
        fit_outer_size(window, outer);
    }
    if (e->type() == QEvent::Show && !centred) {
        centred = true;
        if (QScreen* screen = window.screen()) {
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
}

}  // namespace lumare
