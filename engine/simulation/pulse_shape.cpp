#include "engine/simulation/pulse_shape.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/lld.hpp"
#include "engine/simulation/pulse_timing.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

bool pileup_pur_applies = false;
float pileup_rate_prev = 1e23F;

namespace {

using pulse_core::Axis;
using pulse_core::Law;
using pulse_core::Logs;

// Progress texts that end without a line break: the console gets them at once, the sample
// log (which takes whole lines) with the line they begin.
std::string pending_line;

void put(std::string_view text) {
    console() << text;
    pending_line += text;
}

void line(std::string_view text) {
    samplelog::write(pending_line + std::string(text));
    console() << text << '\n';
    pending_line.clear();
}

// The pulse-sum law's coefficients, kept per exact argument x in a table of slots picked by
// the bits of x; a slot holds the last x that hashed to it, so a result is always the one
// law_at gives for that very x. Used for the pulse-height sums that find no row below.
class LawCache {
  public:
    LawCache() : slots_(kSize, Slot{kEmpty, {0, 0, 0, 0}}) {}
    Law operator()(float x) {
        const std::uint32_t key = std::bit_cast<std::uint32_t>(x);
        Slot& s = slots_[(key * 2654435761U) >> (32 - kBits)];
        if (s.key != key) {
            s.law = pulse_core::law_at(x);
            s.key = key;
        }
        return s.law;
    }

  private:
    static constexpr int kBits = 16;
    static constexpr std::size_t kSize = std::size_t{1} << kBits;
    // A NaN pattern no quotient of finite energies produces.
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFU;
    struct Slot {
        std::uint32_t key;
        Law law;
    };
    std::vector<Slot> slots_;
};

// The separation at a bin edge for the model's loops, which meet the same edges again and
// again: within a pass every pair of pulse heights sweeps the bins k, and every pass repeats
// the sweeps. The law's coefficients depend on the edge and the pulse-height sum, the
// logarithms on the edge and the second pulse; both are kept in rows (one per exact sum, one
// per second pulse) with a slot per bin edge (2k the top of bin k, 2k - 1 its bottom), which
// the sweeps read in order. A slot keeps the exact argument it was computed for and is
// computed again when asked for another, so every value is the one of the plain functions.
// The last separation is remembered too: the bottom of bin k is most often the very top of
// bin k - 1.
class EdgeTimes {
  public:
    EdgeTimes(std::int32_t n, float tau)
        : width_(4 * static_cast<std::size_t>(n) + 1),
          max_rows_(std::max<std::size_t>(1, kLawBudget / (width_ * sizeof(LawSlot)))),
          tau_(tau) {
        const std::size_t log_slots = (static_cast<std::size_t>(n) + 1) * width_;
        if (log_slots * sizeof(LogSlot) <= kLogBudget) {
            logs_.assign(log_slots, LogSlot{kEmpty, {0, 0}});
        }
    }

    // Before the bins of one pulse pair: the pulse-height sum and the second pulse's channel.
    void pair(float sum, std::int32_t b) {
        const std::uint32_t key = std::bit_cast<std::uint32_t>(sum);
        law_row_ = nullptr;
        if (const auto at = row_of_.find(key); at != row_of_.end()) {
            law_row_ = rows_[at->second].get();
        } else if (rows_.size() < max_rows_) {
            rows_.push_back(std::make_unique<LawSlot[]>(width_));
            law_row_ = rows_.back().get();
            for (std::size_t s = 0; s < width_; ++s) law_row_[s].key = kEmpty;
            row_of_.emplace(key, rows_.size() - 1);
        }
        log_row_ = logs_.empty() ? nullptr : &logs_[static_cast<std::size_t>(b) * width_];
    }
    void bin(std::int32_t k) { k_ = static_cast<std::size_t>(k); }

    float operator()(float x, float y, bool top) {
        const std::uint32_t kx = std::bit_cast<std::uint32_t>(x);
        const std::uint32_t ky = std::bit_cast<std::uint32_t>(y);
        if (kx == last_x_ && ky == last_y_) return last_t_;
        const std::size_t s = top ? 2 * k_ : 2 * k_ - 1;
        Law law;
        if (law_row_ != nullptr && s < width_) {
            LawSlot& slot = law_row_[s];
            if (slot.key != kx) {
                slot.law = pulse_core::law_at(x);
                slot.key = kx;
            }
            law = slot.law;
        } else {
            law = fallback_(x);
        }
        Logs logs;
        if (log_row_ != nullptr && s < width_) {
            LogSlot& slot = log_row_[s];
            if (slot.key != ky) {
                slot.logs = pulse_core::logs_at(y);
                slot.key = ky;
            }
            logs = slot.logs;
        } else {
            logs = pulse_core::logs_at(y);
        }
        last_t_ = pulse_core::law_time(law, logs, y, tau_);
        last_x_ = kx;
        last_y_ = ky;
        return last_t_;
    }

