/*
 * Parses JSON text into a tree once its size, nesting depth and numbers have passed the limits.
 * ParseJson compares the size first, then lets ScanLimits walk the raw characters, and calls the
 * parser last. Each stage that refuses leaves its reason in the caller's optional error string,
 * and TextPlace turns byte offsets into lines and columns for it. ReadContentJson loads a content
 * file, sends its text down the same path and puts the file's path before the fault.
 */
#include "engine/data/json_reader.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/data/content.hpp"

namespace Engine {
namespace {

bool StartsNumber(char c) {
    return c == '-' || (c >= '0' && c <= '9');
}

// Looser than the JSON grammar: "1-2" is taken as one run, and the parser refuses it later.
bool InNumber(char c) {
    return StartsNumber(c) || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The parser refuses a number beyond a double with an exception that carries no position, and
// a tree nested deeper than the stack can walk is built without complaint; both are looked for
// here, outside strings, where the place is known. Syntax is left to the parser.
bool ScanLimits(std::string_view text, const JsonLimits& limits, std::string* error) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string and brackets inside strings are not counted.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            // With maxDepth 128 the 128th open bracket passes and the 129th is refused.
            if (++depth > limits.maxDepth) {
                if (error)
                    *error = TextPlace(text, i) + ": nested deeper than " +
                             std::to_string(limits.maxDepth) + " levels";
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (StartsNumber(c)) {
            std::size_t end = i;
            while (end < text.size() && InNumber(text[end]) && end - i < 400) ++end;
            const std::string token(text.substr(i, end - i));
            const double value = std::strtod(token.c_str(), nullptr);
            // strtod gives infinity for 1e400, which is refused here; a number too small for a
            // double, such as 1e-400, stays finite and passes.
            if (!std::isfinite(value)) {
                if (error)
                    *error = TextPlace(text, i) + ": the number " + token +
                             " is beyond the range of numbers";
                return false;
            }
            // Steps back to the last character of the number, because the loop's own ++i moves
            // past it.
            i = end - 1;
        }
    }
    return true;
}

}  // namespace

std::string TextPlace(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<Json> ParseJson(std::string_view text, std::string* error, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        if (error)
            *error = "larger than " + std::to_string(limits.maxBytes >> 10) + " KiB (" +
                     std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    }
    if (!ScanLimits(text, limits, error)) return std::nullopt;
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        std::string what = e.what();
        // Cuts the library's own place from the message, as ours is put before it. The exception
        // counts bytes from 1 and TextPlace from 0, hence the minus one; a byte of 0 is kept as it
        // is, since subtracting would wrap around.
        if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        if (error) *error = TextPlace(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what;
    } catch (const std::exception& e) {
        std::string what = e.what();
        if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
        if (error) *error = "not valid JSON: " + what;
    }
    return std::nullopt;
}

std::optional<Json> ReadContentJson(std::string_view contentPath, std::string* error,
                                    const JsonLimits& limits) {
    const std::string path(contentPath);
    auto text = Content::ReadText(path);
    if (!text) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    // The fault is collected locally so that the path can go before it, even when the caller
    // passed no error string.
    std::string fault;
    auto json = ParseJson(*text, &fault, limits);
    if (!json && error) *error = path + ": " + fault;
    return json;
}

}  // namespace Engine
