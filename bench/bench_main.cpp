// Runs the registered benchmarks (those --benchmark_filter leaves) and prints one ratio line per
// baseline/measured pair that ran; --list-pairs prints the pairs' names instead, one a line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "pairs.hpp"

namespace Bench {

// The map is built on first use, so registrations made during static initialisation can fill it
// whatever order the files are initialised in.
std::map<std::string, double>& Targets() {
    static std::map<std::string, double> targets;
    return targets;
}

namespace {

// Keeps the console output and remembers the real time per iteration of every case.
class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            _seen.insert(run.run_name.function_name);
            if (run.error_occurred || run.iterations == 0) continue;
            _seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void PrintPairs() const {
        for (const auto& [pair, target] : Targets()) {
            // A pair the filter left out says nothing; one that ran and failed says so.
            if (!_seen.contains(pair + "/baseline") && !_seen.contains(pair + "/measured"))
                continue;
            auto base = _seconds.find(pair + "/baseline");
            auto measured = _seconds.find(pair + "/measured");
            if (base == _seconds.end() || measured == _seconds.end() || base->second <= 0) {
                std::printf("%s ratio missing target %.2f\n", pair.c_str(), target);
                continue;
            }
            std::printf("%s ratio %.2f target %.2f\n", pair.c_str(),
                        measured->second / base->second, target);
        }
    }

private:
    std::map<std::string, double> _seconds;
    std::set<std::string> _seen;
};

}  // namespace
}  // namespace Bench

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--list-pairs") continue;
        for (const auto& [pair, target] : Bench::Targets()) std::printf("%s\n", pair.c_str());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Bench::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintPairs();
    benchmark::Shutdown();
    return 0;
}
