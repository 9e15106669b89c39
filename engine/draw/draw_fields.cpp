/*
 * Converts colours, sorting layers and sprites to and from JSON. Each Write picks one form, while
 * each Read accepts several, tried by JSON type, and reports a wrong shape through the reader's
 * Fail. Values are assigned only once their input has been accepted, so a failed read leaves the
 * target as it was. A poor raster scale is the exception to failing: it is logged and replaced.
 * The only state shared between calls is the set of warnings already given.
 */
#include "engine/draw/draw_fields.hpp"

#include <array>
#include <mutex>
#include <string>
#include <unordered_set>

#include "engine/diag/log.hpp"

namespace Engine {
namespace {

// Indexed by the enum's number, so the order must match SortingLayer; a new layer needs its name
// here and in the error text of Read.
constexpr std::array<const char*, 5> kLayerNames = {"Background", "Default", "Effects", "Carried",
                                                    "Curtain"};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHex(const std::string& text, Color& out) {
    // The two allowed lengths guarantee whole pairs of digits, so `i + 1` stays inside the text
    // and `k` stays below 4.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // "#FF8000" gives 255 / 255 = 1, 128 / 255 = about 0.502 and 0; with no fourth pair alpha
        // keeps its 1.
        channels[k] = float(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// A template is read more than once (checked, then copied), and may be copied many times:
// the same fault is told once. Templates may be read off the main thread.
void WarnOnce(const std::string& message) {
    static std::mutex mutex;
    static std::unordered_set<std::string> told;
    {
        // The lock covers only the set, so no thread waits for another's log output. The whole
        // message is the key: the same fault at another place is told separately.
        std::lock_guard lock(mutex);
        if (!told.insert(message).second) return;
    }
    Log::Warning(message);
}

}  // namespace

Json FieldCodec<Color>::Write(Color v) {
    return Json::array({WriteFloat(v.r), WriteFloat(v.g), WriteFloat(v.b), WriteFloat(v.a)});
}

bool FieldCodec<Color>::Read(Color& v, const Json& j, FieldReader& r) {
    if (j.is_string()) {
        if (!ReadHex(j.get<std::string>(), v))
            return r.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return true;
    }
    if (j.is_array()) {
        if (j.size() < 3 || j.size() > 4)
            return r.Fail("expected a colour [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so a colour of three numbers is opaque.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return r.Fail("expected numbers 0..1 in a colour");
            c[i] = j[i].get<float>();
        }
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_object()) {
        // Works on a copy of the current value: members left out keep theirs, and a bad member met
        // after good ones does not leave `v` half changed.
        Color out = v;
        for (auto [name, field] : {std::pair{"r", &out.r}, std::pair{"g", &out.g},
                                   std::pair{"b", &out.b}, std::pair{"a", &out.a}}) {
            auto it = j.find(name);
            if (it == j.end()) continue;
            if (!it->is_number()) return r.Fail(std::string("expected a number for ") + name);
            *field = it->get<float>();
        }
        v = out;
        return true;
    }
    return r.Fail("expected a colour [r, g, b, a]");
}

Json FieldCodec<SortingLayer>::Write(SortingLayer v) {
    auto i = static_cast<std::size_t>(v);
    // A negative value becomes a huge index in the cast, so one test catches both ends; a value
    // without a name is written as its number.
    return i < kLayerNames.size() ? Json(kLayerNames[i]) : Json(static_cast<int>(v));
}

bool FieldCodec<SortingLayer>::Read(SortingLayer& v, const Json& j, FieldReader& r) {
    if (j.is_string()) {
        for (std::size_t i = 0; i < kLayerNames.size(); ++i) {
            if (j.get<std::string>() == kLayerNames[i]) {
                v = static_cast<SortingLayer>(i);
                return true;
            }
        }
        return r.Fail("unknown sorting layer (Background, Default, Effects, Carried or Curtain)");
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        // Checked before the cast, so a number can only become a layer that has a name.
        if (i < 0 || i >= static_cast<std::int64_t>(kLayerNames.size()))
            return r.Fail("sorting layer out of range");
        v = static_cast<SortingLayer>(i);
        return true;
    }
    return r.Fail("expected a sorting layer");
}

Json FieldCodec<std::shared_ptr<const Sprite>>::Write(const std::shared_ptr<const Sprite>& v) {
    // A sprite without a path has nothing to be loaded from again, so it is written like no sprite
    // at all.
    if (!v || v->Path().empty()) return nullptr;
    // The short form suffices at the default scale, because Read takes a bare string as sharp; a
    // scale of 0.5 needs the object form.
    if (v->RasterScale() == Sprite::kSharp) return v->Path();
    return Json{{"path", v->Path()}, {"rasterScale", WriteFloat(v->RasterScale())}};
}

bool FieldCodec<std::shared_ptr<const Sprite>>::Read(std::shared_ptr<const Sprite>& v,
                                                     const Json& j, FieldReader& r) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (j.is_string()) {
        const auto& path = j.get_ref<const std::string&>();
        // An empty path means no picture, so it never reaches the loader.
        v = path.empty() ? nullptr : Sprite::Load(path);
        return true;
    }
    if (!j.is_object()) return r.Fail("expected the content path of a picture, or null");
    auto path = j.find("path");
    // The member must be present, but may be null for no picture.
    if (path == j.end() || !(path->is_string() || path->is_null()))
        return r.Fail("expected {\"path\": the content path of a picture, \"rasterScale\": ..}");
    for (const auto& [name, value] : j.items()) {
        // Only strict mode refuses unknown members, such as a misspelt "rasterscale"; otherwise
        // they are passed over and the scale stays sharp.
        if (name != "path" && name != "rasterScale" && r.GetMode() == FieldReader::Mode::Strict)
            return r.Fail("unknown member \"" + name + "\" of a picture");
    }
    const std::string file = path->is_string() ? path->get<std::string>() : std::string();
    if (file.empty()) {
        v = nullptr;
        return true;
    }
    // A bad scale only costs sharpness or memory, so the picture is still drawn, sharp.
    float scale = Sprite::kSharp;
    if (auto it = j.find("rasterScale"); it != j.end()) {
        // Compared as a number above 0 and up to 1 inclusive: 0.5 and 1 are used, while 0, 2 or
        // "0.5" in quotes warn and leave `scale` sharp. The type test comes first because reading
        // a string as a number would throw.
        const bool usable = it->is_number() && it->get<double>() > 0 && it->get<double>() <= 1;
        if (usable)
            scale = it->get<float>();
        else
            WarnOnce("picture " + file + " at " + r.Place() + ": rasterScale " + it->dump() +
                     " is not a number above 0 and at most 1; drawn sharp");
    }
    v = Sprite::Load(file, scale);
    return true;
}

}  // namespace Engine