  private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFU;
    static constexpr std::size_t kLawBudget = std::size_t{48} << 20;
    static constexpr std::size_t kLogBudget = std::size_t{64} << 20;
    struct LawSlot {
        std::uint32_t key;
        Law law;
    };
    struct LogSlot {
        std::uint32_t key;
        Logs logs;
    };
    std::size_t width_;
    std::size_t max_rows_;
    float tau_;
    std::unordered_map<std::uint32_t, std::size_t> row_of_;
    std::vector<std::unique_ptr<LawSlot[]>> rows_;
    std::vector<LogSlot> logs_;
    LawSlot* law_row_ = nullptr;
    LogSlot* log_row_ = nullptr;
    std::size_t k_ = 1;
    LawCache fallback_;
    std::uint32_t last_x_ = kEmpty, last_y_ = kEmpty;
    float last_t_ = 0.0F;
};

void check_extent(const FArray<float, 1>& a, std::int32_t needed) {
    if (a.size() < needed) stop(" Pile-up work arrays are shorter than twice the channel count");
}

}  // namespace

void PULSE_SHAPE_PILEUP(const PileupWindow& w) {
    const std::int32_t n = nchcompr(iong);
    const std::int32_t d = w.d;
    const std::int32_t d0 = w.d0;
    const bool wg = pile_type(iong) == 3;
    const float live = livetime(iong);
    const float t1w = w.t1;
    const float tmax = w.t_max;
    const float tpur = pur(iong);
    const float tw = pilupfct(iong);
    const bool first_lost = pur_1stlost(iong);
    const Axis ax = pulse_core::current_axis();
    if (!wg || ax.blr_on) pulse_core::check_filter(ax.filter);
    for (const auto* a : {&aux1_1024, &aux2_1024, &aux3_1024, &aux4_1024}) check_extent(*a, 2 * n);
    for (const auto* a : {&aux1_512, &aux2_512, &aux3_512, &pup, &pupgains, &puplosses}) {
        check_extent(*a, n);
    }
    if (data.ubound(1) < n) stop(" Pile-up spectrum array is shorter than the channel count");

    // Channel c of every array is element c - 1 of these.
    const float* e = aux3_1024.data();
    const float* counts = &data(1, iong);
    float* p = aux1_512.data();
    float* work = aux2_1024.data();
    float* pu = pup.data();
    float* gains = aux4_1024.data();

    EdgeTimes edge(wg ? 1 : n, tw);
    const float h = ax.h;
    const auto mg_interval = [&](float ea, float eb, float ek, std::int32_t k, float& t1, float& t2,
                                 std::int32_t& status) {
        edge.bin(k);
        pulse_core::molodtsov(ea, eb, ek, h, tmax, t1, t2, status, edge);
    };
    const auto wg_width = [&](float ei, float ej, float ek, float tp) {
        float t1 = 0.0F;
        float t2 = 0.0F;
        std::int32_t status = 0;
        pulse_core::parabolic(ei, ej, ek, h, t1w, t1, t2, status);
        return pulse_core::width(t1, t2, tp, status, pileup_pur_applies, ax, ei);
    };

    std::vector<float> acc(static_cast<std::size_t>(n) + 1);
    pileup_pur_applies = false;
    pileup_rate_prev = 1e23F;
    pending_line.clear();
    pup = 0.0F;
    pupgains = 0.0F;
    puplosses = 0.0F;
    put(wg ? " calculate pile-up with Wielopolski&Gardner nim133(1976)303 "
           : " calculate pile-up with Molodtsov&Gurbich nimb267(2009)3484 ");
    put(std::string(18, ' '));

    const std::int32_t iterations = pure_simulation ? 1 : 5;
    for (std::int32_t it = 1; it <= iterations; ++it) {
        for (std::int32_t i = 1; i <= n; ++i)
            work[i - 1] = std::max(0.0F, counts[i - 1] - pu[i - 1]);
        if (f_lld(iong)) EXTEND_LLD_AUX2_1024();
        float total = 0.0F;
        for (std::int32_t i = d; i <= n; ++i) total += work[i - 1];
        aux1_512 = 0.0F;
        if (total > 0.0F) {
            for (std::int32_t i = d; i <= n; ++i) p[i - 1] = work[i - 1] / total;
        }
        const float rate = total / live;
        line(list_out("prob pile-up=", rate * w.t_eff * std::exp(-rate * tmax), "count rate=", rate,
                      "hz"));
        const bool settled = pileup_rate_prev > 0.0F
                                 ? std::fabs(rate - pileup_rate_prev) / pileup_rate_prev <= 0.01F
                                 : rate == 0.0F;
        if (settled) break;
        pileup_rate_prev = rate;

        const float f = rate * rate * std::exp(-rate * tmax);
        pup = 0.0F;
        pupgains = 0.0F;
        puplosses = 0.0F;
        put("lost... ");
        pileup_pur_applies = false;
        for (std::int32_t i = d; i <= n; ++i) {
            const float pi = p[i - 1];
            if (!(pi > 0.0F)) continue;
            const float ei = e[i - 1];
            float loss = pu[i - 1];
            for (std::int32_t j = d; j <= n; ++j) {
                const float pj = p[j - 1];
                if (!(pj > 0.0F)) continue;
                const float ej = e[j - 1];
                const float weight = f * pi * pj;
                if (wg) {
                    for (std::int32_t k = std::max(i, j); k <= i + j; ++k) {
                        const float ek = e[k - 1];
                        const float w1 = wg_width(ei, ej, ek, tpur);
                        // Without a baseline restorer the two orders give the same width.
                        const float w2 = ax.blr_on ? wg_width(ej, ei, ek, tpur) : w1;
                        loss -= (w1 + w2) * weight;
                    }
                    continue;
                }
                edge.pair(ei + ej, j);
                for (std::int32_t k = j; k <= i + j; ++k) {
                    const float ek = e[k - 1];
                    float t1 = 0.0F, t2 = 0.0F;
                    std::int32_t status = 0;
                    mg_interval(ei, ej, ek, k, t1, t2, status);
                    if (!(t1 <= tmax)) continue;
                    if (!first_lost) {
                        // The first pulse has decayed by the time the second one arrives.
                        const float u = t1 / tw;
                        if (u > 1.0F) {
                            if (ax.filter == 1) continue;
                            const float bound = (2.0F * u * (u - std::sqrt(u * u - 1.0F)) - 1.0F) *
                                                std::exp(2.0F * u);
                            if (ek / ej < bound) continue;
                        }
                    }
                    loss -= pulse_core::width(t1, t2, tpur, status, pileup_pur_applies, ax, ei) *
                            weight;
                }
                edge.pair(ej + ei, i);
                for (std::int32_t k = i; k <= i + j; ++k) {
                    float t1 = 0.0F, t2 = 0.0F;
                    std::int32_t status = 0;
                    mg_interval(ej, ei, e[k - 1], k, t1, t2, status);
                    if (!(t1 <= tmax)) continue;
                    loss -= pulse_core::width(t1, t2, tpur, status, pileup_pur_applies, ax, ej) *
                            weight;
                }
            }
            pu[i - 1] = loss;
        }
        for (std::int32_t x = 1; x <= puplosses.size(); ++x) puplosses(x) = pup(x) * live;

        put("gained... ");
        pileup_pur_applies = true;
        aux4_1024 = 0.0F;
        // Every pair (i, j) sweeps its result channels k; each channel still receives its
        // terms in the order of i and then j, and adds their sum to its losses.
        std::fill(acc.begin(), acc.end(), 0.0F);
        const std::int32_t jfirst = wg ? d : std::max(d, -d0);
        for (std::int32_t i = d; i <= n; ++i) {
            const float pi = p[i - 1];
            if (!(pi > 0.0F)) continue;
            const float ei = e[i - 1];
            for (std::int32_t j = jfirst; j <= n - 1; ++j) {
                const float pj = p[j - 1];
                if (!(pj > 0.0F)) continue;
                const float ej = e[j - 1];
                const float weight = f * pi * pj;
                const std::int32_t kfirst = std::max({d, j + 1, wg ? i + 1 : d});
                const std::int32_t klast = wg ? std::min(n, i + j + d0 + 1) : n;
                if (wg) {
                    for (std::int32_t k = kfirst; k <= klast; ++k) {
                        acc[k] += wg_width(ei, ej, e[k - 1], tpur) * weight;
                    }
                    continue;
                }
                edge.pair(ei + ej, j);
                for (std::int32_t k = kfirst; k <= klast; ++k) {
                    float t1 = 0.0F, t2 = 0.0F;
                    std::int32_t status = 0;
                    mg_interval(ei, ej, e[k - 1], k, t1, t2, status);
                    if (!(t1 <= tmax)) continue;
                    acc[k] += pulse_core::width(t1, t2, tpur, status, pileup_pur_applies, ax, ei) *
                              weight;
                }
            }
        }
        for (std::int32_t k = d; k <= n; ++k) {
            pu[k - 1] += acc[k];
            gains[k - 1] += acc[k];
        }
        for (std::int32_t x = 1; x <= pup.size(); ++x) pup(x) *= live;
        for (std::int32_t x = 1; x <= pupgains.size(); ++x) pupgains(x) = pup(x) - puplosses(x);
        for (std::int32_t x = 1; x <= aux4_1024.size(); ++x) aux4_1024(x) *= live;
    }

    // The spectrum that remains, and the pile-up pulses, as shares of its counts.
    for (std::int32_t i = 1; i <= n; ++i) work[i - 1] = std::max(0.0F, counts[i - 1] - pu[i - 1]);
    float total = 0.0F;
    for (std::int32_t i = d; i <= n; ++i) total += work[i - 1];
    const float rate = total / live;
    float* p1 = aux1_512.data();
    float* p2 = aux2_512.data();
    aux1_512 = 0.0F;
    aux2_512 = 0.0F;
    if (total > 0.0F) {
        for (std::int32_t i = d; i <= n; ++i) {
            p1[i - 1] = work[i - 1] / total;
            p2[i - 1] = gains[i - 1] / total;
        }
    }
    float pile_sum = 0.0F;
    for (std::int32_t i = d; i <= n; ++i) pile_sum += gains[i - 1];
    const float pile_rate = pile_sum / live;
    put(fmt("(A,F10.2,A)", "pile-up rate=", pile_rate, " hz"));
    const float share = rate > 0.0F ? pile_rate / rate : 0.0F;
    const bool triple = wg && (share >= 0.01F || pure_simulation);
    line(list_out(triple ? "...calculating triple pileup" : "...do not calculate triple pileup"));

    if (triple) {
        aux3_512 = 0.0F;
        float* t3 = aux3_512.data();
        const float f3 = rate * rate * std::exp(-tmax * pile_rate);
        // Past the 2n energies of this spectrum the energy table holds another spectrum's
        // channels, or nothing.
        const std::int32_t klimit = std::min(2 * nchcompr_max, 2 * n);
        for (std::int32_t i = d; i <= n; ++i) {
            const float pi = p1[i - 1];
            if (!(pi > 0.0F)) continue;
            const float ei = e[i - 1];
            float loss = 0.0F;
            for (std::int32_t j = d; j <= n; ++j) {
                const float weight = 2.0F * f3 * pi * p2[j - 1];
                if (!(weight > 0.0F)) continue;
                const float ej = e[j - 1];
                const std::int32_t klast = std::min(i + j + d0, klimit);
                for (std::int32_t k = std::max(i, j); k <= klast; ++k) {
                    loss -= wg_width(ei, ej, e[k - 1], 0.0F) * weight;
                }
            }
            t3[i - 1] += loss;
        }
        for (std::int32_t k = d; k <= n; ++k) {
            const float ek = e[k - 1];
            float gain = 0.0F;
            for (std::int32_t i = d; i <= k - 1; ++i) {
                const float pi = p1[i - 1];
                if (!(pi > 0.0F)) continue;
                const float ei = e[i - 1];
                for (std::int32_t j = std::max(d, k - d0 - i); j <= k - 1; ++j) {
                    const float pj = p2[j - 1];
                    // An empty pile-up channel adds nothing: skipping it keeps every sum.
                    if (pj == 0.0F) continue;
                    gain += wg_width(ei, e[j - 1], ek, tpur) * (f3 * pi * pj);
                }
            }
            t3[k - 1] += gain;
        }
        for (std::int32_t i = 1; i <= n; ++i) {
            t3[i - 1] *= live;
            pu[i - 1] += t3[i - 1];
        }
    }
    line(fmt("(A,I2)", "ready geo ", iong));
}

}  // namespace qvr
