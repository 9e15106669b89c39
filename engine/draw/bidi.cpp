/*
 * Converts UTF-8 to code points, lets FriBidi work on them and converts the result back. Both
 * VisualOrder overloads go through Reorder and differ only in the base direction they hand it,
 * while ParagraphDirection asks FriBidi for the direction alone. A byte scan comes first, so plain
 * Latin text skips the conversions.
 */
#include "engine/draw/bidi.hpp"

#include <fribidi.h>

#include <vector>

namespace Engine::Bidi {
namespace {

// Every code point from U+0590 (Hebrew) on starts with a byte of 0xD6 or more; text without such
// bytes (Latin, Cyrillic, Greek) has nothing to reorder.
bool MayNeedReordering(std::string_view utf8) {
    for (unsigned char c : utf8)
        if (c >= 0xD6) return true;
    return false;
}

std::vector<FriBidiChar> ToUnicode(std::string_view utf8) {
    // A code point takes at least one byte, so the byte count bounds the result until the resize
    // cuts it to the real length.
    std::vector<FriBidiChar> out(utf8.size() + 1);
    const FriBidiStrIndex n = fribidi_charset_to_unicode(
        FRIBIDI_CHAR_SET_UTF8, utf8.data(), static_cast<FriBidiStrIndex>(utf8.size()), out.data());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Reorder(std::string_view utf8, FriBidiParType base) {
    if (utf8.empty() || !MayNeedReordering(utf8)) return std::string(utf8);
    std::vector<FriBidiChar> logical = ToUnicode(utf8);
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiChar> visual(logical.size() + 1);
    // FriBidi writes the direction it settled on back through `&base`, which is this function's
    // own copy. If it fails, the line comes back in its stored order.
    if (!fribidi_log2vis(logical.data(), length, &base, visual.data(), nullptr, nullptr, nullptr))
        return std::string(utf8);
    // Marks are removed in place, so only the first `kept` entries of `visual` count from here on.
    const FriBidiStrIndex kept =
        fribidi_remove_bidi_marks(visual.data(), length, nullptr, nullptr, nullptr);
    // UTF-8 needs at most 4 bytes per code point, plus one for the closing zero: 10 characters
    // reserve 41 bytes before the cut to what was written.
    std::string out(static_cast<std::size_t>(kept) * 4 + 1, '\0');
    const FriBidiStrIndex bytes =
        fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(), kept, out.data());
    out.resize(static_cast<std::size_t>(bytes));
    return out;
}

}  // namespace

Direction ParagraphDirection(std::string_view utf8) {
    if (!MayNeedReordering(utf8)) return Direction::LeftToRight;
    std::vector<FriBidiChar> chars = ToUnicode(utf8);
    std::vector<FriBidiCharType> types(chars.size());
    fribidi_get_bidi_types(chars.data(), static_cast<FriBidiStrIndex>(chars.size()), types.data());
    const FriBidiParType dir =
        fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size()));
    // Text without a strong letter gives a neutral result, which falls to left to right here.
    return dir == FRIBIDI_PAR_RTL ? Direction::RightToLeft : Direction::LeftToRight;
}

std::string VisualOrder(std::string_view utf8Line, Direction paragraph) {
    return Reorder(utf8Line,
                   paragraph == Direction::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR);
}

std::string VisualOrder(std::string_view utf8Line) {
    return Reorder(utf8Line, FRIBIDI_PAR_ON);
}

}  // namespace Engine::Bidi
