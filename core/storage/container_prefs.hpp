// The container over the game's persistent key-value store: every value is kept as a JSON text,
// whole numbers and truth values wrapped in a one-member object, and every write goes to disk.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/storage/i_container.hpp"

namespace Core {

class ContainerPrefs final : public IContainer {
public:
    // The stored form of a whole number: {"Value":7}.
    struct ClassInt {
        std::int32_t Value = 0;
        template <class V>
        void Fields(V& v) {
            v("Value", Value);
        }
    };
    // The stored form of a truth value: {"Value":true}.
    struct ClassBool {
        bool Value = false;
        template <class V>
        void Fields(V& v) {
            v("Value", Value);
        }
    };

    // Neither writes to disk; the removal is saved with the store's next save.
    void Clear(std::string_view key) override;
    void ClearAll() override;

protected:
    // A stored text that does not parse as the requested type reads as absent and stays stored.
    bool TryGetValue(std::string_view key, ValueRef value) override;
    void SetValue(std::string_view key, ValueRef value) override;
};

}  // namespace Core
