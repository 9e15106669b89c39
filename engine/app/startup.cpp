#include "engine/app/startup.hpp"

#include <exception>

#include "engine/diag/log.hpp"

namespace Engine {
namespace {

struct Entry {
    StartupPhase phase;
    std::string name;
    std::function<void()> initialiser;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::string& FailureText() {
    static std::string failure;
    return failure;
}

}  // namespace

void Startup::Fail(std::string error) {
    // Written once, by the runner that stops on it.
    if (FailureText().empty()) FailureText() = std::move(error);
}

const std::string& Startup::Failure() {
    return FailureText();
}

void Startup::ClearFailure() {
    FailureText().clear();
}

void Startup::Add(StartupPhase phase, std::string name, std::function<void()> initialiser) {
    Entries().push_back({phase, std::move(name), std::move(initialiser)});
}

void Startup::Run(StartupPhase phase) {
    for (const Entry& e : Entries()) {
        if (e.phase != phase) continue;
        try {
            e.initialiser();
        } catch (const std::exception& ex) {
            // Before and after the first scene a throwing initialiser leaves the game without
            // what it set up: the start stops as for any other failure.
            if (phase == StartupPhase::Shutdown)
                Log::Exception(e.name + " failed: " + ex.what());
            else
                Fail(e.name + " failed: " + ex.what());
        }
    }
}

std::vector<std::string> Startup::Names(StartupPhase phase) {
    std::vector<std::string> out;
    for (const Entry& e : Entries())
        if (e.phase == phase) out.push_back(e.name);
    return out;
}

}  // namespace Engine
