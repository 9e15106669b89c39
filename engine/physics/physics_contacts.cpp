// Contact events handed to the contact listeners on both colliders' objects (and on the objects
// of their bodies) after the step, while both colliders are still there.
#include <exception>
#include <string>

#include "engine/diag/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/world/object.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

using EventKind = ContactTracker::EventKind;
using Event = ContactTracker::Event;

// True while the object or one of its ancestors waits for destruction.
bool Doomed(const Object& object) {
    for (const Object* o = &object; o; o = o->Parent())
        if (o->IsDestroying()) return true;
    return false;
}

}  // namespace

bool PhysicsWorld::Live(const Weak<Collider>& weak) {
    const Collider* c = weak.Get();
    return c && !c->IsDestroying() && c->_shape && c->_shape->body && !Doomed(c->Owner());
}

void PhysicsWorld::Deliver(const Event& e) {
    DeliverSide(e, e.lo, e.hi, 1);
    DeliverSide(e, e.hi, e.lo, -1);
}

void PhysicsWorld::GatherListeners(Object& object, ListenerList& out) {
    // Every contact event of every step comes here, and a cross-cast walks the type's whole
    // hierarchy. Within a complete object of one type the listener part always sits at the same
    // distance from the component part, so the cast is made once per type and its offset kept.
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        const std::type_info* type = &typeid(*component);
        auto known = _listenerTypes.find(type);
        if (known == _listenerTypes.end()) {
            ListenerType entry;
            if (auto* listener = dynamic_cast<ContactListener*>(component)) {
                entry.Listens = true;
                entry.Offset =
                    reinterpret_cast<char*>(listener) - reinterpret_cast<char*>(component);
            }
            known = _listenerTypes.emplace(type, entry).first;
        }
        if (!known->second.Listens) continue;
        auto* listener = reinterpret_cast<ContactListener*>(reinterpret_cast<char*>(component) +
                                                            known->second.Offset);
        out.emplace_back(Weak<Component>(component), listener);
    }
}

const std::shared_ptr<const ListenerList>& PhysicsWorld::ListenersOf(PhysicsShape& shape) {
    Object& own = *shape.object;
    const Object* bodyObject = shape.body->object;
    std::uint64_t version = own.GetWorld().ComponentsVersion();
    if (shape.listeners && shape.listenersVersion == version && shape.listenersBody == bodyObject)
        return shape.listeners;
    auto list = std::make_shared<ListenerList>();
    GatherListeners(own, *list);
    if (bodyObject != &own) GatherListeners(*const_cast<Object*>(bodyObject), *list);
    shape.listeners = std::move(list);
    shape.listenersVersion = version;
    shape.listenersBody = bodyObject;
    return shape.listeners;
}

void PhysicsWorld::DeliverSide(const Event& e, const Weak<Collider>& self,
                               const Weak<Collider>& other, float sign) {
    auto live = [&] { return Live(self) && Live(other); };
    if (!live()) return;
    Collider& mine = *self.Get();
    Collider& theirs = *other.Get();
    // Kept alive here: a callback may remove the shape and its list with it.
    std::shared_ptr<const ListenerList> listeners = ListenersOf(*mine._shape);
    if (listeners->empty()) return;  // most sides: ground, walls, plain blocks
    Contact contact;
    contact.ThisCollider = self;
    contact.OtherCollider = other;
    contact.Other = &theirs.Owner();
    contact.OtherRigidbody = theirs._shape->body->rigidbody;
    if (e.kind == EventKind::CollisionEnter) {
        contact.Point = e.point;
        contact.Normal = e.normal * sign;
        contact.RelativeVelocity = e.velocity * sign;
    }
    for (const auto& [weak, part] : *listeners) {
        if (!live()) return;
        Component* c = weak.Get();
        if (!c || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
        ContactListener& listener = *part;
        const char* hook = "OnTriggerStay";
        try {
            switch (e.kind) {
                case EventKind::TriggerExit:
                    hook = "OnTriggerExit";
                    listener.OnTriggerExit(contact);
                    break;
                case EventKind::TriggerEnter:
                    hook = "OnTriggerEnter";
                    listener.OnTriggerEnter(contact);
                    break;
                case EventKind::CollisionEnter:
                    hook = "OnCollisionEnter";
                    listener.OnCollisionEnter(contact);
                    break;
                case EventKind::TriggerStay:
                    listener.OnTriggerStay(contact);
                    break;
            }
        } catch (const std::exception& ex) {
            Log::Exception(std::string(hook) + " of " + c->Label() + " failed: " + ex.what());
        } catch (...) {
            Log::Exception(std::string(hook) + " of " + c->Label() + " failed");
        }
    }
}

}  // namespace Engine
