/*
 * Empties the global queue of pending event occurrences from a component created at start-up and
 * kept across scenes. A pass hands control to the event at the front, which removes its own entry
 * and calls its handlers, until the queue is empty or a handler throws. An entry and its stored
 * arguments leave together, so discarding goes through the event too.
 */
#include "core/events/notifier_events.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/app/startup.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/object.hpp"
#include "engine/world/world.hpp"

namespace Core {
namespace {

bool passRunning = false;

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

void LogFailure(const ITypeEvent& event, std::string_view what) {
    Engine::Log::Exception("NotifierEvents: a handler of " + event.Name() +
                           " failed: " + std::string(what));
}

}  // namespace

NR_COMPONENT_NAMED(NotifierEvents, "NotifierEvents");
NR_STARTUP(BeforeFirstScene, "NotifierEvents.Init", [] { NotifierEvents::Init(); });

void NotifierEvents::Init() {
    Engine::World* world = Engine::World::Current();
    if (!world) {
        Engine::Log::Error("NotifierEvents.Init: there is no world to put the pump in");
        return;
    }
    if (world->FindComponent<NotifierEvents>()) return;
    Engine::Object* pump = world->CreateObject("NotifierEvents");
    pump->AddComponent<NotifierEvents>();
    world->KeepAcrossScenes(pump);
}

ITypeEvent::ITypeEvent(std::string_view name) : _name(name) {}

ITypeEvent::~ITypeEvent() {
    NotifierEvents::Forget(this);
}

void ITypeEvent::DeliverQueued() {
    // Popped before the handlers run, so an occurrence whose handler throws is not delivered again
    // by the next pass.
    NotifierEvents::Events().PopFront();
    Notify();
}

std::string ITypeEvent::Name() const {
    return _name.empty() ? TypeName(typeid(*this)) : _name;
}

void NotifierEvents::Forget(ITypeEvent* event) {
    // Matches by address only and removes every entry of the event, since the derived part is
    // already destroyed by then.
    Events().Remove(event);
}

void NotifierEvents::DiscardPending() {
    RingQueue<ITypeEvent*>& events = Events();
    while (!events.Empty()) {
        ITypeEvent* next = events.Front();
        events.PopFront();
        next->DiscardOldest();
    }
}

void NotifierEvents::DeliverPass() {
    if (passRunning) return;
    struct PassScope {
        // Clears the flag on every way out; left set, it would make all later passes return at
        // once.
        PassScope() { passRunning = true; }
        ~PassScope() { passRunning = false; }
    } scope;
    RingQueue<ITypeEvent*>& events = Events();
    while (!events.Empty()) {
        ITypeEvent* next = events.Front();
        try {
            // May consume several entries: with A, A, B queued, A can deliver both of its own
            // before B's turn.
            next->DeliverQueued();
        } catch (const std::exception& failure) {
            LogFailure(*next, failure.what());
            break;
        } catch (...) {
            LogFailure(*next, "unknown exception");
            break;
        }
    }
}

}  // namespace Core
