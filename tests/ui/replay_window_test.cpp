// The replay window on a log of several duels: the bar names each duel, and the one the player
// picks is the one played.

#include "ui/replay_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <string>

#include "tests/ui/gui_fixture.h"
#include "tests/verify/logged_duel.h"
#include "verify/watch.h"

namespace lumare {
namespace {

std::string irc(const logged_duel& d) {
    static const char* const names[2] = {"alice", "bob"};
    std::string s;
    for (const chat_line& c : d.chat) {
        s += "<" + std::string(names[c.who]) + "> " + c.text + "\n";
    }
    return s;
}

logged_duel ended_duel(uint32_t seed) {
    logged_duel d = play_logged_duel(seed);
    if (!d.ended) {
        throw std::runtime_error("seed " + std::to_string(seed) + " gives no ended duel");
    }
    return d;
}

// Lets the window's events run until `done`, or a deadline that no replay without pictures reaches.
template <typename F>
bool wait_until(F done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(ReplayWindow, ALogOfTwoDuelsLetsThePlayerPickTheOneToWatch) {
    application();
    const logged_duel one = ended_duel(1), two = ended_duel(2);
    qt_host platform(nullptr, QStringLiteral("LUMARE"));
    auto watch = std::make_unique<duel_watch>(irc(one) + irc(two), LUMARE_RUNTIME_DIR, watch_side::proposer,
                                              &platform);
    watch->to_disagreement();  // straight to the end, without pictures
    auto* window = new replay_window(std::move(watch), QStringLiteral("two.log"));
    window->show();
    duel_watch& w = window->watch();
    ASSERT_TRUE(wait_until([&] { return w.at_stop() && !w.running(); }));
    EXPECT_EQ(w.actions_played(), static_cast<int>(one.proposer_after.size()));

    QComboBox* choice = window->duel_choice();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->isVisible());
    ASSERT_EQ(choice->count(), 2);
    EXPECT_TRUE(choice->itemText(1).startsWith(QStringLiteral("対戦2／2")))
        << choice->itemText(1).toStdString();
    emit choice->activated(1);
    ASSERT_EQ(w.duel_index(), 1);
    w.to_disagreement();
    window->run_soon();
    ASSERT_TRUE(wait_until([&] { return w.at_stop() && !w.running(); }));
    EXPECT_EQ(w.actions_played(), static_cast<int>(two.proposer_after.size()));
    ASSERT_NE(w.followed(), nullptr);
    EXPECT_TRUE(w.followed()->ended);
    // The window deletes itself once closed.
    const QPointer<replay_window> open(window);
    window->close();
    ASSERT_TRUE(wait_until([&] { return open.isNull(); }));
}

}  // namespace
}  // namespace lumare
