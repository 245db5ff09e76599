/*
 * Loads a text table of expected arrays, works out its bounds from the current counts and compares
 * the result with what describe_arrays() reports about the live arrays. A test first writes a
 * Counts sample into the global engine state, then allocates a stage and calls expect_matches with
 * the rows from read_transcription. The bounds stay text until that call, when a BoundEvaluator
 * reads the same globals that the allocation used, so the counts must not change in between.
 * run_captured wraps code that may stop the engine, turning the stop into console text and an exit
 * status that a test can compare.
 */
#pragma once
// Shared pieces of the array-table tests: the transcribed tables, a small evaluator for their
// symbolic bounds, and the counts of a test sample.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

// The tests fill this by position, so the order of the fields matters: Counts{14, 17, 23, 26, 29}
// sets ngeom to nthick_active and leaves the rest 0. A new field belongs at the end, or those
// lists shift.
struct Counts {
    std::int32_t ngeom = 0, nels = 0, nmols = 0, nelstot_final = 0, nthick_active = 0;
    std::int32_t nchcompr_max = 0, nch_original_max = 0, inlays = 0, icross = 0, innstop = 0,
                 nnrp_geom = 0, nnrp_e0 = 0;
};

// Makes a one-spectrum sample current: is is 1 and ngeom has one element, so ngeom(is) in the
// evaluator is c.ngeom. It changes counts only; arrays already allocated keep their old bounds.
inline void set_counts(const Counts& c) {
    nspec = 1;
    is = 1;
    // Tests call this repeatedly, so the array left by the previous call is dropped before a new
    // one is made.
    ngeom.deallocate();
    ngeom.allocate(1);
    ngeom(1) = c.ngeom;
    nels = c.nels;
    nmols = c.nmols;
    nelstot_final = c.nelstot_final;
    nthick_active = c.nthick_active;
    nchcompr_max = c.nchcompr_max;
    nch_original_max = c.nch_original_max;
    inlays = c.inlays;
    icross = c.icross;
    innstop = c.innstop;
    nnrp_geom = c.nnrp_geom;
    nnrp_e0 = c.nnrp_e0;
}

// Value of a symbolic bound: integers, names of counts and limits, + - *, parentheses and
// max(a, b, ...). Names are looked up when the expression is evaluated.
class BoundEvaluator {
  public:
    // The map holds functions rather than numbers, so one evaluator keeps giving current values
    // after the counts change.
    explicit BoundEvaluator(std::map<std::string, std::function<long long()>> names)
        : names_(std::move(names)) {}

    // Text and position are reset here, which lets one object evaluate many bounds in turn. Blanks
    // are not skipped, so a bound must be written without them. Text left over after a complete
    // expression, as in "3)", throws instead of being ignored.
    long long eval(const std::string& text) {
        s_ = text;
        p_ = 0;
        const long long v = sum();
        if (p_ != s_.size()) throw std::runtime_error("trailing text in bound " + text);
        return v;
    }

  private:
    // Recursive descent with one method per precedence level: sum calls product, product calls
    // atom. Terms combine from the left, so 10-3-2 gives 5, and 2*3+1 gives 7 because product
    // takes 2*3 first.
    long long sum() {
        long long v = product();
        while (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) {
            const char op = s_[p_++];
            const long long r = product();
            v = op == '+' ? v + r : v - r;
        }
        return v;
    }
    long long product() {
        long long v = atom();
        while (p_ < s_.size() && s_[p_] == '*') {
            ++p_;
            v *= atom();
        }
        return v;
    }
    // A leading minus applies to the next atom alone, so -2*3 is (-2)*3. Parentheses and the
    // arguments of max go back to sum and may hold whole expressions.
    long long atom() {
        if (p_ >= s_.size()) throw std::runtime_error("bound ends early: " + s_);
        if (s_[p_] == '-') {
            ++p_;
            return -atom();
        }
        if (s_[p_] == '(') {
            ++p_;
            const long long v = sum();
            expect(')');
            return v;
        }
        // The cast is needed because std::isdigit is undefined for a negative char value; the same
        // holds for std::isalnum below.
        if (std::isdigit(static_cast<unsigned char>(s_[p_]))) {
            long long v = 0;
            while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_])))
                v = v * 10 + (s_[p_++] - '0');
            return v;
        }
        std::string id;
        while (p_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_'))
            id += s_[p_++];
        // The word max is taken as the function before the names are searched, so no count could
        // use that name. One argument is enough, and further ones follow after commas.
        if (id == "max") {
            expect('(');
            long long v = sum();
            while (p_ < s_.size() && s_[p_] == ',') {
                ++p_;
                v = std::max(v, sum());
            }
            expect(')');
            return v;
        }
        const auto it = names_.find(id);
        if (it == names_.end()) throw std::runtime_error("unknown name in bound: " + id);
        return it->second();
    }
    void expect(char c) {
        if (p_ >= s_.size() || s_[p_] != c)
            throw std::runtime_error(std::string("expected ") + c + " in bound " + s_);
        ++p_;
    }

    std::map<std::string, std::function<long long()>> names_;
    std::string s_;
    std::size_t p_ = 0;
};

