// A benchmark pair is two Google Benchmark cases named "<pair>/baseline" and "<pair>/measured"
// plus a target ratio. bench_main runs them all and prints "<pair> ratio <measured> target <t>".
#pragma once

#include <map>
#include <string>

namespace Bench {

// Pair name -> the highest acceptable measured/baseline ratio.
std::map<std::string, double>& Targets();

struct TargetRegistrar {
    TargetRegistrar(const char* pair, double target) { Targets()[pair] = target; }
};

}  // namespace Bench

#define NR_BENCH_CAT2(a, b) a##b
#define NR_BENCH_CAT(a, b) NR_BENCH_CAT2(a, b)
// Declares the target ratio of a pair: NR_BENCH_TARGET("event_bus", 4.0);
#define NR_BENCH_TARGET(pair, target) \
    static ::Bench::TargetRegistrar NR_BENCH_CAT(nr_bench_target_, __LINE__)(pair, target)
