// Cost of the queued event path against calling the same handler directly. The measured case
// registers 1000 occurrences and then runs one delivery pass, 1000 times, the way a busy frame
// queues many occurrences before the pump empties the queue.
#include <benchmark/benchmark.h>

#include <functional>

#include "core/events/handler.hpp"
#include "core/events/notifier_events.hpp"
#include "core/events/type_event.hpp"
#include "pairs.hpp"

namespace {

constexpr int Batches = 1000;
constexpr int PerBatch = 1000;

struct Counter {
    long long Sum = 0;
    void OnValue(int value) { Sum += value; }
};

void Baseline(benchmark::State& state) {
    Counter counter;
    std::function<void(int)> handler = [&counter](int value) { counter.OnValue(value); };
    for (auto _ : state) {
        for (int i = 0; i < Batches * PerBatch; ++i) {
            benchmark::DoNotOptimize(handler);
            handler(i);
        }
        benchmark::DoNotOptimize(counter.Sum);
        benchmark::ClobberMemory();
    }
}

void Measured(benchmark::State& state) {
    Counter counter;
    Core::TypeEvent<int> event;
    event.Subscribe(Core::Bind<&Counter::OnValue>(&counter));
    for (auto _ : state) {
        for (int batch = 0; batch < Batches; ++batch) {
            for (int i = 0; i < PerBatch; ++i) event.Register(batch * PerBatch + i);
            Core::NotifierEvents::DeliverPass();
        }
        benchmark::DoNotOptimize(counter.Sum);
        benchmark::ClobberMemory();
    }
    event.Unsubscribe(Core::Bind<&Counter::OnValue>(&counter));
}

}  // namespace

BENCHMARK(Baseline)->Name("event_bus/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(Measured)->Name("event_bus/measured")->Unit(benchmark::kMillisecond);
NR_BENCH_TARGET("event_bus", 4.0);