// Two short names stand for common extents: G is the spectrum count ngeom(is), and N is
// nelstot_final + nmols, which is 26 + 23 = 49 for the first sample of the stage-one tests.
inline BoundEvaluator make_evaluator() {
    return BoundEvaluator({
        {"ngeom", [] { return ngeom(is); }},
        {"G", [] { return ngeom(is); }},
        {"nels", [] { return nels; }},
        {"nmols", [] { return nmols; }},
        {"nelstot_final", [] { return nelstot_final; }},
        {"N", [] { return nelstot_final + nmols; }},
        {"nthick_active", [] { return nthick_active; }},
        {"nchcompr_max", [] { return nchcompr_max; }},
        {"nch_original_max", [] { return nch_original_max; }},
        {"inlays", [] { return inlays; }},
        {"icross", [] { return icross; }},
        {"innstop", [] { return innstop; }},
        {"nnrp_geom", [] { return nnrp_geom; }},
        {"nnrp_e0", [] { return nnrp_e0; }},
        {"nfoilstep_max", [] { return nfoilstep_max; }},
        {"nexp_par", [] { return nexp_par; }},
        {"nfoil_max", [] { return nfoil_max; }},
        {"niso_max", [] { return niso_max; }},
        {"nlay_max", [] { return nlay_max; }},
        {"nsub_max", [] { return nsub_max; }},
        {"nstopfile_max", [] { return nstopfile_max; }},
        {"nrough_par", [] { return nrough_par; }},
        {"ngamma_max", [] { return ngamma_max; }},
        {"nseg_max", [] { return nseg_max; }},
        {"ndelta_max", [] { return ndelta_max; }},
        {"nnr_max", [] { return ncross_max; }},
        {"ncross_max", [] { return ncross_max; }},
        {"nel_max", [] { return nel_max; }},
        {"nzeta_max", [] { return nzeta_max; }},
        {"nscreen_max", [] { return nscreen_max; }},
    });
}

// One row of a transcribed table.
struct Transcribed {
    std::string name, type, style, init, group;
    // One pair per dimension, so the length of this vector is the expected rank.
    std::vector<std::pair<std::string, std::string>> dims;  // lower, upper expressions
    int line = 0;
};

// Reads "name type style init [group=...] lo:hi ..." lines; '#' starts a comment line.
inline std::vector<Transcribed> read_transcription(const std::string& file) {
    std::ifstream in(std::string(QVR_TEST_DATA_DIR) + "/" + file);
    if (!in) throw std::runtime_error("cannot open " + file);
    std::vector<Transcribed> rows;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Comment and empty lines are counted too, so the number shown in a failure is the real
        // line in the file.
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Transcribed t;
        t.line = n;
        ls >> t.name >> t.type >> t.style >> t.init;
        t.group = "none";
        std::string w;
        while (ls >> w) {
            // This test comes before the search for a colon, since a group word has none and would
            // be rejected as a bad bound.
            if (w.rfind("group=", 0) == 0) {
                t.group = w.substr(6);
                continue;
            }
            // For "-1:1" this gives "-1" and "1". Starting at index 1 also means that a word with
            // nothing before its colon, such as ":5", is rejected.
            const auto colon = w.find(':', 1);  // a lower bound may be negative
            if (colon == std::string::npos) throw std::runtime_error("bad bound " + w);
            t.dims.emplace_back(w.substr(0, colon), w.substr(colon + 1));
        }
        rows.push_back(t);
    }
    return rows;
}

