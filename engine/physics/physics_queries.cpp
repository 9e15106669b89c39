// What is at a point, what overlaps a circle, and what a ray meets first. Each first brings
// the bodies to where code has put their objects.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace Engine {

// When several shapes cover the point, the one whose record was created last wins: with orders 3
// and 7, the collider of 7 is returned. A point that is not finite gives null.
Collider* PhysicsWorld::OverlapPoint(Vec2 point, bool includeTriggers) {
    if (!Finite(point)) return nullptr;
    SyncFromObjects();
    struct Query : b2QueryCallback {
        b2Vec2 point;
        bool triggers;
        PhysicsShape* best = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            PhysicsShape* s = ShapeOf(f);
            // The query only matches bounding boxes, so TestPoint decides, and it runs last as the
            // dearest check. Box2D's chain shapes have no inside and never pass it.
            if (s && (triggers || !f->IsSensor()) && (!best || s->order > best->order) &&
                f->TestPoint(point))
                best = s;
            // Keeps the query going, since fixtures arrive in tree order and a later one may have
            // a higher order.
            return true;
        }
    } query;
    query.point = ToB2(point);
    query.triggers = includeTriggers;
    b2AABB box;
    box.lowerBound = query.point - b2Vec2(1e-3f, 1e-3f);
    box.upperBound = query.point + b2Vec2(1e-3f, 1e-3f);
    _world.QueryAABB(&query, box);
    return query.best ? query.best->collider : nullptr;
}

// Reports each Rigidbody once, in creation order. Fixtures on static bodies without a Rigidbody
// are left out.
std::vector<Rigidbody*> PhysicsWorld::OverlapCircle(Vec2 centre, float radius,
                                                    bool includeTriggers) {
    if (!Finite(centre) || !std::isfinite(radius) || radius <= 0) return {};
    SyncFromObjects();
    struct Query : b2QueryCallback {
        b2CircleShape circle;
        b2Transform at;
        bool triggers;
        std::vector<PhysicsBody*> found;
        bool ReportFixture(b2Fixture* f) override {
            PhysicsShape* s = ShapeOf(f);
            if (!s || !s->body || !s->body->rigidbody || (!triggers && f->IsSensor())) return true;
            // A chain has one child per edge; the first edge that overlaps settles it for the
            // fixture.
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                if (b2TestOverlap(&circle, 0, f->GetShape(), child, at,
                                  f->GetBody()->GetTransform())) {
                    found.push_back(s->body);
                    break;
                }
            }
            return true;
        }
    } query;
    query.circle.m_radius = radius;
    query.at.Set(ToB2(centre), 0);
    query.triggers = includeTriggers;
    b2AABB box;
    box.lowerBound = ToB2(centre - Vec2{radius, radius});
    box.upperBound = ToB2(centre + Vec2{radius, radius});
    _world.QueryAABB(&query, box);
    // A body is found once per overlapping fixture. Sorting by its unique order puts repeats side
    // by side for std::unique: 5, 2, 5 becomes 2, 5, 5 and then 2, 5.
    std::sort(query.found.begin(), query.found.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->order < b->order; });
    query.found.erase(std::unique(query.found.begin(), query.found.end()), query.found.end());
    std::vector<Rigidbody*> out;
    for (PhysicsBody* b : query.found) out.push_back(b->rigidbody);
    return out;
}

// The out parameters are written only on a hit. The fraction runs from 0 at the start to 1 at the
// end, so a hit 4 m along a 10 m ray gives 0.4.
bool PhysicsWorld::Raycast(Vec2 from, Vec2 to, bool includeTriggers, Collider*& collider,
                           Vec2& point, Vec2& normal, float& fraction) {
    if (!Finite(from) || !Finite(to) || (to - from).Length() < 1e-6f) return false;
    SyncFromObjects();
    struct Ray : b2RayCastCallback {
        bool triggers;
        PhysicsShape* hit = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float at) override {
            PhysicsShape* s = ShapeOf(f);
            if (!s || (!triggers && f->IsSensor())) return -1;  // look past it
            // Hits come in no set order, but each one shortens the ray, so the last one stored is
            // the nearest: 0.7 may be replaced by 0.4, not by 0.9.
            hit = s;
            point = p;
            normal = n;
            fraction = at;
            return at;  // only nearer hits from now on
        }
    } ray;
    ray.triggers = includeTriggers;
    _world.RayCast(&ray, ToB2(from), ToB2(to));
    if (!ray.hit) return false;
    collider = ray.hit->collider;
    point = FromB2(ray.point);
    normal = FromB2(ray.normal);
    fraction = ray.fraction;
    return true;
}

}  // namespace Engine
