/*
 * Times the two sides of a pair in alternating passes and gives the library each side's median as
 * a manual time. Both cases of a pair share one result slot: whichever runs first does the passes
 * of both sides, and the other only reports what was stored. A failed set-up is stored too, so
 * both cases show the same error.
 */
#include <algorithm>
#include <memory>
#include <optional>

#include "pairs.hpp"

namespace Bench {

// Sorts its own copy, leaving the caller's passes in run order. The values 4, 1, 3, 2 give 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

struct Outcome {
    std::string error;
    double baseline = 0, measured = 0;
    std::vector<double> baselinePasses, measuredPasses;
    std::map<std::string, double> baselineCounters, measuredCounters;
};

Outcome Run(InterleavedPair pair) {
    Outcome out;
    if (pair.setUp && !pair.setUp(out.error)) {
        // Report takes an empty error for success, so a silent failure needs a text.
        if (out.error.empty()) out.error = "the pair could not be set up";
        return out;
    }
    for (int i = 0; i < pair.passes; ++i) {
        // Which side goes first alternates too: neither always follows the other's warm-up.
        if (i % 2 == 0) {
            out.baselinePasses.push_back(pair.baseline());
            out.measuredPasses.push_back(pair.measured());
        } else {
            out.measuredPasses.push_back(pair.measured());
            out.baselinePasses.push_back(pair.baseline());
        }
    }
    out.baseline = Median(out.baselinePasses);
    out.measured = Median(out.measuredPasses);
    // Counters are read before the tear-down, which may free what they look at.
    if (pair.baselineCounters) out.baselineCounters = pair.baselineCounters();
    if (pair.measuredCounters) out.measuredCounters = pair.measuredCounters();
    if (pair.tearDown) pair.tearDown();
    return out;
}

void Report(benchmark::State& state, const Outcome& out, bool baseline) {
    for (auto _ : state) {
        if (!out.error.empty()) {
            state.SkipWithError(out.error.c_str());
            break;
        }
        // The stored time replaces the clock, so the case that does no work still reports its
        // side's real cost.
        state.SetIterationTime(baseline ? out.baseline : out.measured);
    }
    const auto& passes = baseline ? out.baselinePasses : out.measuredPasses;
    if (!passes.empty()) {
        state.counters["passes"] = static_cast<double>(passes.size());
        state.counters["min_s"] = *std::min_element(passes.begin(), passes.end());
        state.counters["max_s"] = *std::max_element(passes.begin(), passes.end());
    }
    for (const auto& [name, value] : baseline ? out.baselineCounters : out.measuredCounters)
        state.counters[name] = value;
}

}  // namespace

void RegisterInterleaved(const std::string& pair, double target,
                         std::function<InterleavedPair()> make) {
    Targets()[pair] = target;
    // Empty until the first case has run; both callbacks hold the pointer, which keeps the slot
    // alive.
    auto outcome = std::make_shared<std::optional<Outcome>>();
    auto side = [outcome, make](bool baseline) {
        return [outcome, make, baseline](benchmark::State& state) {
            if (!*outcome) *outcome = Run(make());
            Report(state, **outcome, baseline);
        };
    };
    for (bool baseline : {true, false})
        benchmark::RegisterBenchmark((pair + (baseline ? "/baseline" : "/measured")).c_str(),
                                     side(baseline))
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace Bench
