// Weak references to scene objects and components: they read as null once their target has been
// destroyed, so a message or a stored field that outlives its target is dropped, never followed.
#pragma once

#include <memory>

namespace Engine {

// Shared between a tracked thing and every weak reference to it; cleared when it dies.
struct LifeToken {
    bool alive = true;
};

// Base of everything a Weak can point at (objects and components).
class Tracked {
public:
    Tracked() : _life(std::make_shared<LifeToken>()) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { _life->alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return _life; }

protected:
    // Called by the world when destruction takes effect, before the memory goes.
    void MarkDead() { _life->alive = false; }

private:
    std::shared_ptr<LifeToken> _life;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : _ptr(target) {
        if (target) _life = target->Life();
    }
    template <class U>
    Weak(const Weak<U>& other) : _life(other._life), _ptr(other._ptr) {}

    T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Same target (both null counts as the same).
    template <class U>
    bool operator==(const Weak<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // Made from the same target, even after it has died (a message about a destroyed object
    // still names it): what a list of announced objects removes by.
    template <class U>
    bool SameTarget(const Weak<U>& other) const {
        return _life == other._life;
    }

private:
    template <class U>
    friend class Weak;
    std::shared_ptr<LifeToken> _life;
    T* _ptr = nullptr;
};

}  // namespace Engine
