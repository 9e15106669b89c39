// The game executable: options in, the runner's exit status out.
#include <cstdio>

#include "engine/app/runner.hpp"

int main(int argc, char** argv) {
    Engine::RunOptions options;
    std::string error;
    // The program's own name is skipped. Help is looked at only after a successful parse, so a bad
    // option beside it still ends with ExitBadInput.
    if (!Engine::ParseRunOptions({argv + 1, argv + argc}, options, error)) {
        std::fprintf(stderr, "nutty-roads: %s\n%s", error.c_str(), Engine::UsageText().c_str());
        return Engine::ExitBadInput;
    }
    if (options.help) {
        std::printf("%s", Engine::UsageText().c_str());
        return Engine::ExitOk;
    }
    Engine::Runner runner(std::move(options));
    return runner.Run();
}
