/*
 * Runs interval timers on an exchangeable clock. A Timer asks timerClock() for the current clock
 * whenever its interval or enabled state is set, arms itself there and remembers that clock in
 * armedOn_; the clock later calls fire(), which raises Tick. The real clock keeps one QTimer per
 * Timer, while TestClock keeps a table of due times that moves on only through advance().
 */
#include "frontend/forms/timer.hpp"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "frontend/forms/form.hpp"

namespace forms {

namespace {
class RealClock : public TimerClock {
  public:
    void arm(Timer& t, int ms) override {
        auto& q = timers_[&t];
        // The QTimer is made at the first arm and reused later; start() on a running one begins
        // the interval again.
        if (!q) {
            q = std::make_unique<QTimer>();
            Timer* tp = &t;
            QObject::connect(q.get(), &QTimer::timeout, q.get(), [tp] { tp->fire(); });
        }
        q->start(ms);
    }
    // Only stopped: the timer may be disarmed from inside its own tick.
    void disarm(Timer& t) override {
        auto it = timers_.find(&t);
        if (it != timers_.end()) it->second->stop();
    }

  private:
    std::map<Timer*, std::unique_ptr<QTimer>> timers_;
};

RealClock& realClock() {
    static RealClock c;
    return c;
}
TimerClock* g_clock = nullptr;
}  // namespace

void setTimerClock(TimerClock* clock) {
    g_clock = clock;
}
TimerClock& timerClock() {
    return g_clock ? *g_clock : realClock();
}

TestClock::TestClock() {
    setTimerClock(this);
}
TestClock::~TestClock() {
    if (g_clock == this) setTimerClock(nullptr);
    // Timers may outlive this clock; clearing armedOn_ keeps their later stop() from calling a
    // destroyed object.
    for (auto& [t, d] : due_)
        if (t->armedOn_ == this) t->armedOn_ = nullptr;
}
void TestClock::arm(Timer& t, int ms) {
    due_[&t] = Due{now_ + ms, ms, order_++};
}
void TestClock::disarm(Timer& t) {
    due_.erase(&t);
}

void TestClock::advance(std::int64_t ms) {
    std::int64_t end = now_ + ms;
    // The table is searched afresh for each tick, because a handler may arm, disarm or destroy
    // timers. With an interval of 40, advance(100) ticks at 40 and 80, leaves the next tick due at
    // 120 and ends at 100. Equal due times go by the order of arming.
    for (;;) {
        Timer* next = nullptr;
        Due best{};
        for (auto& [t, d] : due_)
            if (d.at <= end &&
                (!next || d.at < best.at || (d.at == best.at && d.order < best.order))) {
                next = t;
                best = d;
            }
        if (!next) break;
        now_ = best.at;
        // The next tick counts from this one unless the handler restarts the timer.
        due_[next] = Due{best.at + best.interval, best.interval, order_++};
        next->fire();
    }
    now_ = end;
}

Timer::Timer(Container& parent, std::string name) : name_(std::move(name)), form_(&parent.form()) {
    form_->registerTimer(this);
}
Timer::Timer(std::string name) : name_(std::move(name)) {}
Timer::~Timer() {
    stop();
    if (form_) form_->unregisterTimer(this);
}

void Timer::stop() {
    if (armedOn_) armedOn_->disarm(*this);
    armedOn_ = nullptr;
}

void Timer::rearm() {
    if (enabled_ && interval_ > 0) {
        TimerClock& now = timerClock();
        // After a change of clock the old one must let go first, or the timer would tick on both.
        if (armedOn_ && armedOn_ != &now) stop();
        now.arm(*this, interval_);
        armedOn_ = &now;
    } else {
        stop();
    }
}
void Timer::setInterval(int ms) {
    // 0 is accepted and stops the timer through rearm(); setting the same interval again restarts
    // the countdown.
    if (ms < 0 || ms > 65535) throw VbError(380, "Invalid property value");
    interval_ = ms;
    rearm();
}
void Timer::setEnabled(bool v) {
    enabled_ = v;
    rearm();
}
void Timer::fire() {
    if (enabled_ && interval_ > 0) Tick();
}

void DoEvents() {
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    Forms::collect();
}

}  // namespace forms
