/*
 * Passes lists of string pairs through a temporary wrapper record, whose one field gives the JSON
 * its outer member.
 */
#include "core/storage/array_wrapper.hpp"

#include "core/storage/json_text.hpp"
#include "engine/diag/log.hpp"

namespace Core {

std::string ArrayWrapper::ToJson(const std::vector<Item>& item) {
    ArrayWrapper wrapper;
    wrapper._item = item;
    return JsonText::Write(wrapper);
}

std::vector<ArrayWrapper::Item> ArrayWrapper::FromJson(std::string_view val) {
    // Empty text returns before the parser, so it logs no warning.
    if (val.empty()) return {};
    ArrayWrapper wrapper;
    std::string error;
    if (!JsonText::Read(val, wrapper, &error)) {
        Engine::Log::Warning("ArrayWrapper: not a list of key and value pairs (" + error +
                             "); read as empty");
        return {};
    }
    // Returning a member of a local would copy it, so it is moved out.
    return std::move(wrapper._item);
}

std::vector<ArrayWrapper::Item> ArrayWrapper::Join(const std::vector<Item>& oldItems,
                                                   const std::vector<Item>& newItems) {
    std::vector<Item> joined;
    // One allocation then holds both lists.
    joined.reserve(oldItems.size() + newItems.size());
    joined.insert(joined.end(), oldItems.begin(), oldItems.end());
    joined.insert(joined.end(), newItems.begin(), newItems.end());
    return joined;
}

}  // namespace Core