inline const char* style_word(AllocStyle s) {
    return s == AllocStyle::own ? "own" : "grouped";
}
inline const char* group_word(ArrayGroup g) {
    switch (g) {
        case ArrayGroup::none:
            return "none";
        case ArrayGroup::nrp:
            return "nrp";
        case ArrayGroup::latent:
            return "latent";
    }
    // Reached for a value without a case above. The word matches no known group, so the comparison
    // fails visibly.
    return "?";
}

// Keeps the order of describe_arrays(), which expect_matches compares with the order of the rows.
inline std::vector<ArrayInfo> arrays_of_stage(int stage) {
    std::vector<ArrayInfo> out;
    for (ArrayInfo& a : describe_arrays())
        if (a.stage == stage) out.push_back(a);
    return out;
}

inline ArrayInfo info_of(const std::string& name) {
    for (ArrayInfo& a : describe_arrays())
        if (a.name == name) return a;
    // Records a failure without ending the test; the caller goes on with an empty ArrayInfo.
    ADD_FAILURE() << "no array " << name;
    return {};
}

// Compares the live arrays of one stage with a transcription, by name, in order. An array
// that is absent on either side fails; rows of a group that does not exist are expected
// unallocated.
inline void expect_matches(const std::vector<Transcribed>& rows, int stage,
                           const std::function<bool(const std::string&)>& group_exists) {
    const std::vector<ArrayInfo> live = arrays_of_stage(stage);
    std::vector<std::string> want, have;
    for (const auto& r : rows) want.push_back(r.name);
    for (const auto& a : live) have.push_back(a.name);
    EXPECT_EQ(want, have) << "names or order differ";

    // The pointers refer to elements of live, which must therefore not grow or shrink while the
    // map is in use.
    std::map<std::string, const ArrayInfo*> by_name;
    for (const auto& a : live) by_name[a.name] = &a;
    BoundEvaluator ev = make_evaluator();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name + " (line " + std::to_string(r.line) + ")");
        const auto it = by_name.find(r.name);
        if (it == by_name.end()) continue;  // reported above
        const ArrayInfo& a = *it->second;
        EXPECT_EQ(a.type, r.type);
        EXPECT_EQ(style_word(a.style), r.style);
        EXPECT_EQ(a.init, r.init);
        EXPECT_EQ(group_word(a.group), r.group);
        // The loop below indexes lower and upper by the dimensions of the row, so a different rank
        // ends the whole function here and the later rows are not compared.
        ASSERT_EQ(a.rank, static_cast<int>(r.dims.size()));
        if (!group_exists(r.group)) {
            EXPECT_FALSE(a.allocated);
            continue;
        }
        ASSERT_TRUE(a.allocated);
        for (std::size_t d = 0; d < r.dims.size(); ++d) {
            const long long lo = ev.eval(r.dims[d].first);
            long long hi = ev.eval(r.dims[d].second);
            // An empty dimension is reported with its upper bound one below the lower. Bounds of 1
            // and -3 are therefore compared as 1 and 0.
            if (hi < lo) hi = lo - 1;  // a negative extent is empty
            EXPECT_EQ(a.lower[d], lo) << "dimension " << d + 1;
            EXPECT_EQ(a.upper[d], hi) << "dimension " << d + 1;
        }
        EXPECT_TRUE(a.holds_initial);
    }
}

// Runs `body` as the program would and returns the console output and the exit status.
inline std::pair<std::string, int> run_captured(const std::function<void()>& body) {
    std::ostringstream out;
    // The previous stream is kept so that it can be put back after the run.
    std::ostream* old = set_console(&out);
    const int status = run_engine_main([&] {
        body();
        return 0;
    });
    set_console(old);
    return {out.str(), status};
}

}  // namespace qvr::testing
