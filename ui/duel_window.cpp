#include "ui/duel_window.h"

#include <QCloseEvent>
#include <QScreen>

#include "duel/tform2.h"
#include "ui/qt_host.h"

namespace lumare {

duel_window::duel_window(Tform2& form, QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form_(form) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(13);
    f.setBold(true);
    f.setItalic(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowTitle(screen_text(form_.screen.window.text));
    fit_outer_size();

    // The refresh runs from the screen's creation, shown or not; it also wakes a waiting operation.
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] {
        form_.Timer1Timer();
        sync_from_model();
    });
    timer_.start();
}

void duel_window::sync_from_model() {
    const QString caption = screen_text(form_.screen.window.text);
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
    fit_outer_size();
    // Once closed, the screen stays closed while the program ends.
    const bool shown = form_.screen.window.visible && !form_.closed;
    if (isVisible() != shown) {
        setVisible(shown);
    }
}

void duel_window::fit_outer_size() {
    const QSize outer(form_.screen.window.geometry.w, form_.screen.window.geometry.h);
    QSize frame(0, 0);
    if (isVisible()) {
        frame = frameGeometry().size() - geometry().size();
    }
    const QSize client = (outer - frame).expandedTo(QSize(1, 1));
    if (size() != client || minimumSize() != client || maximumSize() != client) {
        setFixedSize(client);
    }
}

bool duel_window::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::Move) {
        fit_outer_size();
    }
    if (e->type() == QEvent::Show && !centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    return handled;
}

void duel_window::closeEvent(QCloseEvent* e) {
    // The close box abandons the duel: FormClose returns the drawn cards, may take a penalty card,
    // and ends the program.
    e->accept();
    form_.FormClose();
}

}  // namespace lumare
