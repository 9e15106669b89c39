// Text helpers the whole game uses: numbered placeholders filled with arguments, and terms
// turned into the player's language. Numbers always take the "en-US" form ("1.5", no
// grouping), whatever the process locale says.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Core {

class StringExt {
public:
    // `value` with "{0}", "{1}", ... replaced by the arguments' text forms: whole numbers in
    // decimal, floats in their shortest form ("1.5", "0.1", "1e+20"), bools as "True" and
    // "False", texts as they are. "{{" and "}}" stand for "{" and "}". A placeholder without an
    // argument, and anything else in braces, stays as it is.
    template <class... Args>
    static std::string Format(std::string_view value, const Args&... args);

    // The term's text in the current language (see Platform::Localization::Lookup), in logical
    // order: right-to-left text is reordered by the drawing layer when it is drawn, not here.
    static std::string Locale(std::string_view value);
    static std::string Localize(std::string_view value) { return Locale(value); }
    // Translated first, so the translation carries the placeholders.
    template <class First, class... Rest>
    static std::string Locale(std::string_view value, const First& first, const Rest&... rest) {
        return Format(Locale(value), first, rest...);
    }

    // The text an argument takes in Format.
    template <class T>
    static std::string ArgumentText(const T& value);

    // Format with the arguments already in text form.
    static std::string FormatTexts(std::string_view value, std::span<const std::string> args);

private:
    static std::string FloatText(float value);
    static std::string FloatText(double value);
};

// ---------------------------------------------------------------------------------------------

template <class... Args>
std::string StringExt::Format(std::string_view value, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatTexts(value, {});
    } else {
        const std::string texts[] = {ArgumentText(args)...};
        return FormatTexts(value, texts);
    }
}

template <class T>
std::string StringExt::ArgumentText(const T& value) {
    if constexpr (std::same_as<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::same_as<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::integral<T>) {
        return std::to_string(value);
    } else if constexpr (std::same_as<T, float> || std::same_as<T, double>) {
        return FloatText(value);
    } else if constexpr (std::same_as<T, long double>) {
        return FloatText(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        static_assert(std::is_convertible_v<const T&, std::string_view>,
                      "Format takes numbers, bools and texts; give an enumeration by its name");
        return {};
    }
}

}  // namespace Core
