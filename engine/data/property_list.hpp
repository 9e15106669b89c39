// Property lists (the XML form): a root dictionary of plain values, as a feed from a server
// brings them. Values of other kinds (arrays, nested dictionaries, dates, data) are kept out, so
// a reader asks only for what it knows and finds the wrong kind as absent.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class PropertyList {
public:
    using Value = std::variant<std::int64_t, double, bool, std::string>;

    // Parses an XML property list whose root is a dictionary. Nothing, with the reason in
    // *error, for text that is not one (a root of another kind included).
    static std::optional<PropertyList> ParseXml(std::string_view text,
                                                std::string* error = nullptr);

    const std::string* String(std::string_view key) const;
    std::optional<std::int64_t> Integer(std::string_view key) const;
    bool Has(std::string_view key) const { return _values.find(key) != _values.end(); }
    const std::map<std::string, Value, std::less<>>& Values() const { return _values; }

private:
    std::map<std::string, Value, std::less<>> _values;
};

// Decodes standard Base64 (RFC 4648; line breaks and spaces between groups allowed). Nothing for
// text with any other character, misplaced padding or a length that is not whole groups.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace Engine
