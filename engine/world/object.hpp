// Scene objects: a name, a tag, an active flag, a place in the hierarchy (parent and ordered
// children, where sibling order is drawing order) and a 2D transform. Objects are made and
// destroyed only through their World, which owns them; hold them across frames as Weak<Object>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class Component;
class World;

class Object : public Tracked {
public:
    Object(World& world, std::string name);
    ~Object() override;

    World& GetWorld() const { return _world; }
    std::uint64_t Id() const { return _id; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroying() const { return _destroyRequested; }
    bool KeptAcrossScenes() const { return _keepAcrossScenes; }

    // Hierarchy. A null parent makes the object a root. The object goes to the end of the new
    // parent's children; with keepWorld its world position and rotation stay as they were.
    Object* Parent() const { return _parent; }
    const std::vector<Object*>& Children() const { return _children; }
    void SetParent(Object* parent, bool keepWorld = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    bool IsDescendantOf(const Object* ancestor) const;
    // A descendant by name, or by a path of names separated by '/'; null if none.
    Object* Find(std::string_view path) const;

    // Transform, local to the parent: position in world units, rotation in degrees
    // counter-clockwise, scale as factors.
    Vec2 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec2 p);
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees);
    Vec2 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec2 s);
    // The same in world space.
    Vec2 Position() const;
    void SetPosition(Vec2 p);
    float Rotation() const;
    void SetRotation(float degrees);
    // Both at once (one change for those that watch TransformVersion).
    void SetPositionAndRotation(Vec2 p, float degrees);
    Vec2 LossyScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // Grows whenever this object's transform is set by code; systems that mirror transforms
    // (physics bodies) compare it with the value they last saw.
    std::uint64_t TransformVersion() const { return _transformVersion; }

    // Components, in the order they were added.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // One made by MakeComponent<T> or ComponentRegistry::Create, which know its per-frame hooks.
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class World;
    void BumpTransform();
    // The world transform as an affine map (x' = a x + c y + tx, y' = b x + d y + ty), kept
    // until this object's or an ancestor's transform changes: physics writes every moving body
    // back each step, and each read would otherwise walk the whole parent chain.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        float rotation = 0;  // the world rotation in degrees, kept beside the map
    };
    const Affine& WorldMatrix() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World& _world;
    std::uint64_t _id;
    std::string _name;
    std::string _tag;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    bool _keepAcrossScenes = false;
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec2 _localPosition;
    float _localRotation = 0;
    Vec2 _localScale{1, 1};
    std::uint64_t _transformVersion = 0;
    mutable Affine _worldMatrix;
    mutable bool _worldMatrixValid = false;
};

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(MakeComponent<T>(std::forward<Args>(args)...)));
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const Object* child : _children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->_parent)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

}  // namespace Engine
