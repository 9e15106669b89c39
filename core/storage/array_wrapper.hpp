// Lists of string pairs as JSON, {"_item":[{"Key":"k","Value":"v"},...]}, and back.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core {

class ArrayWrapper {
public:
    struct Item {
        std::string Key;
        std::string Value;

        Item() = default;
        Item(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
        bool operator==(const Item&) const = default;
        template <class V>
        void Fields(V& v) {
            v("Key", Key);
            v("Value", Value);
        }
    };

    static std::string ToJson(const std::vector<Item>& item);
    // Empty for an empty text, and (with a log line) for a text that is not such a list.
    static std::vector<Item> FromJson(std::string_view val);
    // All old items in order, then all new ones; equal keys are not merged.
    static std::vector<Item> Join(const std::vector<Item>& oldItems,
                                  const std::vector<Item>& newItems);

    template <class V>
    void Fields(V& v) {
        v("_item", _item);
    }

private:
    std::vector<Item> _item;
};

}  // namespace Core
