// Timers on the test clock tick at exact times; DoEvents runs what was posted before it.

#include "frontend/forms/timer.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <vector>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace {

using namespace forms;
using Times = std::vector<std::int64_t>;

// Runs forms timers against two kinds of clock. The fixture's Driver owns a test clock that moves
// when a test calls advance, so tick times and counts can be compared exactly. The RealTimers
// tests have no Driver: they spin a Qt event loop and check counts alone. The handlers capture the
// test's locals by reference, and several change their own timer while it is ticking.
class Timers : public ::testing::Test {
  protected:
    testkit::Driver user;
};

// The first tick comes at 500 and sets 1000, so the next fall at 1500 and 2500; the one after, at
// 3500, lies beyond the 2600 advanced.
TEST_F(Timers, ANewIntervalCountsFromTheTickThatSetIt) {
    Timer t;
    Times ticks;
    t.Tick = [&] {
        ticks.push_back(user.clock().now());
        t.setInterval(1000);
    };
    t.setInterval(500);
    user.advance(2600);
    EXPECT_EQ(ticks, (Times{500, 1500, 2500}));
}

TEST_F(Timers, IntervalZeroOrDisabledStops) {
    struct Case {
        const char* name;
        bool byInterval;
    };
    for (Case c : {Case{"interval 0", true}, Case{"disabled", false}}) {
        SCOPED_TRACE(c.name);
        Timer t;
        int n = 0;
        t.Tick = [&] { ++n; };
        t.setInterval(100);
        // Covers the ticks at 100 and 200 and stops halfway to the one at 300, so stopping has to
        // cancel an interval already under way.
        user.advance(250);
        if (c.byInterval)
            t.setInterval(0);
        else
            t.setEnabled(false);
        user.advance(1000);
        EXPECT_EQ(n, 2);
    }
}

TEST_F(Timers, ATickThatDisablesItsTimerTicksOnce) {
    Timer t;
    int n = 0;
    t.Tick = [&] {
        ++n;
        t.setEnabled(false);
    };
    t.setInterval(200);
    user.advance(5000);
    EXPECT_EQ(n, 1);
    t.setEnabled(true);
    // One short of the 200 interval: a tick here would mean that time from before the timer was
    // enabled had been counted.
    user.advance(199);
    EXPECT_EQ(n, 1);
    user.advance(1);
    EXPECT_EQ(n, 2) << "enabling starts a fresh interval";
}

TEST_F(Timers, SeveralTimersTickInTimeOrder) {
    Timer a, b;
    std::vector<char> order;
    a.Tick = [&] { order.push_back('a'); };
    b.Tick = [&] { order.push_back('b'); };
    a.setInterval(300);
    b.setInterval(200);
    user.advance(600);
    // At 600 both are due; the one armed first (a, at 300) goes first.
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'b', 'a', 'b'}));
    EXPECT_THROW(a.setInterval(-1), VbError);
}

TEST_F(Timers, DoEventsRunsAnEventPostedBeforeIt) {
    bool ran = false;
    // A zero delay still queues the call, so ran stays false until events are processed.
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { ran = true; });
    EXPECT_FALSE(ran);
    DoEvents();
    EXPECT_TRUE(ran);
}

}  // namespace

namespace {

TEST(RealTimers, ATickThatStopsItsTimerIsSafe) {
    forms::testkit::ensureApplication();
    QEventLoop loop;
    forms::Timer t;
    int n = 0;
    t.Tick = [&] {
        ++n;
        t.setEnabled(false);
        loop.quit();
    };
    t.setInterval(1);
    // A guard in case the tick never comes; the test checks counts, not times.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    forms::DoEvents();
    EXPECT_EQ(n, 1);
}

TEST(RealTimers, ATimerArmedBeforeATestClockStopsOnItsOwnClock) {
    forms::testkit::ensureApplication();
    int n = 0;
    {
        auto t = std::make_unique<forms::Timer>();
        t->Tick = [&] { ++n; };
        t->setInterval(1);
        forms::TestClock clock;
        t.reset();  // stops the real timer although the test clock is current
    }
    QEventLoop loop;
    // Twenty times the timer's interval, so a real timer left running would have time to tick.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(n, 0);
    {
        // Declared outside the inner block so that it outlives the clock it was armed on.
        forms::Timer late;
        {
            forms::TestClock clock;
            late.setInterval(100);
        }
        // The test clock is gone; the timer forgets it and a new interval uses the real one.
        late.setEnabled(false);
    }
}

}  // namespace

namespace {

TEST_F(Timers, AnUnloadedFormsTimerStopsAtOnce) {
    struct Clocked : forms::Form {
        forms::Timer Timer1{*this, "Timer1"};
        int ticks = 0;
        Clocked() : Form("Clocked") {
            Timer1.Tick = [this] { ++ticks; };
            Timer1.setInterval(100);
        }
    };
    auto& f = forms::the<Clocked>();
    // Ticks at 100 and 200 leave a third one pending when the form is unloaded.
    user.advance(250);
    EXPECT_EQ(f.ticks, 2);
    EXPECT_TRUE(f.Unload());
    user.advance(1000);
    EXPECT_EQ(f.ticks, 2) << "the instance waits to be destroyed, its timer does not tick";
    forms::Forms::reset();
}

}  // namespace
