/*
 * Implements a node of the world's object tree: its place among siblings, its 2D transform and its
 * components. An object sits in exactly one list, its parent's _children or the world's _roots,
 * and the code that moves it relies on finding it there. Only local position, rotation and scale
 * are stored; world values are worked out on each call by recursing through the parents. Transform
 * changes raise a version number through the whole subtree, and changes of parent or active state
 * are passed to the world.
 */
#include "engine/core/object.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace Engine {
namespace {
std::uint64_t NextObjectId() {
    static std::uint64_t next = 0;
    // Ids start at 1 and are shared by all worlds, so 0 is not handed out.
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
    if (parent == _parent) {
        SetAsLastSibling();
        return;
    }
    if (parent && (parent == this || parent->IsDescendantOf(this))) return;  // would make a loop
    // Read before the move, because both values are computed through the old parent.
    Vec2 worldPos = Position();
    float worldRot = Rotation();
    auto& oldList = _parent ? _parent->_children : _world._roots;
    oldList.erase(std::find(oldList.begin(), oldList.end(), this));
    _parent = parent;
    (parent ? parent->_children : _world._roots).push_back(this);
    // Must follow the change of _parent, as the setters convert through the new one. Scale is not
    // adjusted, so the world size can change.
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // With keepWorld false no setter has run, yet the world transform may differ under the new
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
    // Checked after the removal, so the index is the place in the final list: moving A to 2 in A,
    // B, C gives B, C, A. Negative or too large means last.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, this);
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    // Starts at the parent, so an object is not its own descendant; SetParent tests that case
    // separately.
    for (const Object* o = _parent; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        // The first child with the name is taken and there is no going back: if "a/b" fails under
        // the first "a", a second "a" is not tried.
        for (const Object* child : at->_children)
            if (child->_name == name) {
                next = child;
                break;
            }
        at = next;
    }
    // An empty path leaves `at` on this object and gives null.
    return const_cast<Object*>(at == this ? nullptr : at);
}

void Object::BumpTransform() {
    ++_transformVersion;
    // The world transforms of all descendants depend on this one, so their versions must move too.
    for (Object* child : _children) child->BumpTransform();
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
    // Scale, then rotation, then offset: (1, 0) with scale 2, no rotation and position (5, 0)
    // becomes (7, 0) in the parent's space.
    Vec2 p = local.Scaled(_localScale).Rotated(_localRotation) + _localPosition;
    return _parent ? _parent->TransformPoint(p) : p;
}

Vec2 Object::InverseTransformPoint(Vec2 world) const {
    // Undoes TransformPoint in reverse, outermost parent first. An axis scaled to zero cannot be
    // undone and gives 0 instead of a division by zero.
    Vec2 p = _parent ? _parent->InverseTransformPoint(world) : world;
    p = (p - _localPosition).Rotated(-_localRotation);
    return {_localScale.x != 0 ? p.x / _localScale.x : 0,
            _localScale.y != 0 ? p.y / _localScale.y : 0};
}

Vec2 Object::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Object::SetPosition(Vec2 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

float Object::Rotation() const {
    // A plain sum that is not wrapped: 350 under a parent at 20 gives 370.
    return _parent ? _parent->Rotation() + _localRotation : _localRotation;
}

void Object::SetRotation(float degrees) {
    SetLocalRotation(_parent ? degrees - _parent->Rotation() : degrees);
}

Vec2 Object::LossyScale() const {
    return _parent ? _parent->LossyScale().Scaled(_localScale) : _localScale;
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_owner = this;
    // Owner and storage are in place before Attach sees the component. The object owns it; the
    // returned pointer does not.
    _components.push_back(std::move(component));
    _world.Attach(c);
    return c;
}

}  // namespace Engine
