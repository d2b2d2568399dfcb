#pragma once
// The start-up benchmark's probe, one for the game and for its yardstick (bench/minimal_qt): started
// with LUMARE_EXIT_WHEN_SHOWN=1, a program prints the monotonic time once its window is shown and
// drawn ("shown <nanoseconds>"), then quits. Qt only, so that the yardstick links nothing of the game.
#include <time.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace lumare {

inline void exit_when_shown(QWidget& window) {
    if (const char* flag = std::getenv("LUMARE_EXIT_WHEN_SHOWN"); flag != nullptr && flag[0] == '1') {
        QTimer::singleShot(0, &window, [&window] {
            window.repaint();  // the first picture of the window is drawn by now
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
}

}  // namespace lumare
