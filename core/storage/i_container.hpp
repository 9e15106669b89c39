// Where typed storage keeps its values: a key names a value of any type, written and read back
// through the container's own encoding.
#pragma once

#include <string_view>

#include "core/storage/value_ref.hpp"

namespace Core {

class IContainer {
public:
    virtual ~IContainer() = default;

    // False, with `value` set to the type's default, when nothing readable is stored under `key`.
    template <class T>
    bool TryGet(std::string_view key, T& value) {
        return TryGetValue(key, ValueRef(value));
    }
    template <class T>
    void Set(std::string_view key, const T& value) {
        // The container only reads a value it is given to store.
        SetValue(key, ValueRef(const_cast<T&>(value)));
    }
    virtual void Clear(std::string_view key) = 0;
    virtual void ClearAll() = 0;

protected:
    virtual bool TryGetValue(std::string_view key, ValueRef value) = 0;
    virtual void SetValue(std::string_view key, ValueRef value) = 0;
};

}  // namespace Core
