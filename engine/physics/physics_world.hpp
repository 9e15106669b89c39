// The physics components' shared state over Box2D: the records that tie bodies, fixtures and
// joints to objects and components, the step with its transform sync both ways, and the contact
// pairs gathered during a step. Private to engine/physics: the one header that sees Box2D.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class Collider;
class Component;
class ContactListener;
class Object;
class Rigidbody;
class WheelJoint;
struct PhysicsShape;

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

// A shape as a collider describes it, in its object's own space (metres, offset applied).
struct ColliderGeometry {
    enum class Kind { Circle, Polygon, Chain };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points;  // polygon corners or chain points
    Vec2 centre;               // circle
    float radius = 0;          // circle
    bool loop = false;         // chain
};

// The affine map from a collider's object space into the frame of the body it is on.
struct BodyFrame {
    Vec2 origin;
    Vec2 ex{1, 0};
    Vec2 ey{0, 1};
    Vec2 Apply(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
    bool Near(const BodyFrame& other) const;
};

struct PhysicsBody {
    b2Body* body = nullptr;
    Object* object = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for the static body of colliders without a Rigidbody
    std::uint64_t order = 0;         // creation sequence, for a deterministic order
    int depth = 0;                   // ancestors of the object when last sorted
    // The object's TransformVersion when its pose last matched the body's.
    std::uint64_t seenVersion = 0;
    std::uint64_t versionAfterWrite = 0;
    // The object's world pose (metres, degrees) and the body's (metres, radians) at that moment.
    Vec2 objectPosition;
    float objectRotation = 0;
    b2Vec2 bodyPosition{0, 0};
    float bodyAngle = 0;
    bool warned = false;
    std::vector<PhysicsShape*> shapes;
};

// The contact listeners that hear about a collider's contacts, with the component each is part of.
using ListenerList = std::vector<std::pair<Weak<Component>, ContactListener*>>;

struct PhysicsShape {
    Collider* collider = nullptr;
    Object* object = nullptr;  // the collider's, read at every step
    Weak<Collider> weak;
    PhysicsBody* body = nullptr;   // null while detached
    b2Fixture* fixture = nullptr;  // null while the geometry is unusable
    std::uint64_t order = 0;
    std::uint64_t seenVersion = 0;  // the object's TransformVersion the fixture was made for
    BodyFrame frame;                // the map the fixture was made with
    bool warned = false;
    // Its listeners as last gathered, while the world's components and the body stay the same.
    std::shared_ptr<const ListenerList> listeners;
    std::uint64_t listenersVersion = 0;
    const Object* listenersBody = nullptr;
};

struct PhysicsJoint {
    WheelJoint* component = nullptr;
    b2WheelJoint* joint = nullptr;  // null until both bodies exist, and after either goes
    // Where it was put, in the space of body A's object (metres, scale included).
    Vec2 anchorInA;
    Vec2 axisInA;
    // The TransformVersion of body A's object and of the wheel's the joint was placed for.
    std::uint64_t seenA = 0;
    std::uint64_t seenB = 0;
    bool warned = false;
};

class PhysicsWorld final : private b2ContactListener, private b2DestructionListener {
public:
    explicit PhysicsWorld(Vec2 gravity);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& B2() { return _world; }
    const b2World& B2() const { return _world; }

    // Bodies: made when a Rigidbody is enabled, gone when it is disabled. The colliders below
    // it move onto it, and back to the next body up (or a static body) when it goes.
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void SetBodyType(PhysicsBody& body, b2BodyType type);
    // Applies the Rigidbody's mass, if it sets one, over the mass Box2D computed.
    void ApplyMass(PhysicsBody& body);

    void AddShape(Collider& collider);
    void RemoveShape(Collider& collider);
    void RebuildShape(PhysicsShape& shape);
    void MaterialChanged(PhysicsShape& shape);

    void AddJoint(WheelJoint& joint);
    void RemoveJoint(WheelJoint& joint);
    void RemakeJoint(PhysicsJoint& joint);

