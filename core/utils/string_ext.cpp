/*
 * Fills numbered placeholders in a text and gives floating-point numbers their text form. Format
 * in the header first turns its arguments into texts, using FloatText for floats, and then hands
 * the list to FormatTexts, which builds the result in one pass from left to right. Locale passes
 * the term on to the platform's lookup.
 */
#include "core/utils/string_ext.hpp"

#include <charconv>
#include <cmath>

#include "platform/localization.hpp"

namespace Core {
namespace {

template <class F>
std::string ShortestText(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    // to_chars never looks at the locale, so a comma locale cannot leak in.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The argument index of a placeholder body such as "12"; -1 for anything else.
long PlaceholderIndex(std::string_view body) {
    // Nine digits at most keep the index below 1,000,000,000, so it cannot overflow even a 32-bit
    // long.
    if (body.empty() || body.size() > 9) return -1;
    long index = 0;
    for (char c : body) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

}  // namespace

std::string StringExt::FloatText(float value) {
    return ShortestText(value);
}

std::string StringExt::FloatText(double value) {
    return ShortestText(value);
}

std::string StringExt::FormatTexts(std::string_view value, std::span<const std::string> args) {
    std::string out;
    out.reserve(value.size());
    std::size_t i = 0;
    while (i < value.size()) {
        char c = value[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and not the
        // argument.
        if ((c == '{' || c == '}') && i + 1 < value.size() && value[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            std::size_t close = value.find('}', i + 1);
            if (close != std::string_view::npos) {
                long index = PlaceholderIndex(value.substr(i + 1, close - i - 1));
                if (index >= 0 && static_cast<std::size_t>(index) < args.size()) {
                    // The inserted text is not scanned again: an argument that itself contains
                    // "{1}" comes out unchanged.
                    out += args[static_cast<std::size_t>(index)];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

std::string StringExt::Locale(std::string_view value) {
    return Platform::Localization::Lookup(value);
}

}  // namespace Core
