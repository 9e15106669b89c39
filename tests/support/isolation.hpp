// Every test of a program starts from the same process-wide state, whatever ran before it and
// in whatever order (ctest runs each test alone, CI also runs every program shuffled). One
// listener per test program resets the engine's static state before each test, then every
// reset added below, in the order they were added: the game's facades, or a test file's own
// start-up probes. Tests reset nothing of it by hand. With CI=true in the environment a test that
// skips fails instead, so a missing install step cannot hide.
#pragma once

#include <functional>

namespace Tests {

// Adds a reset that runs before every test of this program. Add from a static object:
//     const Tests::ResetBeforeEachTest resetProbes([] { Probe::failBefore.clear(); });
struct ResetBeforeEachTest {
    explicit ResetBeforeEachTest(std::function<void()> reset);
};

}  // namespace Tests
