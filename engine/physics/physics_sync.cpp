// The two ways poses travel: objects that code moved, turned or scaled onto their bodies and
// fixtures before a step; bodies that the step moved back onto their objects after it, parents
// first.
#include <algorithm>
#include <cmath>

#include "engine/diag/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/world/object.hpp"

namespace Engine {
namespace {

int DepthOf(const Object& object) {
    int depth = 0;
    for (const Object* o = object.Parent(); o; o = o->Parent()) ++depth;
    return depth;
}

}  // namespace

void PhysicsWorld::SyncFromObjects() {
    for (auto& owned : _bodies) {
        PhysicsBody& b = *owned;
        const Object& o = *b.object;
        if (o.TransformVersion() == b.seenVersion) continue;
        b.seenVersion = o.TransformVersion();
        Vec2 position = o.Position();
        float rotation = o.Rotation();
        if (position == b.objectPosition && rotation == b.objectRotation) continue;
        if (!Finite(position) || !std::isfinite(rotation)) {
            if (!b.warned)
                Log::Warning(b.Label() +
                             ": ignored a move to a position or rotation that is not finite");
            b.warned = true;
            continue;
        }
        // Keep the body's own values for what did not change, so no rounding creeps in.
        b2Vec2 p = position == b.objectPosition ? b.body->GetPosition() : ToB2(position);
        float angle =
            rotation == b.objectRotation ? b.body->GetAngle() : rotation * kRadiansPerDegree;
        b.body->SetTransform(p, angle);
        if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
        b.objectPosition = position;
        b.objectRotation = rotation;
        b.bodyPosition = p;
        b.bodyAngle = angle;
    }
    for (auto& owned : _shapes) {
        PhysicsShape& s = *owned;
        if (!s.body) continue;
        std::uint64_t version = s.object->TransformVersion();
        if (version == s.seenVersion) continue;
        s.seenVersion = version;
        // Only a change of the shape relative to its body needs a new fixture (a scale, or a
        // part moved on its body); a body moved as a whole does not.
        if (!FrameOf(s).Near(s.frame)) RebuildShape(s);
    }
    SyncJoints();
}

void PhysicsWorld::WriteObject(PhysicsBody& b) {
    Object& o = *b.object;
    b2Vec2 p = b.body->GetPosition();
    float angle = b.body->GetAngle();
    Vec2 position = FromB2(p);
    float rotation = angle * kDegreesPerRadian;
    o.SetPositionAndRotation(position, rotation);
    b.bodyPosition = p;
    b.bodyAngle = angle;
    if (o.Parent()) {
        // Through the parent's transform the values come back rounded; remember those.
        position = o.Position();
        rotation = o.Rotation();
    }
    b.objectPosition = position;
    b.objectRotation = rotation;
}

void PhysicsWorld::WriteBack() {
    if (_orderDirty) {
        for (PhysicsBody* b : _writeOrder) b->depth = DepthOf(*b->object);
        std::stable_sort(
            _writeOrder.begin(), _writeOrder.end(), [](const PhysicsBody* a, const PhysicsBody* b) {
                return a->depth != b->depth ? a->depth < b->depth : a->order < b->order;
            });
        _orderDirty = false;
    }
    // Parents first: writing a parent carries its children's objects along, and a child with a
    // body of its own is then put back where its body is, moving or not.
    for (PhysicsBody* b : _writeOrder) {
        const b2Body& body = *b->body;
        bool carried = b->object->TransformVersion() != b->seenVersion;
        bool moved = false;
        if (body.IsAwake() && body.GetType() != b2_staticBody) {
            const b2Vec2& p = body.GetPosition();
            moved = p.x != b->bodyPosition.x || p.y != b->bodyPosition.y ||
                    body.GetAngle() != b->bodyAngle;
        }
        if (moved || carried) WriteObject(*b);
        b->versionAfterWrite = b->object->TransformVersion();
    }
    // An object put under another since the order was sorted may have been carried after its
    // turn; give it its body's pose again, and sort before the next step.
    for (int pass = 0; pass < 8; ++pass) {
        bool again = false;
        for (PhysicsBody* b : _writeOrder) {
            if (b->object->TransformVersion() == b->versionAfterWrite) continue;
            WriteObject(*b);
            b->versionAfterWrite = b->object->TransformVersion();
            again = _orderDirty = true;
        }
        if (!again) break;
    }
    // What was written is no move by code.
    for (auto& b : _bodies) b->seenVersion = b->object->TransformVersion();
    for (auto& s : _shapes) s->seenVersion = s->object->TransformVersion();
    for (auto& j : _joints) {
        if (!j->joint) continue;
        j->seenA = BodyOf(j->joint->GetBodyA())->object->TransformVersion();
        j->seenB = BodyOf(j->joint->GetBodyB())->object->TransformVersion();
    }
}

}  // namespace Engine
