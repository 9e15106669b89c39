#include "engine/app/startup.hpp"

#include <exception>

#include "engine/log/log.hpp"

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

// Failures reported during the phase that is running.
std::vector<std::string>& Failures() {
    static std::vector<std::string> failures;
    return failures;
}

}  // namespace

void Startup::Add(StartupPhase phase, std::string name, std::function<void()> initialiser) {
    Entries().push_back({phase, std::move(name), std::move(initialiser)});
}

bool Startup::Run(StartupPhase phase, std::string* error) {
    Failures().clear();
    for (const Entry& e : Entries()) {
        if (e.phase != phase) continue;
        try {
            e.initialiser();
        } catch (const std::exception& ex) {
            Log::Exception(e.name + " failed: " + ex.what());
        }
    }
    if (Failures().empty()) return true;
    if (error) {
        error->clear();
        for (const std::string& f : Failures()) *error += (error->empty() ? "" : "\n") + f;
    }
    Failures().clear();
    return false;
}

void Startup::Fail(std::string error) {
    Failures().push_back(std::move(error));
}

std::vector<std::string> Startup::Names(StartupPhase phase) {
    std::vector<std::string> out;
    for (const Entry& e : Entries())
        if (e.phase == phase) out.push_back(e.name);
    return out;
}

}  // namespace Engine
