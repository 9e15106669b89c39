// The promotion feed: an XML property list, and the Base64 pictures its texts may carry.
#include "engine/data/property_list.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    std::string error;
    auto list = Engine::PropertyList::ParseXml(text, &error);
    if (!list) {
        Fuzz::Require(!error.empty(), "refused list has a reason");
    } else {
        for (const auto& [key, value] : list->Values())
            if (const auto* s = std::get_if<std::string>(&value)) Engine::DecodeBase64(*s);
    }
    if (auto decoded = Engine::DecodeBase64(text))
        Fuzz::Require(decoded->size() <= text.size() / 4 * 3, "three bytes a group at most");
    return 0;
}
