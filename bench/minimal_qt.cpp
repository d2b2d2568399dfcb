// The yardstick of the start-up benchmark: the least a Qt Widgets program does before its window is
// shown (an application, one window with a label). Started with LUMARE_EXIT_WHEN_SHOWN=1 like the
// game, it prints the monotonic time at which its window was shown and quits; the idle benchmark starts
// it with LUMARE_SAY_WHEN_SHOWN=1 to learn when its first picture is drawn.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ui/startup_probe.h"

namespace {

// Says "ready" when the paint it sees has run to its end (the next turn of the event loop).
class first_paint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("LUMARE"));
    window.resize(640, 480);
    window.show();
    lumare::exit_when_shown(window);
    // LUMARE_SAY_WHEN_SHOWN=1: prints "ready" once the window's first picture has been drawn (its
    // text laid out in its font), and goes on. The platform may expose the window only after the
    // first turn of the event loop: a repaint before that draws nothing.
    first_paint said;
    if (const char* say = std::getenv("LUMARE_SAY_WHEN_SHOWN"); say != nullptr && say[0] == '1') {
        window.installEventFilter(&said);
    }
    return app.exec();
}
