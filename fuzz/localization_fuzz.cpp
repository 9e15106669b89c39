// Localisation tables: the input as the English table, read as the start-up reads it, then
// looked up.
#include "platform/localization.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::WriteContent("localization/en.json", Fuzz::Text(data, size));
    Platform::Localization::Reset();
    std::string error;
    if (Platform::Localization::Load(&error)) {
        Platform::Localization::Lookup("Play");
        Platform::Localization::Lookup("");
    } else {
        Fuzz::Require(!error.empty(), "refused table has a reason");
    }
    return 0;
}
