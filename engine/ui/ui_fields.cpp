/*
 * Converts colours and sprites to and from JSON. A colour is written as four numbers but may also
 * be read from a hex string or from three numbers, and a sprite is stored as its path, with null
 * for none. Bad input is reported through the reader's Fail.
 */
#include "engine/ui/ui_fields.hpp"

namespace Engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    // Runs three times for 7 characters and four for 9. "#ff8000" gives 1, 128 / 255 (about 0.502)
    // and 0, with alpha left at 1.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Json FieldCodec<Color>::Write(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

bool FieldCodec<Color>::Read(Color& c, const Json& j, FieldReader& r) {
    if (j.is_string()) {
        auto parsed = ParseHexColor(j.get<std::string>());
        if (!parsed) return r.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        c = *parsed;
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Filled separately so that a failure halfway leaves c untouched; with three numbers alpha
        // stays 1.
        float v[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return r.Fail("expected numbers in the colour");
            v[i] = j[i].get<float>();
            // Written as a negated test so that NaN is refused too.
            if (!(v[i] >= 0 && v[i] <= 1)) return r.Fail("colour channels go from 0 to 1");
        }
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    return r.Fail("expected a colour [r, g, b, a] or \"#rrggbb(aa)\"");
}

Json FieldCodec<std::shared_ptr<const Sprite>>::Write(const std::shared_ptr<const Sprite>& s) {
    if (!s) return nullptr;
    return s->Path();
}

bool FieldCodec<std::shared_ptr<const Sprite>>::Read(std::shared_ptr<const Sprite>& s,
                                                     const Json& j, FieldReader& r) {
    if (j.is_null()) {
        s = nullptr;
        return true;
    }
    if (!j.is_string()) return r.Fail("expected a sprite path or null");
    auto path = j.get<std::string>();
    s = path.empty() ? nullptr : Sprite::Load(path);
    return true;
}

}  // namespace Engine
