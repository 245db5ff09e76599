#pragma once
// Timers and the clock that drives them. The real clock uses Qt's timers; a test
// installs a TestClock and advances it, so ticks happen at exact, repeatable times.

#include <cstdint>
#include <map>
#include <string>

#include "frontend/forms/vb.hpp"

class QTimer;

namespace forms {

class Container;
class Form;
class Timer;

class TimerClock {
  public:
    virtual ~TimerClock() = default;
    // (Re)starts the countdown of t from now.
    virtual void arm(Timer& t, int intervalMs) = 0;
    virtual void disarm(Timer& t) = 0;
};

// The clock timers use; null restores the real clock.
void setTimerClock(TimerClock* clock);
TimerClock& timerClock();

class TestClock : public TimerClock {
  public:
    TestClock();
    ~TestClock() override;
    std::int64_t now() const { return now_; }
    // Moves time on by ms, ticking every timer that falls due, in time order.
    void advance(std::int64_t ms);
    void arm(Timer& t, int intervalMs) override;
    void disarm(Timer& t) override;

  private:
    struct Due {
        std::int64_t at;
        int interval;
        std::uint64_t order;
    };
    std::int64_t now_ = 0;
    std::uint64_t order_ = 0;
    std::map<Timer*, Due> due_;
};

class Timer {
  public:
    Timer(Container& parent, std::string name);
    explicit Timer(std::string name = "Timer1");
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    const std::string& Name() const { return name_; }
    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    const std::string& Tag() const { return tag_; }
    void setTag(const std::string& v) { tag_ = v; }

    Event<> Tick;  // the Timer event

    // Called by the clock when the interval has run out.
    void fire();

  private:
    friend class TestClock;
    void rearm();
    void stop();
    std::string name_;
    // The clock this timer runs on, so that it is stopped there even after another clock
    // has been installed.
    TimerClock* armedOn_ = nullptr;
    int interval_ = 0;
    bool enabled_ = true;
    std::string tag_;
    Form* form_ = nullptr;
};

// Runs pending window events (posted events, timers of the real clock, repaints).
void DoEvents();

}  // namespace forms
