/*
 * Keeps the object tree and its transforms. Only local position, rotation and scale are stored as
 * truth; world values come from WorldMatrix, which combines the parent's matrix with the local one
 * and caches the result. Every transform setter ends in BumpTransform, which drops that cache for
 * the whole subtree. World-space setters convert to local values through the parent first. Parent
 * links and sibling lists, with the world's root list standing in for a missing parent, must
 * change together.
 */
#include "engine/world/object.hpp"

#include <algorithm>
#include <cmath>

#include "engine/world/world.hpp"

namespace Engine {
namespace {
std::uint64_t NextObjectId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object(World& world, std::string name)
    : _world(world), _id(NextObjectId()), _name(std::move(name)) {}

Object::~Object() = default;

void Object::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    _world.RefreshActive(this);
}

void Object::SetParent(Object* parent, bool keepWorld) {
    // The same parent means only a move to the end of the list; the transform is untouched.
    if (parent == _parent) {
        SetAsLastSibling();
        return;
    }
    if (parent && (parent == this || parent->IsDescendantOf(this))) return;  // would make a loop
    // Read before relinking, since afterwards the local values would be measured against the new
    // parent.
    Vec2 worldPos = Position();
    float worldRot = Rotation();
    auto& oldList = _parent ? _parent->_children : _world._roots;
    oldList.erase(std::find(oldList.begin(), oldList.end(), this));
    _parent = parent;
    (parent ? parent->_children : _world._roots).push_back(this);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Needed without keepWorld too: the cached matrices of this subtree still include the old
    // parent.
    BumpTransform();
    _world.RefreshActive(this);
}

int Object::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : _world._roots;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Object::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _world._roots;
    list.erase(std::find(list.begin(), list.end(), this));
    // The index counts positions after the object has been taken out: moving A to 1 in A, B, C
    // gives B, A, C. A negative or too large index means the end.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, this);
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    for (const Object* o = _parent; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

// Each name is matched against direct children of the object reached so far. The first match in
// sibling order is taken with no going back, so a later sibling of the same name is not tried. An
// empty path gives null.
Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        for (const Object* child : at->_children)
            if (child->_name == name) {
                next = child;
                break;
            }
        at = next;
    }
    return const_cast<Object*>(at == this ? nullptr : at);
}

void Object::BumpTransform() {
    ++_transformVersion;
    _worldMatrixValid = false;
    // Descendants build their matrices on this one, so they are marked too; WorldMatrix can then
    // rely on its own flag without checking ancestors.
    for (Object* child : _children) child->BumpTransform();
}

const Object::Affine& Object::WorldMatrix() const {
    if (_worldMatrixValid) return _worldMatrix;
    float r = _localRotation * 3.14159265358979f / 180.0f;
    float cs = _localRotation == 0 ? 1.0f : std::cos(r),
          sn = _localRotation == 0 ? 0.0f : std::sin(r);
    // Scales first, then rotates, then moves. With scale (2, 1), rotation 90 and position (5, 0),
    // the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    Affine local{cs * _localScale.x, sn * _localScale.x, -sn * _localScale.y,
                 cs * _localScale.y, _localPosition.x,   _localPosition.y};
    if (!_parent) {
        _worldMatrix = local;
        _worldMatrix.rotation = _localRotation;
    } else {
        const Affine& p = _parent->WorldMatrix();
        // The local map is applied first and the parent's second. Rotations are simply added and
        // not wrapped: 350 and 20 give 370.
        _worldMatrix = {p.a * local.a + p.c * local.b,
                        p.b * local.a + p.d * local.b,
                        p.a * local.c + p.c * local.d,
                        p.b * local.c + p.d * local.d,
                        p.a * local.tx + p.c * local.ty + p.tx,
                        p.b * local.tx + p.d * local.ty + p.ty,
                        p.rotation + _localRotation};
    }
    _worldMatrixValid = true;
    return _worldMatrix;
}

void Object::SetLocalPosition(Vec2 p) {
    _localPosition = p;
    BumpTransform();
}

void Object::SetLocalRotation(float degrees) {
    _localRotation = degrees;
    BumpTransform();
}

void Object::SetLocalScale(Vec2 s) {
    _localScale = s;
    BumpTransform();
}

Vec2 Object::TransformPoint(Vec2 local) const {
    const Affine& m = WorldMatrix();
    return {m.a * local.x + m.c * local.y + m.tx, m.b * local.x + m.d * local.y + m.ty};
}

Vec2 Object::InverseTransformPoint(Vec2 world) const {
    const Affine& m = WorldMatrix();
    float det = m.a * m.d - m.b * m.c;
    // The determinant is the area factor of the map; near zero the map cannot be inverted by
    // division.
    if (std::fabs(det) > 1e-12f) {
        float x = world.x - m.tx, y = world.y - m.ty;
        return {(m.d * x - m.c * y) / det, (m.a * y - m.b * x) / det};
    }
    // A scale of zero somewhere up the chain: undo step by step, reading 0 along a lost axis.
    Vec2 p = _parent ? _parent->InverseTransformPoint(world) : world;
    // Undoes WorldMatrix in reverse order: move, rotation, scale. With position (5, 0), rotation
    // 90 and scale (2, 0), the point (5, 4) becomes (0, 4), then (4, 0), then (2, 0).
    p = (p - _localPosition).Rotated(-_localRotation);
    return {_localScale.x != 0 ? p.x / _localScale.x : 0,
            _localScale.y != 0 ? p.y / _localScale.y : 0};
}

Vec2 Object::Position() const {
    const Affine& m = WorldMatrix();
    return {m.tx, m.ty};
}

void Object::SetPosition(Vec2 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

float Object::Rotation() const {
    return WorldMatrix().rotation;
}

void Object::SetRotation(float degrees) {
    // Under a parent turned by 30, a world rotation of 90 is stored as 60.
    SetLocalRotation(_parent ? degrees - _parent->Rotation() : degrees);
}

void Object::SetPositionAndRotation(Vec2 p, float degrees) {
    if (_parent) {
        // Both values depend on the parent alone, so they can be written in turn before a single
        // bump.
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = degrees - _parent->Rotation();
    } else {
        _localPosition = p;
        _localRotation = degrees;
    }
    BumpTransform();
}

Vec2 Object::LossyScale() const {
    // Factors are multiplied up the chain without regard to rotation.
    return _parent ? _parent->LossyScale().Scaled(_localScale) : _localScale;
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner and the list entry are in place before Attach, so the world receives a component
    // that can already reach its object.
    c->_owner = this;
    _components.push_back(std::move(component));
    _world.Attach(c);
    return c;
}

}  // namespace Engine
