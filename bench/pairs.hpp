// A benchmark pair is two Google Benchmark cases named "<pair>/baseline" and "<pair>/measured"
// plus a target ratio. bench_main runs them all and prints "<pair> ratio <measured> target <t>".
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Bench {

// Pair name -> the highest acceptable measured/baseline ratio.
std::map<std::string, double>& Targets();

struct TargetRegistrar {
    TargetRegistrar(const char* pair, double target) { Targets()[pair] = target; }
};

// A pair whose two sides run in alternating passes, so that a slow spell of a shared machine
// (another build, a disk flush) falls on both: each pass returns its seconds per unit of work,
// and each side reports the median of its passes. Register both cases with
// RegisterInterleaved; the passes run once, when the first of the two cases runs.
struct InterleavedPair {
    int passes = 9;
    // Set up once before the passes; false skips both sides with `error`.
    std::function<bool(std::string& error)> setUp;
    std::function<double()> baseline, measured;
    // Counters for the printed line of each side (what each did), read after the passes.
    std::function<std::map<std::string, double>()> baselineCounters, measuredCounters;
    std::function<void()> tearDown;
};

// Registers "<pair>/baseline" and "<pair>/measured" with the pair's target.
void RegisterInterleaved(const std::string& pair, double target,
                         std::function<InterleavedPair()> make);

double Median(std::vector<double> values);

}  // namespace Bench

#define NR_BENCH_CAT2(a, b) a##b
#define NR_BENCH_CAT(a, b) NR_BENCH_CAT2(a, b)
// Declares the target ratio of a pair: NR_BENCH_TARGET("event_bus", 4.0);
#define NR_BENCH_TARGET(pair, target) \
    static ::Bench::TargetRegistrar NR_BENCH_CAT(nr_bench_target_, __LINE__)(pair, target)
