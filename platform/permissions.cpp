/*
 * Answers permission questions from one process-wide State: SetAnswer picks the player's answer,
 * Request may turn it into a grant, and IsGranted reads the result.
 */
#include "platform/permissions.hpp"

#include <string>

#include "engine/diag/log.hpp"

namespace Platform {
namespace {

struct State {
    Permissions::Answer answer = Permissions::Answer::Granted;
    bool granted = true;
    int requests = 0;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

// One grant covers every permission, so the name is ignored.
bool Permissions::IsGranted(std::string_view) {
    return Current().granted;
}

bool Permissions::Request(std::string_view permission) {
    State& s = Current();
    ++s.requests;
    Engine::Log::Info("permission asked: " + std::string(permission));
    if (s.answer == Answer::GrantedOnRequest) s.granted = true;
    return true;
}

int Permissions::Requests() {
    return Current().requests;
}

Permissions::Answer Permissions::Answered() {
    return Current().answer;
}

void Permissions::SetAnswer(Answer answer) {
    State& s = Current();
    s.answer = answer;
    // Only Granted starts out granted; GrantedOnRequest waits for Request, and the two denials
    // stay denied after it.
    s.granted = answer == Answer::Granted;
}

void Permissions::Reset() {
    Current() = State{};
}

}  // namespace Platform