    void Step(float seconds);
    // Bodies and fixtures follow objects that code has moved, rotated or scaled.
    void SyncFromObjects();
    void ForgetObject(const Object& object);

    Collider* OverlapPoint(Vec2 point, bool includeTriggers);
    std::vector<Rigidbody*> OverlapCircle(Vec2 centre, float radius, bool includeTriggers);
    bool Raycast(Vec2 from, Vec2 to, bool includeTriggers, Collider*& collider, Vec2& point,
                 Vec2& normal, float& fraction);

private:
    // A pair of colliders whose fixtures touch (a chain touches through one contact per edge).
    struct Pair {
        std::uint64_t lo = 0, hi = 0;  // shape orders, lo < hi
        bool trigger = false;
        PhysicsShape* loShape = nullptr;
        PhysicsShape* hiShape = nullptr;
        int touching = 0;       // Box2D contacts touching now
        bool reported = false;  // counted as touching at the last delivery
        bool changed = false;   // touching changed since the last delivery
        bool hasInfo = false;
        Vec2 point, normal, velocity;  // the first contact's, seen from lo towards hi
    };
    enum class EventKind { TriggerExit, TriggerEnter, CollisionEnter, TriggerStay };
    struct Event {
        EventKind kind;
        Weak<Collider> lo, hi;
        Vec2 point, normal, velocity;
    };

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    PhysicsBody* NewBody(Object& object, Rigidbody* rigidbody, const b2BodyDef& def);
    void DestroyBody(PhysicsBody* body);
    PhysicsBody* RigidbodyFor(const Object& object) const;
    void Attach(PhysicsShape& shape);
    void Detach(PhysicsShape& shape);
    void MakeFixture(PhysicsShape& shape);
    BodyFrame FrameOf(const PhysicsShape& shape) const;
    void DestroyJointsOf(b2Body* body);
    void UpdateJoints();
    // The joint's anchors and axis in its bodies' frames, from where the objects are now.
    struct JointPlace {
        Vec2 anchorA, anchorB, axisA;
    };
    JointPlace PlaceOf(const PhysicsJoint& joint, const PhysicsBody& a, const PhysicsBody& b) const;
    bool TryMakeJoint(PhysicsJoint& joint);
    void MakeJoint(PhysicsJoint& joint, PhysicsBody& a, PhysicsBody& b);
    void WriteBack();
    void WriteObject(PhysicsBody& body);
    void CollectEvents();
    void Deliver(const Event& event);
    void DeliverSide(const Event& event, const Weak<Collider>& self, const Weak<Collider>& other,
                     float sign);
    void GatherListeners(Object& object, ListenerList& out);
    const std::shared_ptr<const ListenerList>& ListenersOf(PhysicsShape& shape);
    static bool Live(const Weak<Collider>& collider);
    Pair* FindPair(PhysicsShape* a, PhysicsShape* b, bool trigger, bool insert);
    void ForgetPairs(const PhysicsShape* shape);
    void FindNewContacts();

    b2World _world;
    std::uint64_t _nextOrder = 1;
    std::vector<std::unique_ptr<PhysicsBody>> _bodies;  // creation order
    std::vector<PhysicsBody*> _writeOrder;              // parents before children
    bool _orderDirty = false;
    std::vector<std::unique_ptr<PhysicsShape>> _shapes;  // creation order
    std::vector<std::unique_ptr<PhysicsJoint>> _joints;
    std::unordered_map<const Object*, PhysicsBody*> _staticBodies;  // of colliders without one

    std::vector<Pair> _pairs;  // sorted by (lo, hi, trigger)
    std::vector<Event> _exits, _enters, _stays;
    struct ListenerType {
        bool Listens = false;
        std::ptrdiff_t Offset = 0;  // bytes from the Component part to the ContactListener part
    };
    std::unordered_map<const std::type_info*, ListenerType> _listenerTypes;
    ColliderGeometry _geometry;  // scratch for MakeFixture
    std::vector<b2Vec2> _vertices;
};

}  // namespace Engine
