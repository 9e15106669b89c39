// Typed values in the persistent key-value store: any record, whole number or truth value saved
// under a key as JSON and read back as the same type. Set() is on disk when it returns.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "core/storage/container_prefs.hpp"

namespace Core {

// The store key is the key's text: a string as it is, a whole number in decimal.
template <class T>
concept StorageKey = std::convertible_to<const T&, std::string_view> || std::integral<T>;

template <StorageKey TKey, class TValue>
class Storage {
public:
    // True and the stored value; false and TValue's default when the key is absent, empty or
    // holds a text that does not parse as TValue.
    static bool TryGet(const TKey& key, TValue& value) {
        return Container().TryGet(StoreKey(key), value);
    }
    static TValue Get(const TKey& key, TValue defaultValue) {
        TValue value{};
        return TryGet(key, value) ? value : defaultValue;
    }
    // As TryGet and Get, then the key is removed whether or not it held a value.
    static bool TryTake(const TKey& key, TValue& value) {
        bool found = TryGet(key, value);
        Clear(key);
        return found;
    }
    static TValue Take(const TKey& key, TValue defaultValue) {
        TValue value = Get(key, std::move(defaultValue));
        Clear(key);
        return value;
    }
    static void Set(const TKey& key, const TValue& value) { Container().Set(StoreKey(key), value); }
    static void Clear(const TKey& key) { Container().Clear(StoreKey(key)); }
    // Removes every key of the store, also those that other subsystems write directly.
    static void ClearAll() { Container().ClearAll(); }

private:
    static IContainer& Container() {
        static ContainerPrefs container;
        return container;
    }
    static std::string StoreKey(const TKey& key) {
        if constexpr (std::integral<TKey>)
            return std::to_string(key);
        else
            return std::string(std::string_view(key));
    }
};

}  // namespace Core
