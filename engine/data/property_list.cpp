/*
 * Reads an XML property list through libplist into a map of plain values, and decodes Base64 text
 * through GLib after checking it. ParseXml copies names and values out of the library's tree and
 * frees that tree before returning, so the lookups depend on the map alone. A lookup compares the
 * kind held in the variant and converts nothing.
 */
#include "engine/data/property_list.hpp"

#include <glib.h>
#include <plist/plist.h>

#include <limits>

namespace Engine {

std::optional<PropertyList> PropertyList::ParseXml(std::string_view text, std::string* error) {
    const auto fail = [&](const char* why) -> std::optional<PropertyList> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.empty()) return fail("empty");
    // The library takes a 32-bit length; a longer text would be cut short by the cast below.
    if (text.size() > std::numeric_limits<uint32_t>::max()) return fail("too large");
    // Only the XML form: a binary list has its own reader, not asked for here.
    if (text.find("<plist") == std::string_view::npos) return fail("not an XML property list");
    // Starts as null because the null test after the call is how a failed parse is noticed. From
    // there on, each way out has to free the root.
    plist_t root = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
    if (!root) return fail("not a valid property list");
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return fail("the root is not a dictionary");
    }
    PropertyList list;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        // A null key marks the end of the dictionary. The key is a copy that must be freed here,
        // while the value still belongs to the root and goes with it.
        if (!key) break;
        std::string name(key);
        free(key);
        switch (plist_get_node_type(value)) {
            case PLIST_STRING: {
                // By pointer and length: the copying getter asserts (and ends the program)
                // when a string holds a zero byte.
                std::uint64_t length = 0;
                const char* s = plist_get_string_ptr(value, &length);
                list._values[name] = s ? std::string(s, length) : std::string();
                break;
            }
            case PLIST_UINT: {
                uint64_t v = 0;
                plist_get_uint_val(value, &v);
                // libplist keeps every integer here; negatives come back as their two's
                // complement.
                list._values[name] = static_cast<std::int64_t>(v);
                break;
            }
            case PLIST_REAL: {
                double v = 0;
                plist_get_real_val(value, &v);
                list._values[name] = v;
                break;
            }
            case PLIST_BOOLEAN: {
                uint8_t v = 0;
                plist_get_bool_val(value, &v);
                list._values[name] = v != 0;
                break;
            }
            default:
                break;
        }
    }
    free(it);
    plist_free(root);
    return list;
}

// The pointer leads into the map, so it holds while this list lives and is unchanged. Null means
// the key is absent or its value is of another kind.
const std::string* PropertyList::String(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return nullptr;
    return std::get_if<std::string>(&it->second);
}

std::optional<std::int64_t> PropertyList::Integer(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    // A real such as 3.0 is held as a double and gives nothing here.
    if (const auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    // Checked here, because the library's decoder skips what it does not know.
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
        if (!alphabet) return std::nullopt;
        compact += c;
    }
    // With white space removed, the text must be whole groups of four with at most two '=' at the
    // very end. "QUI=" passes and decodes to "AB"; "QUI" fails on length, "Q===" has three signs,
    // and "QQ=A" has a letter after the padding.
    if (compact.size() % 4 != 0) return std::nullopt;
    const std::size_t padding = compact.find('=');
    if (padding != std::string::npos) {
        if (compact.size() - padding > 2) return std::nullopt;
        for (std::size_t i = padding; i < compact.size(); ++i)
            if (compact[i] != '=') return std::nullopt;
    }
    // Text that is empty or all white space is a valid empty result and does not reach the
    // library.
    if (compact.empty()) return std::string();
    gsize length = 0;
    guchar* bytes = g_base64_decode(compact.c_str(), &length);
    // Built with the length because the decoded bytes may contain zeros.
    std::string out(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    return out;
}

}  // namespace Engine
